#pragma once
// The commands of orbalo-content. Each lives in its own file and offers one registration
// function that main() calls by name (no static initialisers the linker could drop):
//   void RegisterEncryptCommand(ToolCommands& commands) {
//       commands.Add("encrypt", "Encrypt a plain MIDI file", [](CLI::App& cmd) {
//           auto in = std::make_shared<std::string>();
//           cmd.add_option("input", *in)->required();
//           return [in] { return RunEncrypt(*in); };   // exit code
//       });
//   }
// Exit codes: 0 done, 1 the work failed (a bad file, a failed write), 2 a usage error.
#include <CLI/CLI.hpp>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using ToolRun = std::function<int()>;
using ToolSetup = std::function<ToolRun(CLI::App& command)>;

struct ToolCommand {
    std::string name, description;
    ToolSetup setup;
};

class ToolCommands {
public:
    void Add(std::string name, std::string description, ToolSetup setup) {
        commands.push_back({std::move(name), std::move(description), std::move(setup)});
    }
    const std::vector<ToolCommand>& All() const { return commands; }

private:
    std::vector<ToolCommand> commands;
};

// Range checks for numeric options whose messages read "--bpm must be at least 1": plain
// numbers, the option's name in front (main() joins the two).
inline std::string PlainNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
inline CLI::Validator AtLeast(double least) {
    return CLI::Validator(
        [least](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !(value >= least))
                return "must be at least " + PlainNumber(least);
            return {};
        },
        "at least " + PlainNumber(least));
}
inline CLI::Validator Between(double least, double most) {
    return CLI::Validator(
        [least, most](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !(value >= least && value <= most))
                return "must be between " + PlainNumber(least) + " and " + PlainNumber(most);
            return {};
        },
        PlainNumber(least) + " to " + PlainNumber(most));
}

// The one output of a command that writes: "-o FILE" ("-" for standard output), or the older
// positional form where a command had one.
struct ToolOutput {
    std::string positional, option;
    void Add(CLI::App& cmd, const std::string& what, bool withPositional) {
        CLI::Option* flag = cmd.add_option("-o,--output", option, what + " (- for standard output)");
        if (withPositional) cmd.add_option("output", positional, what + " (the same as -o)")->excludes(flag);
    }
    const std::string& Name() const { return option.empty() ? positional : option; }
};

void RegisterBeatsCommand(ToolCommands& commands);
void RegisterBuildDemoCommand(ToolCommands& commands);
void RegisterCheckConfigCommand(ToolCommands& commands);
void RegisterDecryptCommand(ToolCommands& commands);
void RegisterEncryptCommand(ToolCommands& commands);
void RegisterIconCommand(ToolCommands& commands);
void RegisterNotesCommand(ToolCommands& commands);
void RegisterPlotCommand(ToolCommands& commands);
void RegisterTimelineCommand(ToolCommands& commands);

// Every command, in the order --help lists them.
void RegisterToolCommands(ToolCommands& commands);
