#include "audio/native/BeatDetector.h"

#include <algorithm>
#include <aubio/aubio.h>
#include <cmath>
#include <memory>

#include "audio/native/NativeLog.h"
#include "engine/audio/AudioDecoder.h"

namespace {

constexpr unsigned kWindow = 1024;
constexpr unsigned kHop = 512;

// Period of the beat grid: the median gap gives each beat its number on the grid, and a
// least-squares line through (number, time) gives the period to well under a millisecond.
double FitPeriod(const std::vector<double>& beats) {
    std::vector<double> gaps;
    for (size_t i = 1; i < beats.size(); ++i)
        gaps.push_back(beats[i] - beats[i - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double median = gaps[gaps.size() / 2];
    if (median <= 0) return 0;
    double sk = 0, st = 0, skk = 0, skt = 0;
    const double n = static_cast<double>(beats.size());
    for (double t : beats) {
        double k = std::round((t - beats.front()) / median);
        sk += k;
        st += t;
        skk += k * k;
        skt += k * t;
    }
    const double denominator = n * skk - sk * sk;
    return denominator > 0 ? (n * skt - sk * st) / denominator : median;
}

} // namespace

double BeatDetector::Fold(double bpm) {
    if (bpm <= 0) return 0;
    while (bpm < kMinBpm)
        bpm *= 2;
    while (bpm >= kMaxBpm)
        bpm /= 2;
    return bpm;
}

bool BeatDetector::Analyse(const std::string& path, Result& result, std::string& error) {
    engine::AudioDecoder decoder;
    if (path.empty()) {
        error = "empty path";
        return false;
    }
    if (!decoder.Open(path, true)) {
        error = decoder.Error();
        return false;
    }
    result = Result{};
    result.sampleRate = decoder.SampleRate();
    std::unique_ptr<aubio_tempo_t, void (*)(aubio_tempo_t*)> tempo(
        new_aubio_tempo("default", kWindow, kHop, static_cast<uint_t>(result.sampleRate)), del_aubio_tempo);
    std::unique_ptr<fvec_t, void (*)(fvec_t*)> hop(new_fvec(kHop), del_fvec);
    std::unique_ptr<fvec_t, void (*)(fvec_t*)> beat(new_fvec(1), del_fvec);
    if (!tempo || !hop || !beat) {
        error = "beat tracker unavailable";
        return false;
    }
    long long frames = 0;
    for (;;) {
        int64_t got = decoder.Read(hop->data, kHop);
        if (got < 0) {
            error = "damaged audio data (" + decoder.Error() + ")";
            return false;
        }
        if (got == 0) break;
        std::fill(hop->data + got, hop->data + kHop, 0.f);
        frames += got;
        aubio_tempo_do(tempo.get(), hop.get(), beat.get());
        if (beat->data[0] != 0) result.beats.push_back(aubio_tempo_get_last_s(tempo.get()));
    }
    if (frames == 0) {
        error = "no audio in the file";
        return false;
    }
    result.durationMs = std::llround(frames * 1000.0 / result.sampleRate);
    double period = result.beats.size() >= 4 ? FitPeriod(result.beats) : 0;
    result.rawBpm = period > 0 ? 60.0 / period : aubio_tempo_get_bpm(tempo.get());
    result.bpm = static_cast<int>(std::lround(Fold(result.rawBpm)));
    if (result.bpm <= 0) {
        error = "no beat found";
        return false;
    }
    return true;
}

std::string BeatDetector::Detect(const std::string& path) {
    Result result;
    std::string error;
    if (!Analyse(path, result, error)) {
        NativeLog::Warning("nativecpp: beat detection failed for " + (path.empty() ? "(no path)" : path) +
                           ": " + error);
        return "error|" + error;
    }
    char firstBeat[32];
    std::snprintf(firstBeat, sizeof firstBeat, "%.3f", result.beats.empty() ? 0.0 : result.beats.front());
    std::string answer = "beat|" + std::to_string(result.sampleRate) + "|" +
                         std::to_string(result.durationMs) + "|" + std::to_string(result.beats.size()) + "|" +
                         std::to_string(result.bpm) + "|" + firstBeat;
    NativeLog::Info("nativecpp: " + answer);
    return answer;
}
