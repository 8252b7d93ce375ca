#pragma once
// Where the game finds its built-in resources and keeps the player's files.
#include <filesystem>

namespace engine {

class Paths {
public:
    // Built-in resources: an explicit folder, else $ORBALO_RESOURCE_DIR, else "resources" beside
    // the executable, else the source tree's resources folder.
    static std::filesystem::path ResourceDir();
    static void SetResourceDir(const std::filesystem::path& dir);

    // Persistent data folder: an explicit folder (--data-dir), else $XDG_DATA_HOME/orbalo, else
    // ~/.local/share/orbalo. Not created here.
    static std::filesystem::path DataDir();
    static void SetDataDir(const std::filesystem::path& dir);
};

} // namespace engine
