/*
 * Writes small sound files to the given path through libsndfile or plain streams, replacing what
 * was there, and returns that path so a call can sit inside an expression. The truncated file is
 * cut from a tone made by the same tone writer, so its few bytes are the start of a real header.
 */
#include "tests/audio/AudioFixtures.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sndfile.h>
#include <stdexcept>
#include <vector>

namespace audiotest {

std::filesystem::path WriteToneWav(const std::filesystem::path& path, float seconds, float frequency,
                                   int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    // Whole frames only: 0.5 s at 44100 Hz gives 22050 samples, one per frame because the file is
    // mono.
    std::vector<float> samples(static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) /
                                     sampleRate);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the WAV header and frees the handle, so the file must not be read before
    // this.
    sf_close(file);
    return path;
}

std::filesystem::path WriteEmptyFile(const std::filesystem::path& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    return path;
}

std::filesystem::path WriteTruncatedWav(const std::filesystem::path& path) {
    // The complete tone gets its own name beside the target, because it is still being read while
    // the target is written.
    const auto whole = WriteToneWav(path.string() + ".whole.wav", 0.5f);
    std::ifstream in(whole, std::ios::binary);
    std::vector<char> bytes(30); // inside the 44-byte header
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), in.gcount());
    std::filesystem::remove(whole);
    return path;
}

std::filesystem::path WriteNotAudio(const std::filesystem::path& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "{\"this\": \"is a song list, not a song\"}\n";
    return path;
}

} // namespace audiotest
