#pragma once
// The screen manager: shows the screen of the current game state (a look of its visual state
// named after the state: "Menu", "LoadSong", "Play", ...) and the popup of the current popup
// state, scaling popups in and out; on the very first launch it starts the first catalog song at
// once; and it moves a running game to the hold state when the app loses the focus or goes to
// the background (the window reports that through engine::Application; the hold screen's touch
// resumes).
//   auto* manager = root->AddComponent<UI_Manager>();
//   manager->vs = screens;                               // one look per game state
//   manager->popup.push_back({PopupState::Message, box, &box->transform()});
//   manager->journal = &journal;                         // optional: what was shown, in order
#include <string>
#include <vector>

#include "assets/GameState.h"
#include "assets/PopupState.h"
#include "engine/Component.h"
#include "screens/Popup.h"

class BoolAsset;
class GameStateAsset;
class ListSongCardAsset;
class PlayerDataAsset;
class PopupStateAsset;
class SongCardAsset;
struct ScreenJournal;
namespace engine {
class GameObject;
class VisualState;
} // namespace engine

class UI_Manager : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    engine::VisualState* vs = nullptr;
    PopupStateAsset* popupState = nullptr;
    std::vector<Popup> popup;
    PlayerDataAsset* playerData = nullptr;
    float ShowPopupTime = 0.3f;
    float HidePopupTime = 0.15f;
    BoolAsset* willCheckTutorial = nullptr;
    BoolAsset* isAutoPlay = nullptr;
    BoolAsset* isTouch = nullptr;
    ListSongCardAsset* listSong = nullptr;
    SongCardAsset* curSong = nullptr;

    // Optional: told every state entered, popup opened and screen or popup object shown.
    ScreenJournal* journal = nullptr;
    // When set and the music player does not exist yet, the scene was opened on its own: this
    // start-up scene is loaded in its place and the manager does nothing.
    std::string startupScene;

    // Fills every reference left empty from the asset catalogue.
    void WireFromCatalogue();

    void RefreshUI(GameState newState);
    void PopupStateChanged(PopupState newState);
    // A running game (state Play) moves to the hold state; any other state is left alone.
    void HoldRunningGame();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    void OnTouch(bool touching);
    void ShowScreen(GameState newState);
    void JournalView(const engine::GameObject& screen);
    void JournalParts(const engine::GameObject& parent);
    void Show(Popup& entry);
    void Hide(Popup& entry);
    void EnterTutorialOnFirstLaunch();

    bool standIn = false;
    bool listeningToTouch = false;
};
