/*
 * Connects the file browser singleton to the popup's list, labels and looks. Enabling the popup
 * picks a folder, the browser's results arrive through the list asset in OnListChanged, and that
 * redraws the cards and the path. The search button toggles between starting and stopping a
 * search, while Update polls its progress each frame.
 */
#include "screens/filebrowser/UI_FileBrowser.h"

#include "assets/BoolAsset.h"
#include "engine/Prefs.h"
#include "engine/VisualState.h"
#include "engine/ui/Label.h"
#include "localsongs/ListFileAsset.h"
#include "localsongs/Ruvo_FileBrowser.h"
#include "screens/filebrowser/ListFileView.h"

namespace {
Ruvo_FileBrowser* Browser() {
    return Ruvo_FileBrowser::Instance();
}
} // namespace

void UI_FileBrowser::Look(engine::VisualState* visual, int index) {
    if (visual != nullptr) visual->SetState(index);
}

void UI_FileBrowser::Awake() {
    if (Ruvo_FileBrowser* browser = Browser()) {
        browser->Clear();
        browser->Init();
    }
}

void UI_FileBrowser::OnEnable() {
    // Listening starts before the browser is given a folder, so the list change that follows is
    // not missed.
    if (listFileAsset != nullptr) listFileAsset->AddListener(this, &UI_FileBrowser::OnListChanged);
    Look(state, 3);
    Look(contentState, 2);
    Look(searchBtnVS, 0);
    if (enbaleAutoSearch != nullptr) enbaleAutoSearch->Value(false);
    Ruvo_FileBrowser* browser = Browser();
    if (browser == nullptr) return;
    // Without a remembered folder the browser opens at its root; otherwise GetInitialPath turns
    // the stored path into the one to open.
    const std::string last = engine::Prefs::GetString(Ruvo_FileBrowser::LAST_BROWSING_PATH);
    if (last.empty()) {
        browser->GoToRoot();
    } else {
        browser->Clear();
        browser->CurrentPath(browser->GetInitialPath(last));
    }
}

// Closing the popup also ends a search, which would otherwise go on without a listener here.
void UI_FileBrowser::OnDisable() {
    if (listFileAsset != nullptr) listFileAsset->RemoveListener(this, &UI_FileBrowser::OnListChanged);
    if (Ruvo_FileBrowser* browser = Browser()) browser->StopSearchFiles();
}

void UI_FileBrowser::OnListChanged(const std::vector<FileData>& list) {
    Ruvo_FileBrowser* browser = Browser();
    const bool searching = browser != nullptr && browser->IsSearching();
    // An empty list during a search means nothing is found yet, so the look changes but the cards
    // stay untouched.
    if (list.empty()) {
        if (searching) Look(state, 1);
        return;
    }
    if (searching) Look(state, 0);
    if (listFileView != nullptr) listFileView->Reset();
    if (currentPath != nullptr) currentPath->text(Ruvo_FileBrowser::CurrentPath());
}

void UI_FileBrowser::OnBack() {
    if (Ruvo_FileBrowser* browser = Browser()) browser->OnUpButtonPressed();
}

void UI_FileBrowser::OnRefresh() {
    Ruvo_FileBrowser* browser = Browser();
    if (browser == nullptr) return;
    // The same button stops a search in progress; the flag and both looks are put back before the
    // browser is told to stop.
    if (browser->IsSearching()) {
        Look(searchBtnVS, 0);
        Look(contentState, 0);
        if (enbaleAutoSearch != nullptr) enbaleAutoSearch->Value(false);
        browser->StopSearchFiles();
        return;
    }
    if (enbaleAutoSearch != nullptr) enbaleAutoSearch->Value(true);
    Look(searchBtnVS, 1);
    Look(contentState, 1);
    browser->GetAllFiles(true);
}

void UI_FileBrowser::Update() {
    Ruvo_FileBrowser* browser = Browser();
    if (searchProgress == nullptr || browser == nullptr) return;
    if (!browser->IsSearching()) {
        searchProgress->text("");
        return;
    }
    const Ruvo_FileBrowser::SearchProgress& progress = browser->Progress();
    const std::string counts = std::to_string(progress.foldersScanned) + " folders, " +
                               std::to_string(progress.filesFound) + " songs";
    // IsSearching can still hold after SearchRunning has turned false, and the final counts then
    // stay visible, as in "Search done: 12 folders, 3 songs".
    searchProgress->text(browser->SearchRunning() ? "Searching " + progress.currentFolder + ": " + counts
                                                  : "Search done: " + counts);
}
