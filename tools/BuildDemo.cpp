// orbalo-content build-demo: makes the built-in songs, their charts and the song catalog.
#include <iostream>
#include <memory>

#include "engine/Paths.h"
#include "tools/Command.h"
#include "tools/demo/DemoBuilder.h"

namespace {

struct BuildDemoArguments {
    std::string plan, out, only;
    bool chartsOnly = false;
    int jobs = 4;
};

int RunBuildDemo(const BuildDemoArguments& arguments) {
    // Output folders are never made up from a typo: the folder to write into must exist.
    std::error_code ec;
    // An empty --out skips the check and means the game's own resources. With the error code
    // overload a path that cannot be examined counts as missing instead of throwing.
    if (!arguments.out.empty() && !std::filesystem::is_directory(arguments.out, ec)) {
        std::cerr << "build-demo: the folder " << arguments.out << " does not exist\n";
        return 1;
    }
    DemoOptions options;
    options.resources =
        arguments.out.empty() ? engine::Paths::ResourceDir() : std::filesystem::path(arguments.out);
    // The default plan is always taken from the game's resources, even when --out points
    // elsewhere, so the output folder does not need a songs.json of its own.
    options.plan = arguments.plan.empty() ? engine::Paths::ResourceDir() / "content" / "songs.json"
                                          : std::filesystem::path(arguments.plan);
    // Set only when a song was named, so that otherwise the option keeps its default.
    if (!arguments.only.empty()) options.only = arguments.only;
    options.music = !arguments.chartsOnly;
    options.jobs = arguments.jobs;
    // std::endl flushes after each line, so progress shows at once even when the output is piped.
    options.report = [](const std::string& line) { std::cout << line << std::endl; };
    // A failure anywhere in the build becomes one line on standard error and exit code 1.
    try {
        DemoBuilder::Build(options);
    } catch (const std::exception& e) {
        std::cerr << "build-demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

void RegisterBuildDemoCommand(ToolCommands& commands) {
    commands.Add("build-demo", "Generate the built-in songs, charts and song catalog", [](CLI::App& command) {
        // Shared with the returned action, because the parser fills the fields only after this
        // function has ended.
        auto arguments = std::make_shared<BuildDemoArguments>();
        command.add_option("--plan", arguments->plan,
                           "song definitions (default: resources/content/songs.json)");
        command.add_option("--out", arguments->out,
                           "an existing resources folder to write into (default: the game's resources)");
        command.add_option("--only", arguments->only, "build one song's files (by assetId), no tables");
        command.add_flag("--charts-only", arguments->chartsOnly, "skip rendering and encoding the music");
        command.add_option("--jobs", arguments->jobs, "songs built at the same time")->check(Between(1, 16));
        return [arguments] { return RunBuildDemo(*arguments); };
    });
}
