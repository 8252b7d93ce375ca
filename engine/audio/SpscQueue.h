#pragma once
// Fixed-capacity lock-free queue for one producer thread and one consumer thread: how the main
// thread hands commands to the audio callback without a lock or an allocation on either side.
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace engine {

template <typename T, size_t Capacity> class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer side. False when full.
    bool Push(const T& item) {
        size_t tail = tailIndex.load(std::memory_order_relaxed);
        if (tail - headIndex.load(std::memory_order_acquire) == Capacity) return false;
        items[tail & (Capacity - 1)] = item;
        tailIndex.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Consumer side.
    std::optional<T> Pop() {
        size_t head = headIndex.load(std::memory_order_relaxed);
        if (head == tailIndex.load(std::memory_order_acquire)) return std::nullopt;
        T item = items[head & (Capacity - 1)];
        headIndex.store(head + 1, std::memory_order_release);
        return item;
    }
    // Consumer side: the oldest item without taking it.
    const T* Peek() const {
        size_t head = headIndex.load(std::memory_order_relaxed);
        if (head == tailIndex.load(std::memory_order_acquire)) return nullptr;
        return &items[head & (Capacity - 1)];
    }
    void Drop() { headIndex.store(headIndex.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // Producer side: a slot to fill in place, published by Commit().
    T* Reserve() {
        size_t tail = tailIndex.load(std::memory_order_relaxed);
        if (tail - headIndex.load(std::memory_order_acquire) == Capacity) return nullptr;
        return &items[tail & (Capacity - 1)];
    }
    void Commit() {
        tailIndex.store(tailIndex.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    size_t Size() const {
        return tailIndex.load(std::memory_order_acquire) - headIndex.load(std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> items{};
    alignas(64) std::atomic<size_t> headIndex{0};
    alignas(64) std::atomic<size_t> tailIndex{0};
};

} // namespace engine
