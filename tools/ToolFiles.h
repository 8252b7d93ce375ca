#pragma once
// The one input and the one output of a command. "-" names standard input or standard output;
// a named output must sit in a folder that exists (the tool never creates folders, so a typo in
// a path is an error naming the folder, not a new tree), and is written atomically. Only a
// regular file is replaced: a folder, device or pipe of that name is refused, and a symbolic
// link is written through to the file it points to.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ToolFiles {

// The whole input, or nothing with error set ("cannot read X", "X is larger than ..."). A named
// file larger than maxBytes is refused before it is read; standard input stops reading there.
std::optional<std::string> ReadInput(const std::string& name, std::string& error,
                                     uint64_t maxBytes = std::numeric_limits<uint64_t>::max());

// Writes the bytes to name, or to standard output for "-". False with error set on failure; an
// existing file is then left as it was.
bool WriteOutput(const std::string& name, std::string_view bytes, std::string& error);

// The same for output written piece by piece: write gets the open stream and returns false on a
// failure of its own. A named file is written to a temporary file beside it, flushed and renamed
// over it, so a failure leaves the old file as it was.
bool WriteOutputWith(const std::string& name, const std::function<bool(std::FILE*)>& write,
                     std::string& error);

// The error for an output whose folder does not exist, or nothing when it can be written there.
std::optional<std::string> CheckOutputFolder(const std::string& name);

// Nothing when a picture output is named *.png (any case) or "-", else the message saying so.
std::string PngNameProblem(const std::string& output);

// "12 MB", "640 KB": sizes in messages, rounded down.
std::string ByteSize(uint64_t bytes);

} // namespace ToolFiles
