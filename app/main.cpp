// The game's entry point: parses the command line and runs frames.
#include <CLI/CLI.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"

int main(int argc, char** argv) {
    CLI::App cli{"Orbalo"};
    std::string dataDir;
    bool headless = false;
    cli.add_option("--data-dir", dataDir, "Folder for the player's files");
    cli.add_flag("--headless", headless, "Run without a window");
    CLI11_PARSE(cli, argc, argv);
    if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
    engine::Log::Info("Orbalo starting");
    return 0;
}
