#pragma once
// Reads a music or effect file as interleaved float PCM, block by block: MP3 through mpg123,
// WAV, OGG and FLAC through libsndfile. The format is told by the file's first bytes, so a
// mislabelled file still decodes and a non-audio file is refused before anything plays.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the file and reads its format. On failure returns false and Error() says why.
    // With mixToMono the decoder delivers one channel (the average of all).
    bool Open(const std::filesystem::path& path, bool mixToMono = false);
    int SampleRate() const { return sampleRate; }
    int Channels() const { return channels; }
    // Length announced by the file's header, -1 when the format does not tell it up front.
    int64_t AnnouncedFrames() const { return announcedFrames; }
    // True when AnnouncedFrames() is the real length (a WAV/FLAC header, an MP3 with an encoder
    // tag) rather than a guess from the file size, so a shorter decode means a cut-off file.
    bool AnnouncedExact() const { return announcedExact; }
    // Reads up to `frames` frames into `out` (frames * Channels() floats). Returns the frames
    // read, 0 at the end of the file, -1 on a decoding error (Error() says which).
    int64_t Read(float* out, int64_t frames);
    // Moves to `frame` frames from the start, sample-exact, so that Read goes on from there. An
    // MP3 is scanned once on its first seek (an index of its frames; the samples are not
    // decoded). False, with Error() set, when the file cannot seek.
    bool Seek(int64_t frame);
    const std::string& Error() const { return error; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int sampleRate = 0;
    int channels = 0;
    int64_t announcedFrames = -1;
    bool announcedExact = false;
    std::string error;
};

} // namespace engine
