/*
 * Stores decoded sound in fixed-size chunks that one thread fills while others may read. Append
 * copies frames in and then raises the available count, which marks how far readers may go. Create
 * fills a clip from memory in one call, Stream starts a decoder thread and returns at once, and
 * Load is Stream followed by a wait for the end. The complete flag means no more frames will come,
 * whether decoding succeeded or not.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace {

// Longest sound a streamed clip of unknown length may hold (chunk table only; chunks are
// allocated as the decoder reaches them).
constexpr int64_t kMaxStreamSeconds = 2 * 60 * 60;

} // namespace

// Rounds the capacity up to whole chunks: one frame more than a chunk holds needs two. The pointer
// table gets its full size here and never moves, so readers can index it while chunks are added.
AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t capacityFrames)
    : clipName(std::move(name)), channelCount(std::max(1, channels)), sampleRate(frequency),
      chunkCount(
          static_cast<size_t>((std::max<int64_t>(capacityFrames, 1) + kChunkFrames - 1) / kChunkFrames)),
      chunks(std::make_unique<std::atomic<float*>[]>(chunkCount)) {
    for (size_t i = 0; i < chunkCount; ++i)
        chunks[i].store(nullptr, std::memory_order_relaxed);
    owned.reserve(chunkCount);
}

AudioClip::~AudioClip() {
    // The thread works on this object through a raw pointer, so it must be stopped and joined
    // before the members go. Clips made by Create have no thread to join.
    cancel.store(true);
    if (decoder.joinable()) decoder.join();
}

// Expects a single writer. Input is split at chunk borders: were chunks 8 frames long, 5 frames
// arriving at frame 6 would go in as 2 and then 3. False means the table is full; frames copied
// before that stay available.
bool AudioClip::Append(const float* interleaved, int64_t frames) {
    int64_t at = available.load(std::memory_order_relaxed);
    while (frames > 0) {
        size_t chunk = static_cast<size_t>(at >> kChunkShift);
        if (chunk >= chunkCount) return false;
        if (!chunks[chunk].load(std::memory_order_relaxed)) {
            owned.push_back(std::make_unique<float[]>(static_cast<size_t>(kChunkFrames) * channelCount));
            // Relaxed is enough here, because the release store of the count below publishes the
            // pointer along with the samples.
            chunks[chunk].store(owned.back().get(), std::memory_order_relaxed);
        }
        int64_t offset = at & (kChunkFrames - 1);
        int64_t n = std::min(frames, kChunkFrames - offset);
        std::memcpy(chunks[chunk].load(std::memory_order_relaxed) + offset * channelCount, interleaved,
                    static_cast<size_t>(n * channelCount) * sizeof(float));
        interleaved += n * channelCount;
        frames -= n;
        at += n;
        // Publishing the count after the copy lets the mixer read everything below it.
        available.store(at, std::memory_order_release);
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& interleaved,
                                             int channels, int frequency) {
    channels = std::max(1, channels);
    // Whole frames only: 7 samples in stereo make 3 frames and the last sample is dropped.
    int64_t frames = static_cast<int64_t>(interleaved.size()) / channels;
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frequency, frames));
    clip->Append(interleaved.data(), frames);
    clip->complete.store(true, std::memory_order_release);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Stream(const std::filesystem::path& path) {
    auto decoder = std::make_unique<AudioDecoder>();
    if (!decoder->Open(path)) {
        Log::Warning("Cannot open audio clip " + path.string() + ": " + decoder->Error());
        return nullptr;
    }
    // An MP3 without an encoder tag only guesses its length from the file size.
    int64_t capacity = decoder->AnnouncedExact() ? decoder->AnnouncedFrames() + decoder->SampleRate()
                                                 : kMaxStreamSeconds * decoder->SampleRate();
    std::shared_ptr<AudioClip> clip(
        new AudioClip(path.filename().string(), decoder->Channels(), decoder->SampleRate(), capacity));
    // A raw pointer on purpose: a shared one held by the thread would keep the clip alive, and its
    // destructor could not cancel the decoding.
    AudioClip* self = clip.get();
    clip->decoder = std::thread([self, decoder = std::move(decoder), path] {
        std::vector<float> block(4096 * static_cast<size_t>(self->channelCount));
        while (!self->cancel.load(std::memory_order_relaxed)) {
            int64_t got = decoder->Read(block.data(), 4096);
            if (got < 0) {
                Log::Warning("Audio clip " + path.string() + " is damaged: " + decoder->Error());
                self->failed.store(true, std::memory_order_release);
                break;
            }
            if (got == 0) break;
            if (!self->Append(block.data(), got)) break;
        }
        // Reached on every way out of the loop, as a waiter would otherwise block forever. It
        // follows the store to failed, so whoever sees complete also sees the failure.
        self->complete.store(true, std::memory_order_release);
        self->complete.notify_all();
    });
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    auto clip = Stream(path);
    if (!clip) return nullptr;
    clip->WaitUntilComplete();
    // A damaged file that gave some audio before the error is still returned; only an empty result
    // counts as failure.
    if (clip->samples() == 0) {
        Log::Warning("Cannot open audio clip " + path.string() + ": no audio in the file");
        return nullptr;
    }
    return clip;
}

void AudioClip::WaitUntilComplete() const {
    complete.wait(false, std::memory_order_acquire);
}

void AudioClip::GetData(float* out, int64_t offset, int64_t frames) const {
    // Read once, so the end stays fixed during the copy even if the clip grows. Frames outside the
    // range become silence: with 100 available, offset 98 and 4 frames give two real frames and
    // two of zeros.
    int64_t have = samples();
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channelCount; ++c)
            out[f * channelCount + c] = offset + f >= 0 && offset + f < have ? Sample(offset + f, c) : 0.f;
}

} // namespace engine
