#pragma once
// Finds the tempo, the beats and the length of a music file for the game's own-song import:
// onset strength over the whole song (with a learned beat activation beside it, BeatModel), a
// tempo estimate from its repetitions, beats tracked along the music, and an exact tempo and
// first beat fitted to those beats.
#include <optional>
#include <string>
#include <vector>

#include "audio/native/BeatModel.h"
#include "audio/native/OnsetStrength.h"

class BeatDetector {
public:
    struct Result {
        int sampleRate = 0;
        long long durationMs = 0;
        std::vector<double> beats; // seconds, from the first beat of the music to its end
        int bpm = 0;               // exactBpm rounded
        double exactBpm = 0;       // the mean tempo over the tracked beats
        double firstBeat = 0;      // seconds
        double confidence = 0;     // 0 (no steady beat, or too little music) .. 1
    };

    // The library's text answer,
    // "beat|rate|duration ms|beat count|bpm|exact bpm|first beat s|confidence", or "error|why".
    // The beats of the last successful answer stay available through LastBeats().
    static std::string Detect(const std::string& path);
    static const std::vector<double>& LastBeats();
    // False (with `error` set) when the file cannot be read or holds no beat to find.
    // With a learned model (the shipped one unless told otherwise) its beat activation joins the
    // onsets; without one (nullptr, or none shipped) the onsets alone are tracked.
    static bool Analyse(const std::string& path, Result& result, std::string& error,
                        const BeatModel* model = BeatModel::Shipped());
    // The onsets of a whole file, with the result's sample rate and length filled in.
    static std::optional<OnsetEnvelope> ReadOnsets(const std::string& path, Result& result,
                                                   std::string& error);

    // Songs shorter than this are refused: a tempo needs a few bars to show.
    static constexpr double kShortestSeconds = 4;
};
