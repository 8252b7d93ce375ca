#pragma once
// Entry point from an encrypted content file to the notes of one difficulty.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/NoteData.h"

class NoteGeneration {
public:
    // Decrypts and generates synchronously: the callbacks given have run when this returns.
    // Decryption (CryptoError) and format (ContentFormatError) errors propagate to the caller.
    static void LoadFileContent(std::span<const uint8_t> data, Difficulty difficulty,
                                const std::function<void(std::vector<NoteData>)>& callbackNoteData,
                                const std::function<void(const std::string&)>& errorLog);
};
