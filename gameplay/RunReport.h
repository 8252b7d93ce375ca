#pragma once
// What a whole run came to: the counts the result screen shows, and how closely the ball's
// timeline clock followed the music (the clock against the music position plus the music delay,
// sampled every frame of play while the music was followed).
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct ClockErrorStats {
    int64_t samples = 0;
    double meanMs = 0, p95Ms = 0, maxMs = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ClockErrorStats, samples, meanMs, p95Ms, maxMs)

    // From absolute errors in seconds (the order does not matter).
    static ClockErrorStats FromSeconds(std::vector<double> errors);
};

struct RunReport {
    int32_t score = 0;
    int32_t stars = 0;
    int32_t perfectHits = 0;
    int32_t normalHits = 0;
    int32_t diamonds = 0;
    int32_t musicNotes = 0;       // music notes collected along long notes and flying groups
    int32_t musicNotesPlaced = 0; // music notes laid along them
    int32_t deaths = 0;
    int32_t revivesUsed = 0;
    int32_t rounds = 0;
    int64_t frames = 0;
    bool completed = false;           // the song was played to its end (the outro ran)
    int32_t lastPlatform = 0;         // the ball's platform when the run ended
    int32_t endNoteIndex = 0;         // the song's last chart platform
    int32_t flyingNotes = 0;          // platforms of flying-note groups up to it (no landing there)
    int32_t firstMissedPlatform = -1; // the platform the ball fell past on its first death
    ClockErrorStats musicClockError;
    // The same over the three seconds after the last pause, revive, restart or speed change.
    ClockErrorStats musicClockErrorAfterEvent;
    std::map<std::string, int32_t> sounds; // the sound effects that sounded, by id
    std::string error;                     // empty when the run was played to its end
    // Each chart platform's time in seconds from the start of the music file.
    std::vector<float> platforms;
    // The song's tempo and first beat as the chart plays them (an own song: as its import found them).
    bool ownSong = false;
    int32_t bpm = 0;
    float firstBeat = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RunReport, score, stars, perfectHits, normalHits, diamonds,
                                                musicNotes, musicNotesPlaced, deaths, revivesUsed, rounds,
                                                frames, completed, lastPlatform, endNoteIndex, flyingNotes,
                                                firstMissedPlatform, musicClockError,
                                                musicClockErrorAfterEvent, sounds, error, platforms, ownSong,
                                                bpm, firstBeat)
};
