#pragma once
// Which position of a stream the listener hears right now. The audio callback records, for the
// device frames it fills, the stream position they carry and how fast it moves; the main thread
// asks for the position at the device frame being heard (AudioDevice::HeardFrame), so a reading
// describes the sound coming out of the speaker, not what was rendered ahead of it. Only breaks
// in the mapping (a seek, a pause, a speed change) are recorded, so a steady stream costs
// nothing. One writer (the callback), any number of readers; no locks.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace engine {

class HeardPositions {
public:
    // ---- audio callback ----
    // From deviceFrame on, the stream is at sourceFrame and moves `slope` source frames per
    // device frame (0: held). `generation` tells a seek's stretch from what came before it.
    void Record(uint64_t deviceFrame, double sourceFrame, double slope, uint32_t generation) {
        const double expected = lastSource + static_cast<double>(deviceFrame - lastFrame) * lastSlope;
        if (generation == lastGeneration && slope == lastSlope && std::abs(expected - sourceFrame) < 0.5)
            return;
        const uint64_t count = entryCount.load(std::memory_order_relaxed);
        Entry& e = entries[count % kEntries];
        e.deviceFrame.store(deviceFrame, std::memory_order_relaxed);
        e.sourceFrame.store(sourceFrame, std::memory_order_relaxed);
        e.slope.store(slope, std::memory_order_relaxed);
        e.generation.store(generation, std::memory_order_relaxed);
        entryCount.store(count + 1, std::memory_order_release);
        lastFrame = deviceFrame;
        lastSource = sourceFrame;
        lastSlope = slope;
        lastGeneration = generation;
    }

    // ---- any thread ----
    // The source frame heard at device frame `heard`, and its slope. Until the device has reached
    // a stretch of generation `current`, the answer is `pending` (a seek's target) held still.
    struct Reading {
        double sourceFrame;
        double slope;
    };
    Reading At(double heard, uint32_t current, double pending) const {
        const uint64_t count = entryCount.load(std::memory_order_acquire);
        for (uint64_t i = count; i-- > 0 && count - i < kEntries - 64;) {
            const Entry& e = entries[i % kEntries];
            const double at = static_cast<double>(e.deviceFrame.load(std::memory_order_relaxed));
            if (at > heard) continue;
            if (e.generation.load(std::memory_order_relaxed) != current) break;
            const double slope = e.slope.load(std::memory_order_relaxed);
            return {e.sourceFrame.load(std::memory_order_relaxed) + (heard - at) * slope, slope};
        }
        return {pending, 0};
    }

    // Only while no callback runs.
    void Clear() {
        entryCount = 0;
        lastFrame = 0;
        lastSource = lastSlope = -1;
        lastGeneration = 0;
    }

private:
    struct Entry {
        std::atomic<uint64_t> deviceFrame{0};
        std::atomic<double> sourceFrame{0};
        std::atomic<double> slope{0};
        std::atomic<uint32_t> generation{0};
    };
    static constexpr size_t kEntries = 1024;
    std::array<Entry, kEntries> entries;
    std::atomic<uint64_t> entryCount{0};

    // Callback side.
    uint64_t lastFrame = 0;
    double lastSource = -1, lastSlope = -1;
    uint32_t lastGeneration = 0;
};

} // namespace engine
