/*
 * Lists folders for the player to walk through, and searches the drives for music over many
 * frames. Both publish through listFileAsset: browsing replaces its list with what RefreshFiles
 * kept, the search appends file by file. Drives, filters, the current folder and the path history
 * live in one static BrowserState. CurrentPath is the way into a folder; back, forward and up end
 * there, except up from a root. GetAllFiles starts a GetFiles task for each start folder and
 * StopSearchFiles ends them. Drives, folder opening and permission go through a replaceable
 * helper.
 */
#include "localsongs/Ruvo_FileBrowser.h"

#include <algorithm>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "localsongs/DesktopFileBrowserHelper.h"
#include "localsongs/ListFileAsset.h"

namespace fs = std::filesystem;

namespace {

// Created on the first call, so it is ready for code that runs during static initialization too.
Ruvo_FileBrowser::BrowserState& StateSlot() {
    static Ruvo_FileBrowser::BrowserState state;
    return state;
}
// The reset assigns a fresh state, which drops the installed helper, the filters and the path
// history together.
engine::ResetHook resetBrowser([] { StateSlot() = {}; });

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The dot is kept: "Song.MP3" gives ".mp3", a name without an extension gives an empty string.
// Filters match only when stored in this form.
std::string Extension(const fs::path& path) {
    return Lower(path.extension().string());
}

// An empty filter set lets every extension through.
bool Filtered(const Ruvo_FileBrowser::BrowserState& state, const std::string& extension) {
    return state.filters.empty() || state.filters.contains(extension);
}

// The desktop's counterpart of the system attribute: sockets, pipes and device files.
bool IsSystemEntry(const fs::directory_entry& entry, std::error_code& error) {
    // The status follows links, so a link to a folder counts as a folder. An error is left to the
    // caller, which passes the entry over as well.
    const fs::file_status status = entry.status(error);
    return !error && !fs::is_directory(status) && !fs::is_regular_file(status);
}

// The path a folder or file is known by, whatever links lead to it; the path itself when it
// cannot be resolved.
std::string Canonical(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? path.string() : resolved.string();
}

// Names such as com.example.cache (two dots with only letters, digits or underscores between
// them): app data, never music.
bool IsPackageLikeName(const std::string& name) {
    // Looks at the text between neighbouring dots: "com.example.cache" has "example" and matches,
    // "song.mp3" has one dot and does not, "a.b c.mp3" fails on the space. Bytes from 0x80 up
    // count as letters, so accented UTF-8 names are treated alike.
    size_t dot = name.find('.');
    while (dot != std::string::npos) {
        const size_t next = name.find('.', dot + 1);
        if (next == std::string::npos) return false;
        const bool word =
            std::all_of(name.begin() + std::ptrdiff_t(dot) + 1, name.begin() + std::ptrdiff_t(next),
                        [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; });
        if (word) return true;
        dot = next;
    }
    return false;
}

// The entries of a folder, sorted by name; an unreadable folder gives what could be read.
std::vector<fs::directory_entry> ReadFolder(const std::string& folder, std::error_code& error) {
    std::vector<fs::directory_entry> entries;
    fs::directory_iterator it = Ruvo_FileBrowser::Helper().OpenFolder(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(*it);
    // The directory iterator promises no order. The comparison is case-sensitive: "Zoo" comes
    // before "abba".
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

void LogUnreadable(const std::string& folder, const std::error_code& error) {
    engine::Log::Warning("Cannot read folder " + folder + ": " + error.message());
}

} // namespace

Ruvo_FileBrowser::BrowserState& Ruvo_FileBrowser::State() {
    return StateSlot();
}

void Ruvo_FileBrowser::UseHelper(std::shared_ptr<IFileBrowserHelper> helper) {
    State().helper = std::move(helper);
}

IFileBrowserHelper& Ruvo_FileBrowser::Helper() {
    // Made on first use, so a helper given to UseHelper earlier is kept, and passing null there
    // brings the desktop one back.
    if (!State().helper) State().helper = std::make_shared<DesktopFileBrowserHelper>();
    return *State().helper;
}

void Ruvo_FileBrowser::WireFromCatalogue() {
    listFileAsset = AssetRegistry::Get<ListFileAsset>("localsong.files");
    enbaleAutoSearch = AssetRegistry::Get<BoolAsset>("localsong.auto.search");
}

void Ruvo_FileBrowser::OnDestroy() {
    // The search tasks work on this object's members, so they are stopped before the service goes.
    StopSearchFiles();
    Ruvo_ServiceT::OnDestroy();
}

// ---- Drives and the shown list ---------------------------------------------------------------

void Ruvo_FileBrowser::Init() {
    BrowserState& state = State();
    state.DEFAULT_PATH = Helper().DocumentsFolder();
    state.rootDirectory.clear();
    state.rootPaths.clear();
    // Counts the non-empty drives for their names: "/a", "/b" and "/c" become "Primary Drive",
    // "External Drive" and "External Drive 2".
    int number = 0;
    for (const std::string& drive : Helper().GetExternalDrives()) {
        if (drive.empty()) continue;
        ++number;
        std::string name = number == 1   ? "Primary Drive"
                           : number == 2 ? "External Drive"
                                         : "External Drive " + std::to_string(number - 1);
        // The first drive takes the place of the documents folder, which stays the default when no
        // drive is reported.
        if (number == 1) state.DEFAULT_PATH = drive;
        if (std::find(state.rootPaths.begin(), state.rootPaths.end(), drive) != state.rootPaths.end())
            continue;
        state.rootPaths.push_back(drive);
        state.rootDirectory.push_back(FileData{std::move(name), drive, FileData::Type::FOLDER});
    }
    Internal_SetReady(true);
}

void Ruvo_FileBrowser::GoToRoot() {
    if (State().rootDirectory.empty()) Init();
    OnFilesChanged(State().rootDirectory);
}

void Ruvo_FileBrowser::Clear() {
    if (listFileAsset == nullptr) return;
    // Emptied in place, because OnFilesChanged ignores an empty list.
    listFileAsset->Stored().clear();
    listFileAsset->CountItems();
    listFileAsset->TriggerChange();
}

void Ruvo_FileBrowser::OnFilesChanged(const std::vector<FileData>& list) {
    // An empty list is not published: the asset keeps the list it had.
    if (list.empty() || listFileAsset == nullptr) return;
    listFileAsset->Value(list);
    listFileAsset->TriggerChange();
}

// ---- Browsing --------------------------------------------------------------------------------

std::string Ruvo_FileBrowser::GetPathWithoutTrailingDirectorySeparator(const std::string& path) {
    if (path.empty()) return {};
    // The separator of a root such as "/" is the whole path and must stay, while "/music/" becomes
    // "/music".
    if (fs::path(path).relative_path().empty()) return path; // a root
    if (path.back() == '/' || path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

void Ruvo_FileBrowser::CurrentPath(const std::string& value) {
    BrowserState& state = State();
    // The trimmed copy serves the blank test alone; the folder is opened under the value as given,
    // since names may hold spaces.
    std::string trimmed = value;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    if (GetPathWithoutTrailingDirectorySeparator(trimmed).empty()) return;
    // The same folder again changes neither the path nor the history, but its list is still read
    // anew below.
    if (value != state.m_currentPath) {
        std::error_code error;
        if (!fs::is_directory(value, error)) return;
        state.m_currentPath = value;
        if (enbaleAutoSearch == nullptr || !enbaleAutoSearch->Value()) {
            engine::Prefs::SetString(LAST_BROWSING_PATH, value);
        }
        // Back and forward move the index before they call, so the value already stands at that
        // place and the history is left alone.
        const bool steppedHere = state.currentPathIndex != -1 &&
                                 size_t(state.currentPathIndex) < state.pathsFollowed.size() &&
                                 state.pathsFollowed[size_t(state.currentPathIndex)] == value;
        if (!steppedHere) {
            // A new folder cuts off the forward part. With A, B, C followed and the index back on
            // B (1), opening D raises the index to 2, shrinks the list to A, B and appends D.
            ++state.currentPathIndex;
            if (size_t(state.currentPathIndex) < state.pathsFollowed.size()) {
                state.pathsFollowed.resize(size_t(state.currentPathIndex));
            }
            state.pathsFollowed.push_back(value);
        }
    }
    // With the automatic search on, the list holds files without folders.
    RefreshFiles(false, enbaleAutoSearch != nullptr && enbaleAutoSearch->Value());
}

void Ruvo_FileBrowser::OnBackButtonPressed() {
    BrowserState& state = State();
    // Index 0 is the oldest folder and -1 means none has been opened, so neither has a step back.
    if (state.currentPathIndex <= 0) return;
    --state.currentPathIndex;
    CurrentPath(state.pathsFollowed[size_t(state.currentPathIndex)]);
}

void Ruvo_FileBrowser::OnForwardButtonPressed() {
    BrowserState& state = State();
    if (state.currentPathIndex + 1 >= int(state.pathsFollowed.size())) return;
    ++state.currentPathIndex;
    CurrentPath(state.pathsFollowed[size_t(state.currentPathIndex)]);
}

void Ruvo_FileBrowser::OnUpButtonPressed() {
    BrowserState& state = State();
    if (state.m_currentPath.empty()) return;
    const std::string current = GetPathWithoutTrailingDirectorySeparator(state.m_currentPath);
    if (std::find(state.rootPaths.begin(), state.rootPaths.end(), current) != state.rootPaths.end() ||
        fs::path(current).relative_path().empty()) {
        // Above a root comes the list of drives. With no current folder, a second step up does
        // nothing and entering the same drive again counts as a change.
        state.m_currentPath.clear();
        OnFilesChanged(state.rootDirectory);
        return;
    }
    CurrentPath(fs::path(current).parent_path().string());
}

std::string Ruvo_FileBrowser::GetInitialPath(const std::string& initialPath) {
    BrowserState& state = State();
    std::error_code error;
    std::string chosen = initialPath;
    if (chosen.empty() || !fs::is_directory(chosen, error))
        chosen = state.m_currentPath.empty() ? state.DEFAULT_PATH : state.m_currentPath;
    // Cleared so that CurrentPath, given the returned folder, takes it as a change even when it
    // was the last one shown.
    state.m_currentPath.clear();
    return chosen;
}

const std::vector<FileData>* Ruvo_FileBrowser::GetCurrentFileOrFolder() const {
    // The pointer leads into the shared list, which RefreshFiles clears and refills, so its
    // contents last only until the next refresh.
    return State().fileData.empty() ? nullptr : &State().fileData;
}

void Ruvo_FileBrowser::SetExcludedExtensions(const std::vector<std::string>& list) {
    State().excludedExtensionsSet.clear();
    for (const std::string& extension : list)
        State().excludedExtensionsSet.insert(Lower(extension));
}

bool Ruvo_FileBrowser::IsDirectoryEmpty(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it = Helper().OpenFolder(path, error);
    // A folder that cannot be read shows nothing: it is passed over like an empty one.
    if (error) LogUnreadable(path, error);
    return error || it == fs::directory_iterator();
}

bool Ruvo_FileBrowser::HasFilterFiles(const std::string& folder) {
    std::error_code error;
    fs::directory_iterator it = Helper().OpenFolder(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code entryError;
        // A subfolder is enough, whatever it holds: looking deeper would walk a whole tree for one
        // line of the list.
        if (it->is_directory(entryError)) return true;
        if (!entryError && it->is_regular_file(entryError) && Filtered(State(), Extension(it->path())))
            return true;
    }
    return false;
}

void Ruvo_FileBrowser::RefreshFiles(bool root, bool ignoredFolder) {
    // The root case only reads the drives again; GoToRoot is what publishes them.
    if (root) {
        Init();
        return;
    }
    BrowserState& state = State();
    state.allItems.clear();
    state.fileData.clear();
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    if (!state.m_currentPath.empty() && fs::is_directory(state.m_currentPath, error)) {
        entries = ReadFolder(state.m_currentPath, error);
        if (error) LogUnreadable(state.m_currentPath, error);
    }
    for (const fs::directory_entry& entry : entries) {
        std::error_code entryError;
        const std::string path = entry.path().string();
        FileData item{entry.path().filename().string(), path, FileData::Type::FOLDER};
        // Added ahead of the tests below, so allItems also has the entries that fileData leaves
        // out.
        state.allItems.push_back(item);
        // A link that leads nowhere ends here too: its status is an error or neither a folder nor
        // a regular file.
        if (IsSystemEntry(entry, entryError) || entryError) continue;
        if (entry.is_directory(entryError)) {
            if (!ignoredFolder && !IsDirectoryEmpty(path) && HasFilterFiles(path))
                state.fileData.push_back(item);
            continue;
        }
        const std::string extension = Extension(entry.path());
        if (state.excludedExtensionsSet.contains(extension) || !Filtered(state, extension)) continue;
        item.fileType = FileData::Type::FILE;
        state.fileData.push_back(item);
    }
    OnFilesChanged(state.fileData);
}

// ---- Search ----------------------------------------------------------------------------------

void Ruvo_FileBrowser::GetAllFiles(bool clear) {
    // While the flag is set, another call changes nothing; StopSearchFiles clears it.
    if (isSearching) return;
    isSearching = true;
    if (clear) {
        // The list and the visited paths are emptied together: a file still marked as visited
        // would not be added to the new list.
        Clear();
        searchedPaths.clear();
    }
    for (engine::TaskHandle task : searchTasks)
        StopTask(task);
    searchTasks.clear();
    progress = {};
    BrowserState& state = State();
    if (state.rootPaths.empty()) Init();
    // Built once and then reused. The usual folders come before the drives: root "/a" with the
    // general path "Music" gives "/a/Music", then "/a".
    if (toSearchPaths.empty()) {
        for (const std::string& root : state.rootPaths)
            for (const std::string& general : state.generalPaths)
                toSearchPaths.push_back(root + "/" + general);
        for (const std::string& root : state.rootPaths)
            if (std::find(toSearchPaths.begin(), toSearchPaths.end(), root) == toSearchPaths.end())
                toSearchPaths.push_back(root);
    }
    // Every start folder counts as visited before any is searched: a link from one to another
    // (or a drive holding its Music folder) leads to a folder that has a search of its own.
    for (const std::string& path : toSearchPaths)
        searchedPaths.insert(Canonical(GetPathWithoutTrailingDirectorySeparator(path)));
    for (const std::string& path : toSearchPaths)
        searchTasks.push_back(StartTask(GetFiles(path)));
}

void Ruvo_FileBrowser::StopSearchFiles() {
    // Besides stopping the tasks, the cleared flag makes GetFiles return at its next check.
    isSearching = false;
    for (engine::TaskHandle task : searchTasks)
        StopTask(task);
    searchTasks.clear();
}

bool Ruvo_FileBrowser::SearchRunning() const {
    // Asks the task runner, because isSearching tells that a search was started, not that a task
    // is still at work.
    return std::any_of(searchTasks.begin(), searchTasks.end(),
                       [](engine::TaskHandle task) { return engine::TaskRunner::IsRunning(task); });
}

// All search tasks draw on one count per frame, so more start folders do not mean more entries per
// frame. With a limit of N, the call N + 1 in a frame is the first to return true.
bool Ruvo_FileBrowser::SearchShareUsed() {
    const int frame = engine::Time::frameCount();
    if (frame != shareFrame) {
        shareFrame = frame;
        shareUsed = 0;
    }
    return ++shareUsed > kSearchEntriesPerFrame;
}

// Listeners are told last, when the file is in the list and the items are counted. Without an
// asset the file still counts in the progress.
void Ruvo_FileBrowser::AddFound(const fs::path& file) {
    if (listFileAsset != nullptr) {
        listFileAsset->Stored().push_back(
            FileData{file.filename().string(), file.string(), FileData::Type::FILE});
        listFileAsset->CountItems();
        listFileAsset->TriggerChange();
    }
    ++progress.filesFound;
}

// The path is taken by value because the coroutine goes on after the caller's string may be gone.
// Subfolders are awaited one at a time, so each start folder is walked depth first.
engine::Task Ruvo_FileBrowser::GetFiles(std::string path) {
    if (!isSearching || path.empty()) co_return;
    path = GetPathWithoutTrailingDirectorySeparator(path);
    std::error_code error;
    if (!fs::is_directory(path, error)) co_return;
    ++progress.foldersScanned;
    progress.currentFolder = path;
    fs::directory_iterator it = Helper().OpenFolder(path, error);
    if (error) LogUnreadable(path, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (SearchShareUsed()) {
            co_await engine::WaitFrame();
            // Other tasks may have written their own folder here during the wait.
            progress.currentFolder = path;
        }
        // The search may have been stopped during a wait here or in a subfolder.
        if (!isSearching) co_return;
        const fs::directory_entry entry = *it;
        const std::string name = entry.path().filename().string();
        const std::string full = entry.path().string();
        std::error_code entryError;
        if (IsSystemEntry(entry, entryError) || entryError) continue;
        if (entry.is_directory(entryError)) {
            // The .app test looks at the full path, not just the last name. IsDirectoryEmpty goes
            // before HasFilterFiles: it logs a folder that cannot be read, and the second look is
            // then skipped.
            if (full.find(".app") != std::string::npos || name.starts_with(".") || IsDirectoryEmpty(full) ||
                !HasFilterFiles(full))
                continue;
            if (IsPackageLikeName(name)) {
                co_await engine::WaitFrame();
                continue;
            }
            // The folder is marked before it is entered, so a link back to a parent ends the
            // descent: "/a/b/loop" leading to "/a" resolves to a path already in the set.
            if (searchedPaths.insert(Canonical(full)).second) {
                co_await GetFiles(full);
                progress.currentFolder = path;
            }
            continue;
        }
        const std::string extension = Extension(entry.path());
        if (State().excludedExtensionsSet.contains(extension) || !Filtered(State(), extension)) continue;
        const std::uintmax_t size = entry.file_size(entryError);
        // A file whose size cannot be read is passed over like one below the minimum.
        if (entryError || size < kSearchMinBytes) continue;
        // The resolved path keeps a file reached through several links to one entry in the list.
        if (!searchedPaths.insert(Canonical(full)).second) continue;
        AddFound(entry.path());
        // After each find the task gives up the frame, so it adds at most one file per frame.
        co_await engine::WaitFrame();
    }
    if (error) LogUnreadable(path, error);
}

// ---- Permission ------------------------------------------------------------------------------

Ruvo_FileBrowser::Permission Ruvo_FileBrowser::CheckPermission() {
    const int answer = Helper().CheckPermission();
    // Other answers are cast straight to Permission, so the helper's constants and the enum have
    // to keep the same values.
    if (answer != IFileBrowserHelper::kDenied) return static_cast<Permission>(answer);
    // A denial from the helper can also mean that the player was never asked. With no stored
    // answer it becomes ShouldAsk; once RequestPermission has stored a real answer, it becomes
    // Denied.
    return engine::Prefs::GetInt(PERMISSION_KEY, IFileBrowserHelper::kShouldAsk) ==
                   IFileBrowserHelper::kShouldAsk
               ? Permission::ShouldAsk
               : Permission::Denied;
}

Ruvo_FileBrowser::Permission Ruvo_FileBrowser::RequestPermission() {
    const int answer =
        Helper().RequestPermission(engine::Prefs::GetInt(PERMISSION_KEY, IFileBrowserHelper::kShouldAsk));
    // ShouldAsk is not stored, as it is no decision by the player, and an unchanged answer needs
    // no write. CheckPermission reads the stored value later.
    if (answer != IFileBrowserHelper::kShouldAsk && answer != engine::Prefs::GetInt(PERMISSION_KEY, -1)) {
        engine::Prefs::SetInt(PERMISSION_KEY, answer);
        engine::Prefs::Save();
    }
    return static_cast<Permission>(answer);
}

void Ruvo_FileBrowser::OpenPermissionSettings() {
    std::string error;
    if (!Helper().OpenPermissionSettings(error)) engine::Log::Warning("OpenPermissionSettings: " + error);
}
