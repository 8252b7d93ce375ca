#include "audio/native/BeatDetector.h"

#include <algorithm>
#include <aubio/aubio.h>
#include <cmath>
#include <memory>

#include "audio/native/NativeLog.h"
#include "engine/audio/AudioDecoder.h"

namespace {

// Analysis runs at about 22 kHz: beats live well below 11 kHz, and half the samples halve the
// work. Window and hop are chosen for that rate (about 23 ms and 12 ms).
constexpr unsigned kWindow = 512;
constexpr unsigned kHop = 256;

// The tracker's tempo is good to a few beats per minute; the onsets pin it down. Over the whole
// file, onsets that fall on a beat grid of the right period add up in phase, so the period with
// the strongest phase coherence near the tracker's guess is the tempo. Eighth and sixteenth
// notes cancel out on the beat itself (half of them fall between beats), so their grids count too.
double RefineBpm(double coarse, const std::vector<double>& onsets) {
    if (coarse <= 0 || onsets.size() < 8) return coarse;
    constexpr double kTwoPi = 6.283185307179586;
    double best = coarse, bestScore = -1;
    for (double bpm = coarse * 0.95; bpm <= coarse * 1.05; bpm += 0.01) {
        double score = 0;
        for (int subdivision : {1, 2, 4}) {
            const double cyclesPerSecond = subdivision * bpm / 60.0;
            double re = 0, im = 0;
            for (double t : onsets) {
                const double phase = kTwoPi * cyclesPerSecond * t;
                re += std::cos(phase);
                im += std::sin(phase);
            }
            score += re * re + im * im;
        }
        if (score > bestScore) {
            bestScore = score;
            best = bpm;
        }
    }
    return best;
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
    // Pairs of samples are averaged down to the analysis rate.
    const int decimation = result.sampleRate >= 32000 ? 2 : 1;
    const auto analysisRate = static_cast<uint_t>(result.sampleRate / decimation);
    std::unique_ptr<aubio_tempo_t, void (*)(aubio_tempo_t*)> tempo(
        new_aubio_tempo("default", kWindow, kHop, analysisRate), del_aubio_tempo);
    std::unique_ptr<aubio_onset_t, void (*)(aubio_onset_t*)> onset(
        new_aubio_onset("default", kWindow, kHop, analysisRate), del_aubio_onset);
    std::vector<float> decoded(kHop * static_cast<size_t>(decimation));
    std::unique_ptr<fvec_t, void (*)(fvec_t*)> hop(new_fvec(kHop), del_fvec);
    std::unique_ptr<fvec_t, void (*)(fvec_t*)> beat(new_fvec(1), del_fvec);
    std::unique_ptr<fvec_t, void (*)(fvec_t*)> hit(new_fvec(1), del_fvec);
    std::vector<double> onsets;
    if (!tempo || !onset || !hop || !beat || !hit) {
        error = "beat tracker unavailable";
        return false;
    }
    long long frames = 0;
    for (;;) {
        const int64_t got = decoder.Read(decoded.data(), static_cast<int64_t>(decoded.size()));
        if (got < 0) {
            error = "damaged audio data (" + decoder.Error() + ")";
            return false;
        }
        if (got == 0) break;
        frames += got;
        std::fill(decoded.begin() + got, decoded.end(), 0.f);
        for (unsigned i = 0; i < kHop; ++i) {
            float sum = 0;
            for (int k = 0; k < decimation; ++k)
                sum += decoded[i * decimation + k];
            hop->data[i] = sum / decimation;
        }
        aubio_tempo_do(tempo.get(), hop.get(), beat.get());
        if (beat->data[0] != 0) result.beats.push_back(aubio_tempo_get_last_s(tempo.get()));
        aubio_onset_do(onset.get(), hop.get(), hit.get());
        if (hit->data[0] != 0) onsets.push_back(aubio_onset_get_last_s(onset.get()));
    }
    if (frames == 0) {
        error = "no audio in the file";
        return false;
    }
    result.durationMs = std::llround(frames * 1000.0 / result.sampleRate);
    result.rawBpm = aubio_tempo_get_bpm(tempo.get());
    result.bpm = static_cast<int>(std::lround(RefineBpm(Fold(result.rawBpm), onsets)));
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
    char tail[64];
    std::snprintf(tail, sizeof tail, "%.3f|%.2f", result.beats.empty() ? 0.0 : result.beats.front(),
                  result.rawBpm);
    std::string answer = "beat|" + std::to_string(result.sampleRate) + "|" +
                         std::to_string(result.durationMs) + "|" + std::to_string(result.beats.size()) + "|" +
                         std::to_string(result.bpm) + "|" + tail;
    NativeLog::Info("nativecpp: " + answer);
    return answer;
}
