#pragma once
// Runs the real orbalo-content binary with a command line, optional standard input from a file,
// and collects its exit code, standard output and standard error.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "engine/Files.h"

namespace testsupport {

struct ToolResult {
    int exitCode = -1;
    std::string out, err;
    // The first line of standard error.
    std::string FirstErrorLine() const { return err.substr(0, err.find('\n')); }
};

inline ToolResult RunTool(const std::filesystem::path& folder, const std::string& arguments,
                          const std::string& stdinFile = "/dev/null") {
    const auto out = folder / "tool.out", err = folder / "tool.err";
    const std::string command = "cd '" + folder.string() + "' && '" + ORBALO_CONTENT_BINARY + "' " +
                                arguments + " <'" + stdinFile + "' >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int status = std::system(command.c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = engine::Files::ReadAll(out).value_or("");
    result.err = engine::Files::ReadAll(err).value_or("");
    return result;
}

} // namespace testsupport
