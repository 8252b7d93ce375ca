#pragma once
// Places beats that follow the music: dynamic programming picks the chain of frames with the
// strongest onsets whose spacings stay close to the beat period, so the chain bends with a
// performer's tempo and skips over quiet bars without losing the phase.
#include <cstddef>
#include <vector>

class BeatTracker {
public:
    // Beat frames (fractional, refined on the onset peaks), in order. `period` in frames.
    static std::vector<double> Track(const std::vector<float>& onset, double period);
    // The beats moved by half a beat where the harmony changes clearly more there: onsets alone
    // cannot tell the beat from the off-beat where the off-beat eighths are the louder ones,
    // but chords change on beats and hold between them. The harmony's change at a beat is how
    // unlike the pitch-class profiles (12 values every `chromaStep` frames) over the half beat
    // before and after it are. Judged stretch by stretch of the chain (a chain can slip to the
    // off-beat for a section); a change below kLeastHarmonyGain is chance (drums, clicks).
    static std::vector<double> OnTheHarmony(const std::vector<double>& beats, double period,
                                            const std::vector<float>& chroma, int chromaStep);
    static constexpr double kOffbeatHarmonyRatio = 1.2;
    static constexpr double kLeastHarmonyGain = 0.02;
    // The beats moved a third of a beat on where the music swings and the beats sit on the
    // swung off-beats (refined on the onset peaks there), also judged stretch by stretch.
    static std::vector<double> OnTheSwing(std::vector<double> beats, const std::vector<float>& onset,
                                          double period);
    static constexpr double kSwingRatio = 1.6;
    static constexpr double kSwingGate = 1.5;
    // Fewer beats of one phase than this are left where the tracker put them.
    static constexpr size_t kLeastStretchBeats = 8;
    // How much a spacing away from the period costs, against the onsets (scaled to unit spread).
    static constexpr double kTightness = 100;
};
