/*
 * Tells the player which song must be finished before a locked one opens.
 * SongCard::ShowExplainPopup writes that song's title to a shared string asset and then sets the
 * popup state; the popup copies the title into its label when it is enabled. The OK button and the
 * back key both end in Close.
 */
#include "screens/songlist/PopupUnlockSong.h"

#include "assets/AssetRegistry.h"
#include "assets/PopupStateAsset.h"
#include "assets/StringAsset.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "screens/BackButtonHelper.h"
#include "screens/UI_Manager.h"
#include "screens/UiParts.h"

void PopupUnlockSong::Awake() {
    if (songSelected == nullptr) songSelected = AssetRegistry::Get<StringAsset>("song.need.unlock");
    if (popupState == nullptr) popupState = AssetRegistry::Get<PopupStateAsset>("popup.state");
}

// The title is read once per enable and not watched, so it must be written before the popup opens.
void PopupUnlockSong::OnEnable() {
    if (songName != nullptr && songSelected != nullptr) songName->text(songSelected->Value());
}

// Only the shared state changes here; the popup does not deactivate its own object.
void PopupUnlockSong::Close() {
    if (popupState != nullptr) popupState->Value(PopupState::None);
}

PopupUnlockSong* BuildUnlockSongPopup(engine::GameObject* popupCanvas, UI_Manager& manager) {
    screens::PopupFrame frame = screens::MakePopupFrame(popupCanvas, "PopupUnlockSong", {900.0f, 700.0f});
    auto* popup = frame.root->AddComponent<PopupUnlockSong>();
    screens::Text(frame.panel, "Title", "Locked song", 64.0f, {0.0f, 250.0f}, {800.0f, 90.0f});
    screens::Text(frame.panel, "Explain", "Earn two stars on", 48.0f, {0.0f, 120.0f}, {800.0f, 70.0f});
    popup->songName = screens::Text(frame.panel, "SongName", "", 56.0f, {0.0f, 20.0f}, {800.0f, 80.0f});
    screens::Text(frame.panel, "Then", "to open this one.", 48.0f, {0.0f, -80.0f}, {800.0f, 70.0f});
    engine::Button* ok =
        screens::MakeButton(frame.panel, "UnlockSongOk", "OK", {0.0f, -240.0f}, {400.0f, 130.0f});
    ok->onClick.Add(popup, &PopupUnlockSong::Close);
    // Ties the frame's root and tween to the UnlockSong state that SongCard sets.
    manager.popup.push_back({PopupState::UnlockSong, frame.root, frame.tween});
    auto* back = frame.root->AddComponent<BackButtonHelper>();
    back->type = UI_Type::Popup;
    back->action.Add(popup, &PopupUnlockSong::Close);
    return popup;
}
