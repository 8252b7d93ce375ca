#pragma once
// The playback engine behind the music library's entry points: one song, a stream thread that
// decodes it from the file (seeking sample-exact) and time-stretches it ahead into a small
// lock-free ring, and a generator on
// the engine's mixer that plays the ring and records which file position each delivered device
// frame carries. The position is read back through the device clock, so it describes the sound
// being heard, not what was decoded or stretched ahead.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioBlock.h"
#include "engine/audio/HeardPositions.h"
#include "engine/audio/SpscQueue.h"

class NativePlayer {
public:
    static NativePlayer& Instance();

    void Init(int sampleRate, int framesPerBuffer);
    void Open(const std::string& path);
    bool OpenOk() const { return openOk.load(); }
    bool OpenError() const { return openError.load(); }

    void Play();
    void Pause();
    void Seek(double seconds);
    double Position() const;
    double Duration() const;
    bool Playing() const;
    void SetVolume(float volume);
    void SetSpeed(float speed);
    void SetPreservePitch(bool preserve);
    void OnBackground();
    void OnForeground();

    // Waits until the stream thread has prepared `frames` frames (or the whole ring, -1) of what
    // was last asked, or reached the song's end. For tests and headless runs that render the
    // device by hand: the thread is woken and waited for on a condition, never polled. False on
    // time-out.
    bool WaitUntilBuffered(std::chrono::milliseconds timeout, int frames = -1);
    // Stops the threads and forgets the song and every setting.
    void Shutdown();

    // The open song: what the loader learnt of it. Its samples are decoded while it plays.
    struct Song {
        std::string path;
        int sampleRate = 44100;
        int64_t frames = 0;
    };
    static constexpr int kBlockFrames = 256;

private:
    // 16 blocks: about 90 ms prepared ahead at 44.1 kHz, enough to ride out a busy stream thread.
    static constexpr size_t kRingBlocks = 16;
    struct Block {
        uint32_t generation = 0;
        bool end = false;
        int frames = 0;
        double sourceFrame = 0; // file frame heard at the block's first frame
        double slope = 0;       // file frames per device frame
        std::array<float, kBlockFrames * 2> samples{};
    };

    NativePlayer() = default;
    ~NativePlayer();
    void StopThreads();
    void StartThreads();
    void StreamLoop();
    struct Stream;
    // Under `mutex`: takes a new song, a seek or a speed change; the song to open, if a new one.
    std::shared_ptr<const Song> TakeRequests(Stream& stream);
    // The next block of music; false for an empty block that is not the end (nothing to queue).
    bool FillBlock(Stream& stream, Block& block);
    void Load(uint64_t request, std::string path);
    void Render(const engine::AudioBlock& block);
    void SeekFrames(double frame); // caller holds `mutex`

    // Main thread and loader/stream threads, under `mutex`.
    mutable std::mutex mutex;
    mutable std::condition_variable wake;     // the stream thread has something to do
    mutable std::condition_variable buffered; // the stream thread has prepared more
    mutable std::atomic<int> bufferWaiters{0};
    std::shared_ptr<const Song> song;
    struct Loader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Loader> loaders;
    std::thread streamer;
    bool stopping = false;
    bool seekPending = false;
    double seekFrame = 0;
    std::atomic<uint64_t> openRequest{0}; // loaders compare it to their own to notice a newer file
    bool initialised = false;
    int generatorId = -1;
    bool pausedByBackground = false;

    // Read by the callback.
    std::atomic<uint32_t> generation{1};
    std::atomic<bool> playing{false};
    std::atomic<uint32_t> endedGeneration{0};
    std::atomic<float> volume{1.f};
    std::atomic<float> speed{1.f};
    std::atomic<bool> preservePitch{false};
    std::atomic<double> songRate{44100};
    std::atomic<int64_t> songFrames{0};
    std::atomic<bool> loading{false};
    std::atomic<bool> openOk{false};
    std::atomic<bool> openError{false};
    std::atomic<double> targetFrame{0};     // where a seek or a new song starts
    std::atomic<uint64_t> requestTicket{0}; // bumped by every change the stream thread must see
    std::atomic<uint64_t> appliedTicket{0}; // the last ticket the stream thread has acted on
    std::atomic<uint32_t> endPushedGeneration{0};
    std::atomic<int> deviceRate{44100};
    engine::SpscQueue<Block, kRingBlocks> ring;
    engine::HeardPositions heard;

    // Callback-only.
    int blockOffset = 0;
    double heldFrame = 0; // file frame that plays next
    uint32_t seenGeneration = 0;
};
