#pragma once
// The file browser service: lists the device's storage so that the player can pick a music file,
// either one folder at a time with a back and forward history, or by searching the likely music
// folders (and then whole drives) for every large enough ".mp3" file. A search runs as stepwise
// tasks on the main thread: each frame looks at a bounded number of entries, so the game stays
// responsive on a drive of any size, and the search can be stopped at any moment. A folder that
// cannot be read is logged and skipped; a folder reached twice (a link loop) is searched once.
//
// Browsing state is class-wide and lasts for the whole run; the last folder browsed is kept in the
// preferences ("last.browsing.path") for the next run.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "localsongs/FileData.h"
#include "localsongs/IFileBrowserHelper.h"
#include "startup/Ruvo_ServiceT.h"

class BoolAsset;
class ListFileAsset;

class Ruvo_FileBrowser : public Ruvo_ServiceT<Ruvo_FileBrowser> {
public:
    enum class Permission : int32_t { Denied = 0, Granted = 1, ShouldAsk = 2 };

    static constexpr const char* LAST_BROWSING_PATH = "last.browsing.path";
    static constexpr const char* PERMISSION_KEY = "FileBrowserPermission";
    // Smallest file a search takes (2 MiB): ring tones and notification sounds stay out.
    static constexpr std::uintmax_t kSearchMinBytes = 2097152;
    // Entries a search looks at per frame, over all of its folders.
    static constexpr int kSearchEntriesPerFrame = 200;

    // Class-wide browsing state, reset with the runtime.
    struct BrowserState {
        std::string DEFAULT_PATH;
        int currentPathIndex = -1;
        std::vector<std::string> pathsFollowed;
        std::string m_currentPath; // "" is the drive list
        std::vector<FileData> allItems;
        std::set<std::string> excludedExtensionsSet{".app"};
        std::set<std::string> filters{".mp3"}; // empty: every extension
        std::vector<FileData> fileData;
        std::vector<FileData> rootDirectory;
        std::vector<std::string> rootPaths; // in the order found, each once
        std::vector<std::string> generalPaths{"Music", "Musics", "Download", "Downloads"};
        std::shared_ptr<IFileBrowserHelper> helper;
    };
    static BrowserState& State();
    // The device the browser lists; the desktop's until a test puts in its own.
    static void UseHelper(std::shared_ptr<IFileBrowserHelper> helper);
    static IFileBrowserHelper& Helper();

    // What a search has done so far, for the screen's progress line.
    struct SearchProgress {
        int foldersScanned = 0;
        int filesFound = 0;
        std::string currentFolder;
    };

    ListFileAsset* listFileAsset = nullptr;
    BoolAsset* enbaleAutoSearch = nullptr;
    std::set<std::string> searchedPaths; // canonical paths already visited or listed by the search
    std::vector<std::string> toSearchPaths;
    bool isSearching = false;

    static Ruvo_FileBrowser* Instance() { return Api(); }
    // The shipped wiring: the catalogue's list of entries and search switch.
    void WireFromCatalogue();

    static const std::string& CurrentPath() { return State().m_currentPath; }
    void CurrentPath(const std::string& value);

    // Reads the drives (and, as the service's start, reports the service ready).
    void Init() override;
    void GoToRoot();
    void Clear();
    void RefreshFiles(bool root, bool ignoredFolder);
    void OnBackButtonPressed();
    void OnForwardButtonPressed();
    void OnUpButtonPressed();
    std::string GetInitialPath(const std::string& initialPath);
    const std::vector<FileData>* GetCurrentFileOrFolder() const;
    static void SetExcludedExtensions(const std::vector<std::string>& list);
    static std::string GetPathWithoutTrailingDirectorySeparator(const std::string& path);
    static bool IsDirectoryEmpty(const std::string& path);
    static bool HasFilterFiles(const std::string& folder);

    void GetAllFiles(bool clear);
    engine::Task GetFiles(std::string path);
    void StopSearchFiles();
    bool IsSearching() const { return isSearching; }
    // True while a search still has folders to look at (isSearching stays set after that).
    bool SearchRunning() const;
    const SearchProgress& Progress() const { return progress; }

    Permission CheckPermission();
    Permission RequestPermission();
    void OpenPermissionSettings();

    void OnDestroy() override;

private:
    void OnFilesChanged(const std::vector<FileData>& list);
    // True when this frame's share of the search is used up (the caller waits a frame).
    bool SearchShareUsed();
    void AddFound(const std::filesystem::path& file);

    std::vector<engine::TaskHandle> searchTasks;
    SearchProgress progress;
    int shareFrame = -1;
    int shareUsed = 0;
};
