/*
 * Turns a dropped path into the same import call a tapped file card makes. Update reads the popup
 * state once per frame, first settles a path left waiting by an earlier drop, then looks at new
 * drops. A drop at the menu is parked in `waiting` while the card opens the browser.
 */
#include "screens/filebrowser/FileDropImport.h"

#include <filesystem>

#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "localsongs/OpenFileBrowser.h"

void FileDropImport::Update() {
    PopupStateAsset* popup = context.popupState;
    if (popup == nullptr) return;
    const PopupState shown = popup->Value();
    if (!waiting.empty()) {
        // The card's flow ends in the browser, or elsewhere (no video, the shop): then the drop is over.
        if (shown == PopupState::FileBrowser)
            Import(std::exchange(waiting, {}));
        else if (shown != PopupState::Waiting && shown != PopupState::Permission && shown != PopupState::None)
            waiting.clear();
    }
    for (const std::string& path : engine::Input::filesDropped()) {
        if (shown == PopupState::FileBrowser) {
            Import(path);
        } else if (shown == PopupState::None && card != nullptr && gameState != nullptr &&
                   gameState->Value() == GameState::Menu) {
            waiting = path;
            card->OnOpenFileBrowser();
        } else {
            engine::Log::Info("A file dropped now is not imported: " + path);
        }
        return; // one import at a time
    }
}

void FileDropImport::Import(const std::string& path) {
    LocalSongImport::OpenFile(
        FileData{std::filesystem::path(path).filename().string(), path, FileData::Type::FILE}, context);
}
