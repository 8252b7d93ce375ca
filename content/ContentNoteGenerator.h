#pragma once
// Turns a decrypted content file into the notes of one difficulty. Each difficulty owns a band of
// note numbers, so one file carries every difficulty side by side.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/INoteGenerator.h"
#include "content/NoteData.h"

class ContentNoteGenerator : public INoteGenerator {
public:
    // Both ends inclusive, indexed by difficulty.
    static constexpr std::array<uint8_t, 5> lowestNotes{60, 72, 84, 96, 120};
    static constexpr std::array<uint8_t, 5> highestNotes{64, 76, 88, 102, 124};
    // Notes longer than this many ticks are long notes; shorter ones get no duration.
    static constexpr uint64_t LongNoteTicks = 86;

    using ProgressCallback = std::function<void(float progress, const std::vector<NoteData>& notes)>;
    using CompleteCallback = std::function<void(std::vector<NoteData> notes)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    // Synchronous: every callback given has run when this returns. Throws ContentFormatError for
    // a malformed file; an empty source is reported through onError.
    void GenerateNotes(std::span<const uint8_t> source, Difficulty difficulty,
                       const ProgressCallback& onProgress, const CompleteCallback& onComplete,
                       const ErrorCallback& onError) const;

    // The first band that holds the note; a note in no band counts as Easy.
    static Difficulty GetSuitableDifficulty(int note);
};
