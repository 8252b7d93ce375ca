#pragma once
// Helpers of the shipped-content checks: the song plan, built-in files, and the music as the
// game hears it (decoded by mpg123) with its onsets (found by aubio).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/demo/SongPlan.h"

namespace builtin {

const DemoPlan& Plan();
std::vector<uint8_t> ResourceBytes(const std::string& name);
std::string ResourceText(const std::string& name);

struct DecodedMusic {
    long sampleRate = 0;
    int channels = 0;
    std::vector<float> mono;
    double Seconds() const { return sampleRate ? static_cast<double>(mono.size()) / sampleRate : 0; }
};
// Decodes with the encoder delay removed, as the game's player does; empty on failure.
DecodedMusic DecodeMp3(const std::filesystem::path& file);
// Onset times in seconds (aubio's complex-domain detector, with its delay compensated).
std::vector<double> Onsets(const DecodedMusic& music);
// The text with every occurrence of `from` replaced by `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to);
// Distance from t to the nearest of the sorted times.
double NearestDistance(const std::vector<double>& sortedTimes, double t);

} // namespace builtin
