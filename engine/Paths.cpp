/*
 * Finds the resource and data folders by trying candidates in order on every call; nothing is
 * cached, so a changed override or environment variable counts from the next call.
 */
#include "engine/Paths.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "engine/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path resourceOverride;
fs::path dataOverride;
// Only the resource override is cleared; the data folder override survives a reset.
ResetHook resetPaths([] { resourceOverride.clear(); }, -50);

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // With an empty result, "resources" becomes a path relative to the working directory.
    return ec ? fs::path() : exe.parent_path();
}

} // namespace

fs::path Paths::ResourceDir() {
    if (!resourceOverride.empty()) return resourceOverride;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ORBALO_RESOURCE_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path beside = ExecutableDir() / "resources";
    if (fs::is_directory(beside, ec)) return beside;
    return ORBALO_SOURCE_RESOURCE_DIR;
}

void Paths::SetResourceDir(const fs::path& dir) {
    resourceOverride = dir;
}

fs::path Paths::DataDir() {
    if (!dataOverride.empty()) return dataOverride;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "orbalo";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "orbalo";
}

void Paths::SetDataDir(const fs::path& dir) {
    dataOverride = dir;
}

} // namespace engine
