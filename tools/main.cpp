// orbalo-content: the command-line tool for the people who make songs and configuration.
#include <iostream>
#include <vector>

#include "app/GameRegistration.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "tools/Command.h"

namespace {
struct Registered {
    std::string name, description;
    ToolSetup setup;
};
std::vector<Registered>& Commands() {
    static std::vector<Registered> commands;
    return commands;
}
} // namespace

ToolCommand::ToolCommand(std::string name, std::string description, ToolSetup setup) {
    Commands().push_back({std::move(name), std::move(description), std::move(setup)});
}

int main(int argc, char** argv) {
    // The tool edits authoring values: shared assets behave as outside the running game.
    engine::Application::SetPlaying(false);
    RegisterGame();
    CLI::App cli{"orbalo-content: make and check songs, charts and tables"};
    cli.require_subcommand(1);
    int exitCode = 0;
    for (auto& command : Commands()) {
        CLI::App* sub = cli.add_subcommand(command.name, command.description);
        ToolRun run = command.setup(*sub);
        sub->callback([run, &exitCode] { exitCode = run(); });
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return exitCode;
}
