#pragma once
// Draws a level timeline as a picture for designers: time runs across in rows, the platforms sit
// in their sideways lanes, with long notes, flying-note groups, moving platforms, the star
// platforms and the starts of endless rounds marked.
#include <filesystem>
#include <functional>
#include <string>

#include "gameplay/ListNoteDataAsset.h"

class ChartPlot {
public:
    struct Options {
        std::string title;
        double secondsPerRow = 30; // grown for long timelines so the picture stays a sensible size
        int maxRows = 60;
    };
    // Writes a PNG. progress gets (rows drawn, rows in all). Returns false with a message on
    // failure (the file is written atomically, so an old picture stays intact).
    static bool Write(ListNoteDataAsset& timeline, const std::filesystem::path& png, const Options& options,
                      const std::function<void(int, int)>& progress, std::string& error);
};
