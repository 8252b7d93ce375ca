/*
 * Drives the import card and the file import by stepping the engine and watching the popup and
 * game state. Run opens the card, answers the permission question, waits for the browser popup,
 * then starts OpenFile and waits for loading or a message. Each early return leaves the reason in
 * `why`.
 */
#include "localsongs/HeadlessImport.h"

#include <filesystem>

#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "engine/Engine.h"
#include "localsongs/OpenFileBrowser.h"

HeadlessImportResult HeadlessImport::Run(const std::string& file, OpenFileBrowser& card,
                                         LocalSongImport::Context context, int maxFrames) {
    HeadlessImportResult result;
    PopupStateAsset* popup = context.popupState;
    GameStateAsset* state = card.gameState;
    if (popup == nullptr || state == nullptr) {
        result.why = "the game has no popup or game state";
        return result;
    }
    // The condition is tested before a frame is run, so one already met costs nothing. Both waits
    // draw on the same frame budget.
    auto step = [&](const std::function<bool()>& until) {
        while (!until() && result.frames < maxFrames) {
            engine::Engine::Step();
            ++result.frames;
        }
        return until();
    };
    std::string told;
    // Copied out first, since the wrapper replaces showMessage and would otherwise call itself.
    auto show = context.showMessage;
    context.showMessage = [&told, show](const std::string& text) {
        told = text;
        if (show) show(text);
    };

    card.OnOpenFileBrowser();
    if (popup->Value() == PopupState::Permission) card.RequestPermission();
    if (popup->Value() == PopupState::PermissionRemind) {
        result.why = "the game may not read the storage";
        return result;
    }
    if (state->Value() == GameState::Shop) {
        result.why = "not enough diamonds for an import";
        return result;
    }
    // A rewarded video plays to its end and opens the browser (or there was none to show).
    step([&] { return popup->Value() != PopupState::Waiting && popup->Value() != PopupState::None; });
    // Also reached when the frames ran out with the popup still at Waiting or None.
    if (popup->Value() != PopupState::FileBrowser) {
        result.why = "no video to watch for an import";
        return result;
    }
    const std::filesystem::path path(file);
    // The context is copied here, so the message wrapper must already be in place.
    LocalSongImport::OpenFile(FileData{path.filename().string(), path.string(), FileData::Type::FILE},
                              context);
    // OpenFile only starts a task, which waits before it works; these frames carry it on.
    step([&] { return state->Value() == GameState::LoadSong || !told.empty(); });
    result.imported = state->Value() == GameState::LoadSong;
    if (!result.imported) result.why = told.empty() ? "the import did not end in time" : told;
    return result;
}
