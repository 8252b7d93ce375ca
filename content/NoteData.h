#pragma once
// One note of a song's chart: when it begins, how long it is held, which pitch it has.
#include <cstdint>
#include <nlohmann/json.hpp>

enum class Difficulty : int32_t {
    SuperEasy = 0,
    Easy = 1,
    Normal = 2,
    Advanced = 3,
    SuperHard = 4,
    NUM_TYPE = 5
};

enum class NoteDataType : int32_t { Single = 0, Multi = 1, Slash = 2, Shake = 3 };

struct NoteData {
    float timeAppear = 0;    // seconds from the start of the song
    int32_t nodeID = 0;      // MIDI note number
    float duration = 0;      // seconds held; 0 for a short note
    int32_t stringIndex = 0; // nodeID modulo 12
    int32_t noteOrder = 0;   // index in the generated list
    NoteDataType type = NoteDataType::Single;
    bool isSlash = false;
    bool isShake = false;
    int32_t numberNoteID = 0;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(NoteData, timeAppear, nodeID, duration, stringIndex,
                                                noteOrder, type, isSlash, isShake, numberNoteID)
};
