#pragma once
// The desktop's storage: the player's home, the music folder of the desktop's user folders
// (~/.config/user-dirs.dirs, else ~/Music) and the drives mounted under /media, /mnt and
// /run/media. The game may always read them: an unreadable folder is refused by the system when it
// is opened, and the browser skips it.
#include "localsongs/IFileBrowserHelper.h"

class DesktopFileBrowserHelper : public IFileBrowserHelper {
public:
    std::string DocumentsFolder() override;
    std::vector<std::string> GetExternalDrives() override;
    int CheckPermission() override { return kGranted; }
    int RequestPermission(int /*stored*/) override { return kGranted; }
    bool OpenPermissionSettings(std::string& error) override;
    std::filesystem::directory_iterator OpenFolder(const std::filesystem::path& folder,
                                                   std::error_code& error) override {
        return std::filesystem::directory_iterator(folder, error);
    }

    // The music folder named in a user-dirs.dirs text ("XDG_MUSIC_DIR=\"$HOME/Music\""), with
    // $HOME replaced; empty when the text names none.
    static std::string MusicFolderIn(const std::string& userDirs, const std::string& home);
    // Mount points under the usual places for removable and extra drives, from a mounts table
    // (the text of /proc/self/mounts; "\040" in a path is a blank).
    static std::vector<std::string> DrivesIn(const std::string& mounts);
};
