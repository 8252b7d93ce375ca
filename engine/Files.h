#pragma once
// Whole-file reads and atomic whole-file writes (temporary file, flush, rename), and the checks
// that keep outside file names inside their folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // Writes the bytes to a temporary file beside the target, flushes it to disk and renames it
    // over the target, so a crash leaves the old or the new file, never a torn one. Creates the
    // parent folders. The temporary file is new (never an existing file or link) under a name no
    // one can guess. Only a regular file is replaced: a symbolic link is written through (its
    // target is replaced, the link stays), and a folder, device, FIFO or socket is refused. A
    // replaced file keeps its permissions. On failure logs an error naming the path and returns
    // false; the old file is untouched.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes);
    // Moves a finished temporary file into place the same way (rename, then sync the folder),
    // with the same rules for the target. When the move fails `from` stays where it is (it may
    // be the only copy of something, such as a damaged file being set aside).
    static bool MoveAtomic(const std::filesystem::path& from, const std::filesystem::path& to);
    // The whole file, or nothing when it does not exist or cannot be read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path);
    // A plain file name: not empty, no path separators, not "." or "..", no NUL, not absolute.
    static bool IsPlainFileName(std::string_view name);
    // True when `relative` (a name or relative path from outside) stays inside `folder` after
    // normalisation: no absolute paths, no ".." that climbs out.
    static bool IsInside(const std::filesystem::path& folder, std::string_view relative);
};

} // namespace engine
