#pragma once
// What the file browser asks of the device: where the player's storage is, whether the game may
// read it, and the listing of one folder. The desktop answers with DesktopFileBrowserHelper; a
// test puts in a helper of its own (a folder that refuses to open, a permission to ask for).
#include <filesystem>
#include <string>
#include <vector>

class IFileBrowserHelper {
public:
    // What a permission question answers: 0 denied, 1 granted, 2 should ask.
    static constexpr int kDenied = 0, kGranted = 1, kShouldAsk = 2;

    virtual ~IFileBrowserHelper() = default;
    // The folder documents are kept in; the default when there is no drive.
    virtual std::string DocumentsFolder() = 0;
    // The roots the player's music may be under, the primary one first. Empty items are skipped.
    virtual std::vector<std::string> GetExternalDrives() = 0;
    virtual int CheckPermission() = 0;
    // Asks the player; `stored` is the answer kept from an earlier question (2 when none).
    virtual int RequestPermission(int stored) = 0;
    // Opens the system's settings page of the game; false with `error` when there is none.
    virtual bool OpenPermissionSettings(std::string& error) = 0;
    // An iterator over a folder's entries; fails (error set) for a folder that cannot be read.
    virtual std::filesystem::directory_iterator OpenFolder(const std::filesystem::path& folder,
                                                           std::error_code& error) = 0;
};
