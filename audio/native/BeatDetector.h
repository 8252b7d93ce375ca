#pragma once
// Finds the tempo and the length of a music file for the game's own-song import: aubio's beat
// tracker over the whole file, then a straight-line fit through the beats it found so that the
// tempo does not depend on the tracker's frame grid.
#include <string>
#include <vector>

class BeatDetector {
public:
    struct Result {
        int sampleRate = 0;
        long long durationMs = 0;
        std::vector<double> beats; // seconds
        int bpm = 0;               // folded into the usual range of songs
        double rawBpm = 0;         // before folding
    };

    // The library's text answer: "beat|rate|duration ms|beats|bpm|first beat s" or "error|why".
    static std::string Detect(const std::string& path);
    // False (with `error` set) when the file cannot be read.
    static bool Analyse(const std::string& path, Result& result, std::string& error);
    // Halves or doubles a tempo until it lies in [kMinBpm, kMaxBpm): trackers often lock onto
    // half or double the tempo a listener taps.
    static double Fold(double bpm);
    static constexpr double kMinBpm = 70;
    static constexpr double kMaxBpm = 180;
};
