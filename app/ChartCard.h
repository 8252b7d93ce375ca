#pragma once
// A chart tried out on its own (`orbalo --chart FILE --bpm N [--music FILE]`): a song card made
// from the files, so that it enters the game's flow as a catalog song does (loading, pre-run,
// play, revive, end, menu). The loading fetches its files through the download cache from their
// file addresses; a changed file is fetched again. Without a music file the music player plays
// the chart's own notes.
#include <cstdint>
#include <optional>
#include <string>

#include "catalog/SongCardData.h"

struct ChartSong {
    std::string chartPath;
    int32_t bpm = 0;
    std::optional<std::string> musicPath;
};

class ChartCard {
public:
    // No catalog song has this id, none is unlocked by it, and its runs leave no best score or
    // stars in the player's data (every chart file would share one record).
    static constexpr int32_t Id = SongCardData::TryOutId;
    // The card; none, with the reason, when a file cannot be read.
    static std::optional<SongCardData> Make(const ChartSong& chart, std::string& why);
};
