#pragma once
// Music made in code for tests and benchmarks: tones, click tracks and a drum pattern at a chosen
// tempo, written as WAV (libsndfile) or MP3 (libmp3lame, with the encoder tag so decoders trim its
// padding), and small measurements on rendered output (frequency peak, loudness, onsets).
#include <filesystem>
#include <string>
#include <vector>

#include "support/AudioTestSignals.h"

namespace music {

constexpr int kRate = audiotest::kRate;

// Mono signals at kRate.
using audiotest::Tone;
// Short decaying 1 kHz bursts at the given times.
std::vector<float> Clicks(const std::vector<double>& times, double seconds);
std::vector<float> ClickTrack(double bpm, double seconds);
// Kick, snare and hi-hats in four-four time.
std::vector<float> DrumPattern(double bpm, double seconds);

// Writes mono samples as a stereo file.
void WriteWav(const std::filesystem::path& path, const std::vector<float>& mono, int rate = kRate);
void WriteMp3(const std::filesystem::path& path, const std::vector<float>& mono, int rate = kRate);

// Frequency (Hz) of the strongest component between lo and hi in channel 0 of interleaved
// stereo, searched in steps of `step` Hz.
double PeakFrequency(const std::vector<float>& stereo, double lo, double hi, double step = 0.05,
                     int rate = kRate);
using audiotest::Magnitude;
using audiotest::Rms;
// Frames (of interleaved stereo, channel 0) where a sound starts after at least `gap` quiet frames.
std::vector<size_t> Onsets(const std::vector<float>& stereo, float threshold = 0.05f, size_t gap = 2000);
// Frames `begin` to `end` of interleaved stereo.
std::vector<float> Slice(const std::vector<float>& stereo, size_t begin, size_t end);

} // namespace music
