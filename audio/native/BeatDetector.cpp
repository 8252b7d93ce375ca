#include "audio/native/BeatDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/native/BeatModel.h"
#include "audio/native/BeatTracker.h"
#include "audio/native/NativeLog.h"
#include "audio/native/OnsetStrength.h"
#include "audio/native/TempoEstimator.h"
#include "engine/audio/AudioDecoder.h"

namespace {

// Frames quieter than this, against the loudest, count as silence (about -60 dB).
constexpr float kSilence = 1e-6f;
// How much the learned beat activation (0..1 per frame) counts beside the onsets (mean 1): a
// beat the network is sure of is a few times an average onset. Chosen on songs of the training
// sources rendered at other tempi than the training songs (1, 3, 5, 15 and 40 were tried).
constexpr float kActivationWeight = 3.f;

std::vector<double>& StoredBeats() {
    static std::vector<double> beats;
    return beats;
}

// A straight beat grid through the tracked beats: each beat's index counts the periods since the
// first, so a skipped beat keeps the count right. Returns the period and the grid's time at
// the first beat; `spread` is the root-mean-square distance of the beats from the grid.
struct Grid {
    double period = 0, start = 0, spread = 0;
};
Grid FitGrid(const std::vector<double>& beats, double period) {
    Grid grid;
    if (beats.size() < 2) return grid;
    std::vector<double> index(beats.size(), 0.0);
    for (size_t i = 1; i < beats.size(); ++i)
        index[i] = index[i - 1] + std::max(1.0, std::round((beats[i] - beats[i - 1]) / period));
    const double n = static_cast<double>(beats.size());
    double meanI = 0, meanT = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        meanI += index[i] / n;
        meanT += beats[i] / n;
    }
    double covariance = 0, variance = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        covariance += (index[i] - meanI) * (beats[i] - meanT);
        variance += (index[i] - meanI) * (index[i] - meanI);
    }
    grid.period = covariance / variance;
    grid.start = meanT - grid.period * meanI;
    double squares = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        const double d = beats[i] - (grid.start + grid.period * index[i]);
        squares += d * d;
    }
    grid.spread = std::sqrt(squares / n);
    return grid;
}

} // namespace

std::optional<OnsetEnvelope> BeatDetector::ReadOnsets(const std::string& path, Result& result,
                                                      std::string& error) {
    engine::AudioDecoder decoder;
    if (path.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    if (!decoder.Open(path, true)) {
        error = decoder.Error();
        return std::nullopt;
    }
    result = Result{};
    result.sampleRate = decoder.SampleRate();
    // Pairs of samples are averaged down to about 22 kHz: beats live well below 11 kHz, and
    // half the samples halve the work.
    const int decimation = result.sampleRate >= 32000 ? 2 : 1;
    OnsetStrength strength(result.sampleRate / decimation);
    constexpr int kBlock = 8192;
    std::vector<float> decoded(static_cast<size_t>(kBlock) * decimation), reduced(kBlock);
    long long frames = 0;
    for (;;) {
        const int64_t got = decoder.Read(decoded.data(), static_cast<int64_t>(decoded.size()));
        if (got < 0) {
            error = "damaged audio data (" + decoder.Error() + ")";
            return std::nullopt;
        }
        if (got == 0) break;
        frames += got;
        const auto count = static_cast<size_t>(got / decimation);
        for (size_t i = 0; i < count; ++i) {
            float sum = 0;
            for (int k = 0; k < decimation; ++k)
                sum += decoded[i * decimation + k];
            reduced[i] = sum / static_cast<float>(decimation);
        }
        strength.Add(reduced.data(), count);
    }
    if (frames == 0) {
        error = "no audio in the file";
        return std::nullopt;
    }
    result.durationMs = std::llround(frames * 1000.0 / result.sampleRate);
    if (frames < kShortestSeconds * result.sampleRate) {
        error = "too short to find a tempo";
        return std::nullopt;
    }

    return strength.Finish();
}

bool BeatDetector::Analyse(const std::string& path, Result& result, std::string& error,
                           const BeatModel* model) {
    std::optional<OnsetEnvelope> read = ReadOnsets(path, result, error);
    if (!read) return false;
    OnsetEnvelope& envelope = *read;
    const float loudest = *std::max_element(envelope.loudness.begin(), envelope.loudness.end());
    const auto sounding = [&](size_t frame) { return envelope.loudness[frame] > loudest * kSilence; };
    size_t musicStart = 0, musicEnd = envelope.loudness.size();
    while (musicStart < musicEnd && !sounding(musicStart))
        ++musicStart;
    while (musicEnd > musicStart && !sounding(musicEnd - 1))
        --musicEnd;
    if (loudest <= 0 || musicStart >= musicEnd) {
        error = "no beat found (silence)";
        return false;
    }

    // The learned activation joins the onsets: it rises where a beat is likely, so the tempo
    // and the beat chain lean to the beats among the onsets rather than to their off-beats.
    // In silence before and after the music it only guesses, and is left out.
    if (model) {
        const std::vector<float> activation = model->Activation(envelope);
        for (size_t i = musicStart; i < musicEnd; ++i)
            envelope.onset[i] += kActivationWeight * activation[i];
    }
    const TempoEstimator::Estimate tempo = TempoEstimator::Find(envelope);
    if (tempo.periodFrames <= 0) {
        error = "no beat found";
        return false;
    }
    // Beats before the music starts or after it ends are the tracker keeping time in silence.
    const double slack = 0.05 * envelope.frameRate;
    const std::vector<double> tracked = BeatTracker::OnTheHarmony(
        BeatTracker::OnTheSwing(tempo.beats.empty() ? BeatTracker::Track(envelope.onset, tempo.periodFrames)
                                                    : tempo.beats,
                                envelope.onset, tempo.periodFrames),
        tempo.periodFrames, envelope.chroma, OnsetEnvelope::kChromaStep);
    for (double frame : tracked)
        if (frame >= static_cast<double>(musicStart) - slack &&
            frame <= static_cast<double>(musicEnd) + slack)
            result.beats.push_back(envelope.Time(frame));
    if (result.beats.size() < 4) {
        error = "no beat found";
        return false;
    }

    const Grid grid = FitGrid(result.beats, tempo.periodFrames / envelope.frameRate);
    result.exactBpm = 60.0 / grid.period;
    result.bpm = static_cast<int>(std::lround(result.exactBpm));
    // A steady song's grid places its first beat better than any single onset; a song whose
    // tempo wanders keeps its own first beat.
    result.firstBeat = grid.spread < 0.02 ? grid.start : result.beats.front();
    result.firstBeat = std::max(0.0, result.firstBeat);
    // Confident when the music repeats strongly at the beat and plays for a good number of beats.
    const double enoughBeats = std::min(1.0, static_cast<double>(result.beats.size()) / 32.0);
    result.confidence = std::clamp(tempo.salience * 2.0, 0.0, 1.0) * enoughBeats;
    return true;
}

const std::vector<double>& BeatDetector::LastBeats() {
    return StoredBeats();
}

std::string BeatDetector::Detect(const std::string& path) {
    Result result;
    std::string error;
    StoredBeats().clear();
    if (!Analyse(path, result, error)) {
        NativeLog::Warning("nativecpp: beat detection failed for " + (path.empty() ? "(no path)" : path) +
                           ": " + error);
        return "error|" + error;
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "%.3f|%.3f|%.2f", result.exactBpm, result.firstBeat, result.confidence);
    std::string answer = "beat|" + std::to_string(result.sampleRate) + "|" +
                         std::to_string(result.durationMs) + "|" + std::to_string(result.beats.size()) + "|" +
                         std::to_string(result.bpm) + "|" + tail;
    StoredBeats() = std::move(result.beats);
    NativeLog::Info("nativecpp: " + answer);
    return answer;
}
