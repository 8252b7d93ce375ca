#pragma once
// The authored description of the demo songs (resources/content/songs.json): what the composer
// makes of each seed, and the catalog values each song ships with.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct SongSection {
    std::string kind; // intro, verse, chorus, bridge or outro
    int bars = 4;
};

struct SongPlan {
    int id = 0;
    std::string assetId, title, author;
    uint64_t seed = 0;
    int bpm = 120;
    int key = 60;           // MIDI note of the tonic
    std::vector<int> scale; // semitones above the tonic, seven steps
    int leadProgram = 80, chordProgram = 89, bassProgram = 38, arpProgram = 46;
    std::map<std::string, std::vector<int>> progressions; // section kind -> scale degrees, one per bar
    std::vector<SongSection> form;
    bool flyingRuns = false;   // end choruses with a run that the chart turns into a flying group
    double minDistance = 0.3;  // least time between two platforms, seconds
    double laneKeeping = 0.32; // the configuration's lane-keeping limit (levelTimeDurationLimit)
    int songVersion = 1, binVersion = 1;
    nlohmann::json catalog; // further catalog cells of this song (unlock kind, tuning, ...)
};

struct DemoPlan {
    int ticksPerBeat = 480;
    std::string contentPath;     // where the host serves the content, below its address
    nlohmann::json defaults;     // catalog cells every song shares unless it says otherwise
    nlohmann::json localSongRow; // the reserved tuning row for the player's own songs
    std::vector<SongPlan> songs;

    // Throws std::runtime_error naming what is wrong.
    static DemoPlan Read(const std::filesystem::path& file);
};
