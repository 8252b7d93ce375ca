/*
 * Works out the folder of the built-in resources and the folder of the player's files. For both,
 * an override set in code wins, then a non-empty environment variable, then a place derived from
 * the running program or the home folder. The reset hook clears the resource override but leaves
 * the data override in place.
 */
#include "engine/Paths.h"

#include <cstdlib>
#include <system_error>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path resourceOverride;
fs::path dataOverride;
ResetHook resetPaths([] { resourceOverride.clear(); }, -50);

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Both paths are resolved first, so links do not distort the comparison. With folder /b, /b/bin
// gives "bin" and /b itself gives ".", both inside; /a gives "../a", outside.
bool IsWithin(const fs::path& path, const fs::path& folder) {
    std::error_code pathError, folderError;
    const fs::path rel =
        fs::weakly_canonical(path, pathError).lexically_relative(fs::weakly_canonical(folder, folderError));
    return !pathError && !folderError && !rel.empty() && *rel.begin() != "..";
}

fs::path ResourceDirFrom(const fs::path& executableDir) {
    std::error_code ec;
    const fs::path installed = (executableDir.parent_path() / "share" / "orbalo").lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
    const fs::path beside = executableDir / "resources";
    if (fs::is_directory(beside, ec)) return beside;
    if (IsWithin(executableDir, ORBALO_BUILD_DIR)) return ORBALO_SOURCE_RESOURCE_DIR;
    return installed;
}

} // namespace

fs::path Paths::ResourceDir() {
    if (!resourceOverride.empty()) return resourceOverride;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ORBALO_RESOURCE_DIR"); env && *env) return env;
    // The executable does not move while it runs: look once.
    static const fs::path found = ResourceDirFrom(ExecutableDir());
    return found;
}

void Paths::SetResourceDir(const fs::path& dir) {
    resourceOverride = dir;
}

void Paths::LogResourceDir() {
    const fs::path dir = ResourceDir();
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        Log::Info("Built-in resources from " + dir.string());
    else
        Log::Error("Built-in resources not found in " + dir.string() +
                   ": reinstall the game or set ORBALO_RESOURCE_DIR to their folder");
}

fs::path Paths::DataDir() {
    if (!dataOverride.empty()) return dataOverride;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "orbalo";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "orbalo";
}

// The preferences store takes its path when it is first used, so a later change does not move a
// store already open.
void Paths::SetDataDir(const fs::path& dir) {
    dataOverride = dir;
}

} // namespace engine
