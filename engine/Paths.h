#pragma once
// Where the game finds its built-in resources and keeps the player's files.
#include <filesystem>

namespace engine {

class Paths {
public:
    // Built-in resources: an explicit folder, else $ORBALO_RESOURCE_DIR, else found from the
    // running program's folder: ../share/orbalo (installed: /usr/games -> /usr/share/orbalo),
    // else resources/ beside it, else, for a program inside the build folder it was built in,
    // the source tree's resources. Anywhere else the answer is the installed place even when it
    // is missing: an installed game never reads the source tree it was built from.
    static std::filesystem::path ResourceDir();
    static void SetResourceDir(const std::filesystem::path& dir);
    // The start-up line saying where the built-in resources come from (an error when the folder
    // is missing).
    static void LogResourceDir();

    // Persistent data folder: an explicit folder (--data-dir), else $XDG_DATA_HOME/orbalo, else
    // ~/.local/share/orbalo. Not created here.
    static std::filesystem::path DataDir();
    static void SetDataDir(const std::filesystem::path& dir);
};

} // namespace engine
