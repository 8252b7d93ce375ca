#pragma once
// A sound as decoded PCM (interleaved float), either filled at once or streamed: a streamed
// clip decodes on a background thread and can play while the rest of the file still arrives.
// Samples live in fixed-size chunks that never move, so the mixer reads them without a lock
// while the decoder appends.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip from samples already in memory (interleaved, `channels` per frame).
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& interleaved,
                                             int channels, int frequency);
    // Decodes the whole file before returning. Null (with a logged warning) when it cannot.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);
    // Reads the header now and decodes the rest in the background. Null (with a logged
    // warning) when the file cannot be opened as audio.
    static std::shared_ptr<AudioClip> Stream(const std::filesystem::path& path);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return clipName; }
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    // Frames decoded so far (all of them once IsComplete()).
    int64_t samples() const { return available.load(std::memory_order_acquire); }
    // Seconds decoded so far.
    float length() const { return sampleRate > 0 ? static_cast<float>(samples()) / sampleRate : 0.f; }
    bool IsComplete() const { return complete.load(std::memory_order_acquire); }
    // True when the background decoding stopped on a broken file (what came before still plays).
    bool HasError() const { return failed.load(std::memory_order_acquire); }
    // Blocks until the background decoding is done.
    void WaitUntilComplete() const;

    // One sample; `frame` must be below samples(). Safe from the audio callback.
    float Sample(int64_t frame, int channel) const {
        const float* chunk = chunks[frame >> kChunkShift].load(std::memory_order_relaxed);
        return chunk[(frame & (kChunkFrames - 1)) * channelCount + channel];
    }
    // Copies frames [offset, offset + frames) into `out`, zero beyond what is decoded.
    void GetData(float* out, int64_t offset, int64_t frames) const;

private:
    static constexpr int kChunkShift = 14;
    static constexpr int64_t kChunkFrames = int64_t{1} << kChunkShift;

    AudioClip(std::string name, int channels, int frequency, int64_t capacityFrames);
    // Appends frames; only the filling thread calls it. False when the clip is full.
    bool Append(const float* interleaved, int64_t frames);

    std::string clipName;
    int channelCount;
    int sampleRate;
    size_t chunkCount;
    std::unique_ptr<std::atomic<float*>[]> chunks;
    std::vector<std::unique_ptr<float[]>> owned;
    std::atomic<int64_t> available{0};
    std::atomic<bool> complete{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> cancel{false};
    std::thread decoder;
};

} // namespace engine
