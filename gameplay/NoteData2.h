#pragma once
// One platform of the level timeline: a chart note with the time the ball lands on it, its
// distance along the track, how it sits or moves sideways, and the round it belongs to.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <span>

#include "content/NoteData.h"

// How a platform is placed sideways; its position is amplitude x sin(angle in degrees).
enum class NoteMovingType : int32_t {
    Zero = 0,     // on the centre line
    Fixed = 1,    // fixed at the angle movingOffset
    Random = 2,   // at a random angle from 0 to 180 degrees, drawn each time it is placed
    MovingCW = 3, // swings continuously, starting from movingOffset
};

struct NoteData2 : NoteData {
    float height = 0;
    float totalPreDuration = 0; // sum of the durations of the platforms before this one
    float z = 0;                // distance along the track in timeline units (seconds x zScale)
    int32_t currentRound = 1;
    float zJump = 0;
    float zScale = 1;         // distance per second of the jump that starts here
    float baseTimeAppear = 0; // the time within round 1
    float noteTrackIndex = 0; // the note's pitch class, for auto-play steering
    bool isFlyingNote = false;
    NoteMovingType movingType = NoteMovingType::Zero;
    float movingOffset = 0; // degrees
    bool visiable = true;

    NoteData2() = default;
    NoteData2(const NoteData& data, NoteMovingType mvType, float mvOffset)
        : NoteData(data), baseTimeAppear(data.timeAppear), noteTrackIndex(float(data.stringIndex)),
          movingType(mvType), movingOffset(mvOffset) {}

    float endTime() const { return timeAppear + duration; }
    bool isMulti() const { return type == NoteDataType::Multi; }

    // A pick by cumulative weights [0, Pf, Pf + Pr, Pf + Pr + Pm]; whatever lies above the total
    // also moves.
    template <class Rng> static NoteMovingType RandomMovingType(std::span<const float> probs, Rng& rng) {
        return MovingTypeFor(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng), probs);
    }
    static NoteMovingType MovingTypeFor(float r, std::span<const float> probs) {
        if (probs.empty()) return NoteMovingType::Zero;
        if (r < probs[0]) return NoteMovingType::Zero;
        if (r > probs.back()) return NoteMovingType::MovingCW;
        for (size_t i = 0; i < probs.size(); ++i)
            if (r < probs[i]) return NoteMovingType(i);
        return NoteMovingType::Zero;
    }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(NoteData2, timeAppear, nodeID, duration, stringIndex,
                                                noteOrder, type, isSlash, isShake, numberNoteID, height,
                                                totalPreDuration, z, currentRound, zJump, zScale,
                                                baseTimeAppear, noteTrackIndex, isFlyingNote, movingType,
                                                movingOffset, visiable)
};
