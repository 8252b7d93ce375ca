#pragma once
// Small sound files written by the tests themselves: a tone as WAV, and the broken files a
// player must survive (empty, cut short, not audio at all).
#include <filesystem>
#include <string>

namespace audiotest {

// A mono 16-bit WAV tone of `seconds` at `frequency` Hz.
std::filesystem::path WriteToneWav(const std::filesystem::path& path, float seconds, float frequency = 440.0f,
                                   int sampleRate = 44100);
// Broken files: an empty file, a WAV cut inside its header, and text named like a song.
std::filesystem::path WriteEmptyFile(const std::filesystem::path& path);
std::filesystem::path WriteTruncatedWav(const std::filesystem::path& path);
std::filesystem::path WriteNotAudio(const std::filesystem::path& path);

} // namespace audiotest
