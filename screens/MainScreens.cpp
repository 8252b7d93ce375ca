/*
 * Builds the main scene's canvases, manager, screens and popups under one root, and records beside
 * each screen the game states in which it shows. Finish turns those records into the looks of the
 * visual state that the manager also holds. The build order follows the needs of the parts: the
 * manager comes before the popups that register with it, and the home screen before the import
 * card that sits in its footer.
 */
#include "screens/MainScreens.h"

#include <algorithm>

#include "assets/Fields.h"
#include "engine/GameObject.h"
#include "engine/VisualState.h"
#include "screens/BackButtonMono.h"
#include "screens/LoadingScreenBuilder.h"
#include "screens/PopupBuilders.h"
#include "screens/TouchLayers.h"
#include "screens/UI_LoadingSong.h"
#include "screens/UI_Manager.h"
#include "screens/UiParts.h"
#include "screens/filebrowser/FileBrowserBuilder.h"
#include "screens/home/BackgroundMusic.h"
#include "screens/home/SettingsControls.h"
#include "screens/home/UI_Home.h"
#include "screens/shop/UI_Shop.h"
#include "screens/songlist/PopupUnlockSong.h"

// Only records the pair; no look changes until Finish. Give a screen all its states in one call:
// with two entries, one state could have it in both the show and the hide list.
void MainScreens::ShowIn(engine::GameObject* screen, std::initializer_list<GameState> states) {
    screens.emplace_back(screen, std::vector<GameState>(states));
}

void MainScreens::Finish() {
    // Walks the enum's whole name table, so a state that no screen asked for still gets a look,
    // one that hides every recorded screen.
    for (const auto& [name, state] : EnumNames<GameState>::members) {
        std::vector<engine::GameObject*> show, hide;
        for (const auto& [screen, states] : screens) {
            const bool shown = std::find(states.begin(), states.end(), state) != states.end();
            (shown ? show : hide).push_back(screen);
        }
        looks->AddState(std::string(name), show, hide);
    }
}

MainScreens BuildMainScreens(engine::GameObject* root, ScreenJournal* journal) {
    MainScreens built;
    root->AddComponent<BackButtonMono>();
    built.screenCanvas = engine::GameObject::Create("Screens", root);
    screens::AddScreenCanvas(built.screenCanvas, 20);
    built.looks = built.screenCanvas->AddComponent<engine::VisualState>();
    built.popupCanvas = engine::GameObject::Create("Popups", root);
    screens::AddScreenCanvas(built.popupCanvas, 40);

    built.manager = root->AddComponent<UI_Manager>();
    built.manager->vs = built.looks;
    built.manager->journal = journal;
    // Goes before the other popup builders, since it wires the manager from the catalogue when its
    // state or popupState is missing.
    BuildPopups(built.popupCanvas, *built.manager);

    BuildUnlockSongPopup(built.popupCanvas, *built.manager);
    built.home = BuildHomeScreen(built.screenCanvas);
    built.music = root->AddComponent<BackgroundMusic>();
    built.home->UseMusic(built.music);
    built.shop = BuildShopScreen(built.screenCanvas);
    built.ShowIn(&built.shop->gameObject(), {GameState::Shop});
    BuildSettingsControls(*built.manager);
    built.ShowIn(&built.home->gameObject(), {GameState::Menu});
    // The player's own songs: the import card at the foot of the home screen, the browser and its
    // permission popups.
    built.importCard = BuildImportCard(built.home->footer, {0.0f, 0.0f});
    BuildFileBrowserPopups(built.popupCanvas, *built.manager, *built.importCard);
    built.loading = BuildLoadingScreen(built.screenCanvas);
    built.ShowIn(&built.loading->gameObject(), {GameState::LoadSong});
    built.tutorial = BuildTouchLayer<UI_Tutorial>(built.screenCanvas, "UI_Tutorial", "Click to play");
    built.ShowIn(&built.tutorial->gameObject(), {GameState::Tutorial, GameState::FirstTime_Tutorial});
    built.hold = BuildTouchLayer<UI_HoldTutorial>(built.screenCanvas, "UI_HoldTutorial", "Tap to go on");
    built.ShowIn(&built.hold->gameObject(), {GameState::Hold_Tutorial});
    built.waitForRevive =
        BuildTouchLayer<UI_WaitForRevive>(built.screenCanvas, "UI_WaitForRevive", "Tap to continue");
    built.ShowIn(&built.waitForRevive->gameObject(), {GameState::WaitForRevive});
    // Returned with its screen records but with no looks made yet, so the caller can still add
    // screens before Finish.
    return built;
}
