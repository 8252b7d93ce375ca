// orbalo-content timeline FILE --bpm N [--endless]: the platforms the game builds from a content
// file, as JSON, through the game's own loading path.
#include <iostream>
#include <memory>

#include "gameplay/ChartTimeline.h"
#include "tools/ChartFile.h"
#include "tools/Command.h"

namespace {

struct TimelineOptions {
    std::string file;
    int bpm = 0;
    bool endless = false;
    std::optional<std::string> flying;
};

int RunTimeline(const TimelineOptions& options) {
    return WithChartFile(options.file, [&](std::span<const uint8_t> bytes) {
        ListNoteDataAsset& timeline =
            ChartTimeline::Load(bytes, options.bpm, options.endless, options.flying);
        std::cout << ChartTimeline::ToJson(timeline).dump(1) << "\n";
        return 0;
    });
}

ToolCommand timeline("timeline", "Print the level timeline of a content file as JSON", [](CLI::App& cmd) {
    auto options = std::make_shared<TimelineOptions>();
    cmd.add_option("file", options->file, "content file")->required();
    cmd.add_option("--bpm", options->bpm, "the song's tempo from the catalog")
        ->required()
        ->check(CLI::PositiveNumber);
    cmd.add_option("--flying", options->flying, "the song's flying-note groups, e.g. \"[12,15] [40,41]\"");
    cmd.add_flag("--endless", options->endless, "build the endless rounds");
    return [options] { return RunTimeline(*options); };
});

} // namespace
