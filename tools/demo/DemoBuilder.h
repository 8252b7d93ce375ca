#pragma once
// Builds the demo content the game ships with from resources/content/songs.json: for each song
// the arrangement, its encrypted chart (<assetId>.bin) and its music (<assetId>.mp3), then the
// song catalog and the embedded collection that lists those files.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/demo/Arrangement.h"
#include "tools/demo/ChartMaker.h"
#include "tools/demo/SongPlan.h"

struct DemoOptions {
    std::filesystem::path plan;      // songs.json
    std::filesystem::path resources; // where content/ and tables/ are written
    std::optional<std::string> only; // build just this song (its files, not the tables)
    bool music = true;               // false: charts and tables only
    int jobs = 4;
    int kilobitsPerSecond = 112; // keeps all songs well inside the size budget
    double tailSeconds = 2.0;    // lets the last chord ring out
    std::function<void(const std::string&)> report = [](const std::string&) {};
};

// What one song came to.
struct BuiltSong {
    SongPlan plan;
    Arrangement arrangement;
    Chart chart;
    std::vector<uint8_t> content; // encrypted chart file
    std::vector<uint8_t> mp3;     // empty when music was not built
    double musicSeconds = 0;
};

class DemoBuilder {
public:
    // Throws std::runtime_error with the reason when a song or table cannot be built.
    static std::vector<BuiltSong> Build(const DemoOptions& options);

    // The parts that need no synthesizer, shared with the checks of the shipped content.
    static BuiltSong ComposeSong(const SongPlan& song, int ticksPerBeat);
    static std::string CatalogTable(const DemoPlan& plan, const std::vector<BuiltSong>& songs,
                                    const std::string& host);
    static std::string EmbedCollection(const std::vector<BuiltSong>& songs);
    static std::string SongAddress(const DemoPlan& plan, const std::string& host,
                                   const std::string& fileName);
};
