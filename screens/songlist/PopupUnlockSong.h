#pragma once
// The explanation of a Star song (popup state UnlockSong): names the song to finish first.
#include "engine/Component.h"

class PopupStateAsset;
class UI_Manager;
class StringAsset;
namespace engine {
class GameObject;
class Label;
} // namespace engine

class PopupUnlockSong : public engine::Component {
public:
    engine::Label* songName = nullptr;
    StringAsset* songSelected = nullptr;
    PopupStateAsset* popupState = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Close();
};

// The popup under the popup canvas, inactive, named "PopupUnlockSong", registered with the screen
// manager for popup state UnlockSong; "UnlockSongOk" and the back key close it.
PopupUnlockSong* BuildUnlockSongPopup(engine::GameObject* popupCanvas, UI_Manager& manager);
