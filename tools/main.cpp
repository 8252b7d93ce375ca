// orbalo-content: the command-line tool for the people who make songs and configuration.
// Exit codes: 0 done, 1 the work failed, 2 the command line was wrong.
#include <iostream>

#include "app/GameRegistration.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "tools/Command.h"

namespace {

void PrintCommandList(const ToolCommands& commands) {
    std::cerr << "orbalo-content: a command is needed, one of:\n";
    for (const ToolCommand& command : commands.All())
        std::cerr << "  " << command.name
                  << std::string(command.name.size() < 14 ? 14 - command.name.size() : 1, ' ')
                  << command.description << "\n";
    std::cerr << "Run 'orbalo-content COMMAND --help' for a command's options.\n";
}

} // namespace

int main(int argc, char** argv) {
    // The tool edits authoring values: shared assets behave as outside the running game.
    engine::Application::SetPlaying(false);
    // Only warnings and errors reach stderr; a command's own progress lines are its own.
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    RegisterGame();
    ToolCommands commands;
    RegisterToolCommands(commands);

    CLI::App cli{"orbalo-content: make and check songs, charts and tables"};
    cli.require_subcommand(0, 1);
    int exitCode = 0;
    for (const ToolCommand& command : commands.All()) {
        CLI::App* sub = cli.add_subcommand(command.name, command.description);
        ToolRun run = command.setup(*sub);
        sub->callback([run, &exitCode] { exitCode = run(); });
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e); // --help
        std::string message = e.what();
        // "--bpm: must be at least 1" reads as "--bpm must be at least 1".
        if (dynamic_cast<const CLI::ValidationError*>(&e) && message.starts_with("-"))
            if (const size_t colon = message.find(": "); colon != std::string::npos) message.erase(colon, 1);
        std::string where = "orbalo-content";
        for (const CLI::App* sub : cli.get_subcommands())
            where += " " + sub->get_name();
        std::cerr << where << ": " << message << " (see " << where << " --help)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    if (cli.get_subcommands().empty()) {
        PrintCommandList(commands);
        return 2;
    }
    return exitCode;
}
