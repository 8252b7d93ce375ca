#pragma once
// Finds the tempo and the length of a music file for the game's own-song import: aubio's beat
// tracker gives a first tempo, aubio's onsets over the whole file make it exact.
#include <string>
#include <vector>

class BeatDetector {
public:
    struct Result {
        int sampleRate = 0;
        long long durationMs = 0;
        std::vector<double> beats; // seconds, as the tracker placed them
        int bpm = 0;               // folded into the usual range of songs
        double rawBpm = 0;         // the tracker's own tempo, before folding and refining
    };

    // The library's text answer, "beat|rate|duration ms|beats|bpm|first beat s|tracker bpm", or
    // "error|why".
    static std::string Detect(const std::string& path);
    // False (with `error` set) when the file cannot be read.
    static bool Analyse(const std::string& path, Result& result, std::string& error);
    // Halves or doubles a tempo until it lies in [kMinBpm, kMaxBpm): trackers often lock onto
    // half or double the tempo a listener taps.
    static double Fold(double bpm);
    static constexpr double kMinBpm = 70;
    static constexpr double kMaxBpm = 180;
};
