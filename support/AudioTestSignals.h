/*
 * Builds and measures float signals whose full scale is -1 to 1. Tone makes mono samples that
 * WriteWav can store, while Magnitude expects interleaved stereo and reads only its left samples.
 * Rms takes the samples as one flat list, whatever their channels.
 */
#pragma once
// Small signal helpers for the audio tests and benchmarks: tones, a hand-written WAV file, and
// measurements on interleaved stereo output.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline std::vector<float> Tone(double hz, double seconds, float amplitude = 0.5f, int rate = kRate) {
    // The length is cut to whole samples: 0.5 s at 44100 gives 22050.
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / rate));
    return out;
}

// 16-bit mono PCM WAV.
inline void WriteWav(const std::filesystem::path& path, const std::vector<float>& mono, int rate = kRate) {
    // WAV numbers are little-endian, so the lowest byte goes first on any host.
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string bytes = "RIFF";
    // The size leaves out the first 8 bytes: 36 header bytes plus the data, so 100 samples give
    // 236.
    put32(bytes, static_cast<uint32_t>(36 + mono.size() * 2));
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);
    put16(bytes, 1);
    put32(bytes, static_cast<uint32_t>(rate));
    put32(bytes, static_cast<uint32_t>(rate * 2));
    put16(bytes, 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, static_cast<uint32_t>(mono.size() * 2));
    // Samples need to lie within -1 to 1, because 1 already gives 32767, the largest 16-bit value.
    for (float s : mono)
        put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(s * 32767))));
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Amplitude of one frequency in channel 0 (Hann window).
inline double Magnitude(const std::vector<float>& stereo, double hz, int rate = kRate) {
    const size_t n = stereo.size() / 2;
    double re = 0, im = 0, windowSum = 0;
    for (size_t i = 0; i < n; ++i) {
        // The window fades both ends to zero, so a tone that does not fit a whole number of cycles
        // leaks less into other frequencies.
        double w = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
        double phase = 2 * kPi * hz * static_cast<double>(i) / rate;
        re += w * stereo[2 * i] * std::cos(phase);
        im += w * stereo[2 * i] * std::sin(phase);
        windowSum += w;
    }
    // A matching sine correlates to half its amplitude; doubling and dividing by the window's sum
    // restores it, so a 0.5 tone reads about 0.5.
    return n ? 2 * std::hypot(re, im) / windowSum : 0;
}

inline double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

} // namespace audiotest
