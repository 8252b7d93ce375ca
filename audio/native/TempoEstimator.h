#pragma once
// The tempo of a whole song from its onset strength: the autocorrelation shows every period at
// which the music repeats itself; each candidate beat period is scored with the evidence of its
// slower metrical levels (two and four beats, the bar) and weighed with how likely such a tempo
// is in songs, which decides between a tempo and its double or half.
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
    // The prior, an octave wide either side of its centre. The evidence of the slower levels
    // leans every song toward half its tempo (whatever repeats each beat also repeats each two
    // beats), so the centre sits above the middle of the tempi the game plays (50-210 bpm);
    // measured on rendered songs at known tempi, a centre of 115 halved most songs above 150.
    static constexpr double kPriorCentreBpm = 160;
    static constexpr double kPriorWidthOctaves = 1.0;
};
