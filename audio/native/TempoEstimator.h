#pragma once
// The tempo of a whole song from its onset strength, seen two ways. The autocorrelation shows
// every period at which the music repeats itself, so a beat is strong there together with its
// slower metrical levels (two and four beats, the bar). The pulse spectrum shows every
// frequency at which the onsets pulse, so a beat is strong there together with its faster
// levels (eighths, sixteenths). Each view alone also favours the neighbouring level on its
// side; their product peaks where both agree. A prior on how likely such a tempo is in songs
// settles what is left between a tempo and its double or half. Where the half tempo is close
// behind, the music itself has a say: a beat that the hi-hats never split and whose chords
// change on every second beat rather than every fourth is more likely the eighth note of half
// the tempo.
#include <vector>

struct OnsetEnvelope;

class TempoEstimator {
public:
    struct Estimate {
        double periodFrames = 0; // beat period in onset frames, fractional
        double salience = 0;     // how strongly the music repeats at that period, 0..1
        // The beat chain at that period (BeatTracker::Track), when choosing the tempo needed it.
        std::vector<double> beats;
    };
    // Looks for tempi from kMinBpm to kMaxBpm; nothing found gives periodFrames 0.
    static Estimate Find(const OnsetEnvelope& envelope);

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

    // Halving the tempo after the choice: a logistic score over three features of the music,
    // fitted on 90 rendered songs at known tempi (grooves and MIDI songs, 50-210 bpm) and checked
    // on a second draw of 90. Half the tempo is taken when the score is above 0.
    //  - how far the half tempo trails in the prior-weighed score (log ratio, <= 0);
    static constexpr double kHalvingBias = -0.541;
    static constexpr double kHalvingTrailWeight = 1.427;
    //  - how strongly the two highest bands (hi-hats, cymbals) repeat within the beat, against
    //    their repetition at the beat: beats that the hats subdivide are beats, not eighths;
    static constexpr double kHalvingSubdivisionWeight = -2.281;
    //  - how much more the chords change on one phase of every fourth beat at half the tempo
    //    than at the tempo itself: chords change with the bar.
    static constexpr double kHalvingBarChangeWeight = 9.076;
};
