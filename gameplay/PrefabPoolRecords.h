#pragma once
// The records of the objects PrefabPool has handed out, found by object. Taking and returning
// happen many times per second during a run, so the table allocates nothing once it has grown: an
// open-addressing table (power-of-two size, linear probing, backward-shift removal) keyed by the
// object's address.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/GOInfo.h"

class PrefabPoolRecords {
public:
    static constexpr std::size_t none = ~std::size_t{0};

    // Where the record of go is kept, or none.
    std::size_t Find(const engine::GameObject* go) const {
        if (count == 0) return none;
        for (std::size_t i = Home(go);; i = (i + 1) & mask) {
            if (slots[i].key == go) return i;
            if (slots[i].key == nullptr) return none;
        }
    }
    GOInfo& At(std::size_t place) { return slots[place].info; }

    // The record of go for the caller to fill: a new one, or the one it had.
    GOInfo& Put(const engine::GameObject* go) {
        if ((count + 1) * 4 > slots.size() * 3) Grow();
        for (std::size_t i = Home(go);; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.key == go) return slot.info;
            if (slot.key == nullptr) {
                ++count;
                slot.key = go;
                return slot.info;
            }
        }
    }
    void Put(const engine::GameObject* go, GOInfo info) { Put(go) = std::move(info); }

    // Removes the record of go; false when it had none.
    bool Erase(const engine::GameObject* go) {
        const std::size_t place = Find(go);
        if (place == none) return false;
        EraseAt(place);
        return true;
    }

    // Removes the record at a place Find gave (nothing was added or removed since).
    void EraseAt(std::size_t i) {
        // Move later members of the probe run back into the gap so lookups never stop early.
        for (std::size_t j = (i + 1) & mask; slots[j].key != nullptr; j = (j + 1) & mask) {
            const std::size_t home = Home(slots[j].key);
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots[i] = std::move(slots[j]);
            i = j;
        }
        slots[i].key = nullptr;
        slots[i].info = GOInfo{};
        --count;
    }

    std::size_t size() const { return count; }

    // Every record, in table order: f(object, record).
    template <class F> void ForEach(F&& f) const {
        for (const Slot& slot : slots)
            if (slot.key != nullptr) f(slot.key, slot.info);
    }

private:
    struct Slot {
        const engine::GameObject* key = nullptr;
        GOInfo info;
    };

    std::size_t Home(const engine::GameObject* go) const {
        // Fibonacci hashing: addresses differ in their middle bits, the top bits of the product
        // spread them over the table.
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(go) * 0x9E3779B97F4A7C15ull) >>
                                        shift);
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots);
        int bits = 4;
        while ((std::size_t{1} << bits) * 3 < (count + 1) * 8)
            ++bits;
        slots.assign(std::size_t{1} << bits, Slot{});
        mask = slots.size() - 1;
        shift = 64 - bits;
        count = 0;
        for (Slot& slot : old)
            if (slot.key != nullptr) Put(slot.key, std::move(slot.info));
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
    std::size_t mask = 0;
    int shift = 64;
};
