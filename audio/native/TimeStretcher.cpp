#include "audio/native/TimeStretcher.h"

#include <soundtouch/SoundTouch.h>

namespace {

// Short WSOLA sequences keep onsets close to where they belong, which matters more to a rhythm
// game than the last bit of smoothness on sustained notes: with 12 ms every click of a click
// track still sounds at 3x, each within 5 ms of its place (20 ms lost a third of them there).
constexpr int kSequenceMs = 12;
constexpr int kSeekWindowMs = 6;
constexpr int kOverlapMs = 4;
// Mean onset delay per unit of tempo above 1 with the settings above (file seconds).
constexpr double kDelayPerTempo = 0.0052;

} // namespace

TimeStretcher::TimeStretcher() : stretcher(std::make_unique<soundtouch::SoundTouch>()) {
    stretcher->setChannels(2);
    stretcher->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
    stretcher->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
    stretcher->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
}

TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::Configure(int fileRate, int deviceRate, double speed, bool preservePitch) {
    stretcher->clear();
    const double rateFactor = static_cast<double>(fileRate) / (deviceRate > 0 ? deviceRate : fileRate);
    const double tempo = preservePitch ? speed : 1.0;
    const double rate = preservePitch ? rateFactor : speed * rateFactor;
    stretcher->setSampleRate(static_cast<unsigned>(fileRate));
    stretcher->setTempo(tempo);
    stretcher->setRate(rate);
    slope = tempo * rate;
    delayFrames = tempo > 1.0 ? kDelayPerTempo * (tempo - 1.0) * fileRate : 0.0;
}

void TimeStretcher::Put(const float* stereo, int frames) {
    stretcher->putSamples(stereo, static_cast<unsigned>(frames));
}
void TimeStretcher::Flush() {
    stretcher->flush();
}
int TimeStretcher::Available() const {
    return static_cast<int>(stretcher->numSamples());
}

int TimeStretcher::Receive(float* stereo, int maxFrames) {
    return static_cast<int>(stretcher->receiveSamples(stereo, static_cast<unsigned>(maxFrames)));
}
