// orbalo-content timeline FILE --bpm N [--flying GROUPS] [--endless] [--seed S] [-o OUT]: the
// platforms the game builds from a content file, as JSON, through the game's own loading path.
#include <iostream>
#include <memory>

#include "gameplay/ChartTimeline.h"
#include "tools/ChartFile.h"
#include "tools/ChartOptions.h"
#include "tools/Command.h"

namespace {

int RunTimeline(const ChartOptions& options, const ToolOutput& output) {
    const std::string out = output.Name().empty() ? "-" : output.Name();
    if (auto problem = ToolFiles::CheckOutputFolder(out)) {
        std::cerr << "error: " << *problem << "\n";
        return 1;
    }
    return WithChartFile(options.file, [&](std::span<const uint8_t> bytes) {
        if (ListNoteDataAsset* t = ChartTimeline::Asset()) t->SeedRandom(options.seed);
        ListNoteDataAsset& timeline =
            ChartTimeline::Load(bytes, options.bpm, options.endless, options.flying);
        std::string error;
        if (!ToolFiles::WriteOutput(out, ChartTimeline::ToJson(timeline).dump(1) + "\n", error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        return 0;
    });
}

} // namespace

void RegisterTimelineCommand(ToolCommands& commands) {
    commands.Add("timeline", "Print the level timeline of a content file as JSON", [](CLI::App& cmd) {
        auto options = std::make_shared<ChartOptions>();
        auto output = std::make_shared<ToolOutput>();
        options->Add(cmd);
        output->Add(cmd, "JSON file to write (default: standard output)", false);
        return [options, output] { return RunTimeline(*options, *output); };
    });
}
