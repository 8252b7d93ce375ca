// orbalo-content plot FILE --bpm N -o chart.png [--flying GROUPS] [--endless] [--seed S]: a
// picture of the level timeline the game builds from a content file. The picture is PNG; the
// lanes come from a fixed seed, so the same command draws the same picture byte for byte.
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "gameplay/ChartTimeline.h"
#include "tools/ChartFile.h"
#include "tools/ChartOptions.h"
#include "tools/ChartPlot.h"
#include "tools/Command.h"
#include "tools/ToolFiles.h"

namespace {

struct PlotOptions {
    ChartOptions chart;
    std::string output;
    double secondsPerRow = 30;
};

int RunPlot(const PlotOptions& options) {
    if (auto problem = ToolFiles::CheckOutputFolder(options.output)) {
        std::cerr << "error: " << *problem << "\n";
        return 1;
    }
    return WithChartFile(options.chart.file, [&](std::span<const uint8_t> bytes) {
        if (ListNoteDataAsset* t = ChartTimeline::Asset()) t->SeedRandom(options.chart.seed);
        ListNoteDataAsset& timeline =
            ChartTimeline::Load(bytes, options.chart.bpm, options.chart.endless, options.chart.flying);
        ChartPlot::Options plot;
        plot.title = options.chart.file == "-"
                         ? "standard input"
                         : std::filesystem::path(options.chart.file).filename().string();
        plot.secondsPerRow = options.secondsPerRow;
        // Progress only for a person watching; a script's stderr stays quiet.
        const bool watched = ::isatty(STDERR_FILENO) != 0;
        std::string error;
        auto png = ChartPlot::Png(
            timeline, plot,
            [watched](int row, int rows) {
                if (watched) std::cerr << "\rdrawing row " << row << " of " << rows << std::flush;
            },
            error);
        if (watched) std::cerr << "\n";
        if (!png || !ToolFiles::WriteOutput(options.output, *png, error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        if (options.output != "-") std::cerr << "wrote " << options.output << "\n";
        return 0;
    });
}

} // namespace

void RegisterPlotCommand(ToolCommands& commands) {
    commands.Add("plot", "Draw the level timeline of a content file as a PNG picture", [](CLI::App& cmd) {
        auto options = std::make_shared<PlotOptions>();
        options->chart.Add(cmd);
        cmd.add_option("-o,--output", options->output,
                       "picture to write, a .png name (- for standard output)")
            ->required()
            ->check(CLI::Validator(ToolFiles::PngNameProblem, "FILE.png"));
        cmd.add_option("--seconds-per-row", options->secondsPerRow,
                       "seconds of song per row of the picture (30)")
            ->check(Between(5, 600));
        return [options] { return RunPlot(*options); };
    });
}
