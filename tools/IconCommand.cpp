// orbalo-content icon --size N -o FILE.png: the game's icon at one size (the Debian package
// carries it at every hicolor size). The same command writes the same bytes.
#include <iostream>
#include <memory>

#include "tools/Command.h"
#include "tools/GameIcon.h"
#include "tools/ToolFiles.h"

namespace {

struct IconOptions {
    int size = 256;
    std::string output;
};

int RunIcon(const IconOptions& options) {
    if (auto problem = ToolFiles::CheckOutputFolder(options.output)) {
        std::cerr << "error: " << *problem << "\n";
        return 1;
    }
    std::string error;
    auto png = GameIcon::Png(options.size, error);
    if (!png || !ToolFiles::WriteOutput(options.output, *png, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

void RegisterIconCommand(ToolCommands& commands) {
    commands.Add("icon", "Draw the game's icon as a square PNG picture", [](CLI::App& cmd) {
        auto options = std::make_shared<IconOptions>();
        cmd.add_option("--size", options->size, "width and height in pixels (256)")->check(Between(16, 1024));
        cmd.add_option("-o,--output", options->output,
                       "picture to write, a .png name (- for standard output)")
            ->required()
            ->check(CLI::Validator(ToolFiles::PngNameProblem, "FILE.png"));
        return [options] { return RunIcon(*options); };
    });
}
