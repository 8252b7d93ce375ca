#pragma once
// A plain menu: one button per catalog song ("Song1", "Song2", ... in catalog order) that picks
// it through the catalog (PlaySong), and the back key asking before quitting (ExitGame). The
// buttons are made again whenever the screen shows and the catalog has changed size.
//   UI_SongList* menu = BuildSongListScreen(canvas);   // inactive, named "UI_SongList"
#include <cstdint>
#include <string>

#include "engine/Component.h"

class ListSongCardAsset;
class PopupStateAsset;
namespace engine {
class GameObject;
}

class UI_SongList : public engine::Component {
public:
    ListSongCardAsset* listSong = nullptr;
    PopupStateAsset* popupState = nullptr;
    // Where the buttons go.
    engine::GameObject* content = nullptr;

    // The name of the button of catalog entry `index` (from 0): "Song1" for the first.
    static std::string ButtonName(int32_t index) { return "Song" + std::to_string(index + 1); }

    void Awake() override;
    void OnEnable() override;
    void AskToQuit();

private:
    void Rebuild();
    int32_t built = -1;
};

UI_SongList* BuildSongListScreen(engine::GameObject* canvas);
