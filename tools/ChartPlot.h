#pragma once
// Draws a level timeline as a picture for designers: time runs across in rows, the platforms sit
// in their sideways lanes, with long notes, flying-note groups, moving platforms, the star
// platforms and the starts of endless rounds marked.
#include <functional>
#include <optional>
#include <string>

#include "gameplay/ListNoteDataAsset.h"

class ChartPlot {
public:
    struct Options {
        std::string title;
        double secondsPerRow = 30; // grown for long timelines so the picture stays a sensible size
        int maxRows = 60;
    };
    // The picture as PNG bytes; the same timeline always gives the same bytes. progress gets
    // (rows drawn, rows in all). Nothing, with a message, on failure.
    static std::optional<std::string> Png(ListNoteDataAsset& timeline, const Options& options,
                                          const std::function<void(int, int)>& progress, std::string& error);
};
