#pragma once
// The tempo of a whole song from its onset strength, seen two ways. The autocorrelation shows
// every period at which the music repeats itself, so a beat is strong there together with its
// slower metrical levels (two and four beats, the bar). The pulse spectrum shows every
// frequency at which the onsets pulse, so a beat is strong there together with its faster
// levels (eighths, sixteenths). Each view alone also favours the neighbouring level on its
// side; their product peaks where both agree. A prior on how likely such a tempo is in songs
// settles what is left between a tempo and its double or half.
#include <vector>

class TempoEstimator {
public:
    struct Estimate {
        double periodFrames = 0; // beat period in onset frames, fractional
        double salience = 0;     // how strongly the music repeats at that period, 0..1
    };
    // Looks for tempi from kMinBpm to kMaxBpm; nothing found gives periodFrames 0.
    static Estimate Find(const std::vector<float>& onset, double frameRate);

    static constexpr double kMinBpm = 40;
    static constexpr double kMaxBpm = 250;
    // The prior, a log-normal over tempo. The autocorrelation alone leans every song toward half
    // its tempo (whatever repeats each beat also repeats each two beats) and needed a centre of
    // 160 bpm and one octave to hold it; with the pulse spectrum pulling the other way, the
    // prior sits nearer the middle of the tempi the game plays (50-210 bpm) and is wider.
    static constexpr double kPriorCentreBpm = 130;
    static constexpr double kPriorWidthOctaves = 1.25;
    // How much the pulse spectrum counts against the autocorrelation (an exponent).
    static constexpr double kPulseWeight = 0.75;
};
