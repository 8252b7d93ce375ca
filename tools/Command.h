#pragma once
// Each command of orbalo-content lives in its own file and registers itself here:
//   static ToolCommand encrypt("encrypt", "Encrypt a plain MIDI file", [](CLI::App& cmd) {
//       auto in = std::make_shared<std::string>();
//       cmd.add_option("input", *in)->required();
//       return [in] { return RunEncrypt(*in); };   // exit code
//   });
#include <CLI/CLI.hpp>
#include <functional>
#include <string>

using ToolRun = std::function<int()>;
using ToolSetup = std::function<ToolRun(CLI::App& command)>;

struct ToolCommand {
    ToolCommand(std::string name, std::string description, ToolSetup setup);
};
