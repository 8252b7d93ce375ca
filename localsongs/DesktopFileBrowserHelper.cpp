/*
 * Finds the folders where the player's music may lie, from the environment, the user-dirs.dirs
 * text and the mounts table. GetExternalDrives reads the two texts and passes them to
 * MusicFolderIn and DrivesIn, which work on strings alone and never touch the disk. What they name
 * is then kept only if it is a folder at that moment. A text that cannot be read counts as empty,
 * so the list still starts with the home folder.
 */
#include "localsongs/DesktopFileBrowserHelper.h"

#include <cstdlib>
#include <sstream>

#include "engine/Files.h"

namespace fs = std::filesystem;

namespace {

// An empty HOME counts as unset; the root stands in, so paths built on the result stay absolute.
std::string Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

std::string ConfigHome(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return config != nullptr && *config != '\0' ? std::string(config) : home + "/.config";
}

bool IsFolder(const std::string& path) {
    // The error_code overload makes a missing or refused path answer false instead of throwing.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// "\040" and its kind (octal escapes of the mounts table) back into their characters.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           std::isdigit(static_cast<unsigned char>(field[i + 1]));
        if (octal) {
            // The three digits are read in base 8: "040" gives 32, the blank.
            out.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
            // Skips the digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

} // namespace

std::string DesktopFileBrowserHelper::DocumentsFolder() {
    const std::string home = Home();
    const std::string documents = home + "/Documents";
    return IsFolder(documents) ? documents : home;
}

std::vector<std::string> DesktopFileBrowserHelper::GetExternalDrives() {
    const std::string home = Home();
    std::vector<std::string> drives{home};
    std::string music =
        MusicFolderIn(engine::Files::ReadAll(ConfigHome(home) + "/user-dirs.dirs").value_or(""), home);
    if (music.empty()) music = home + "/Music";
    // A music folder equal to home is left out, as home is already the first root.
    if (IsFolder(music) && music != home) drives.push_back(music);
    for (const std::string& drive : DrivesIn(engine::Files::ReadAll("/proc/self/mounts").value_or("")))
        if (IsFolder(drive)) drives.push_back(drive);
    return drives;
}

bool DesktopFileBrowserHelper::OpenPermissionSettings(std::string& error) {
    error = "the desktop has no settings page for the game's storage access";
    return false;
}

std::string DesktopFileBrowserHelper::MusicFolderIn(const std::string& userDirs, const std::string& home) {
    std::istringstream lines(userDirs);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view key = "XDG_MUSIC_DIR=";
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Drops the five characters of "$HOME": with home "/home/me", "$HOME/Music" becomes
        // "/home/me/Music".
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        // The first matching line decides. A relative path counts as none, which sends the caller
        // to its ~/Music fallback.
        return value.starts_with("/") ? value : std::string();
    }
    return {};
}

std::vector<std::string> DesktopFileBrowserHelper::DrivesIn(const std::string& mounts) {
    std::vector<std::string> drives;
    std::istringstream lines(mounts);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, point;
        if (!(fields >> device >> point)) continue;
        // Only after the split: an escaped blank keeps the path in one field, a real one would cut
        // it.
        point = Unescape(point);
        for (std::string_view place : {"/media/", "/mnt/", "/run/media/"})
            if (point.starts_with(place) && point.size() > place.size()) {
                drives.push_back(point);
                break;
            }
    }
    return drives;
}
