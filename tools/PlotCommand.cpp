// orbalo-content plot FILE --bpm N -o chart.png [--endless]: a picture of the level timeline the
// game builds from a content file.
#include <filesystem>
#include <iostream>
#include <memory>

#include "gameplay/ChartPlot.h"
#include "gameplay/ChartTimeline.h"
#include "tools/ChartFile.h"
#include "tools/Command.h"

namespace {

struct PlotOptions {
    std::string file, output;
    int bpm = 0;
    bool endless = false;
    std::optional<std::string> flying;
    double secondsPerRow = 30;
};

int RunPlot(const PlotOptions& options) {
    std::cerr << "loading " << options.file << "\n";
    return WithChartFile(options.file, [&](std::span<const uint8_t> bytes) {
        ListNoteDataAsset& timeline =
            ChartTimeline::Load(bytes, options.bpm, options.endless, options.flying);
        ChartPlot::Options plot;
        plot.title = std::filesystem::path(options.file).filename().string();
        plot.secondsPerRow = options.secondsPerRow;
        std::string error;
        const bool written = ChartPlot::Write(
            timeline, options.output, plot,
            [](int row, int rows) { std::cerr << "\rdrawing row " << row << " of " << rows << std::flush; },
            error);
        std::cerr << "\n";
        if (!written) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        std::cerr << "wrote " << options.output << "\n";
        return 0;
    });
}

ToolCommand plot("plot", "Draw the level timeline of a content file as a PNG picture", [](CLI::App& cmd) {
    auto options = std::make_shared<PlotOptions>();
    cmd.add_option("file", options->file, "content file")->required();
    cmd.add_option("--bpm", options->bpm, "the song's tempo from the catalog")
        ->required()
        ->check(CLI::PositiveNumber);
    cmd.add_option("-o,--output", options->output, "picture to write")->required();
    cmd.add_option("--flying", options->flying, "the song's flying-note groups, e.g. \"[12,15] [40,41]\"");
    cmd.add_flag("--endless", options->endless, "build and draw the endless rounds");
    cmd.add_option("--seconds-per-row", options->secondsPerRow, "seconds of song per row of the picture (30)")
        ->check(CLI::Range(5.0, 600.0));
    return [options] { return RunPlot(*options); };
});

} // namespace
