#pragma once
// The main scene's screens as the game builds them, on the simulated clock, with a run screen
// stand-in carrying the run's back key (Start, Play, Hold_Tutorial), a result stand-in (End) and
// a journal.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/ui/Ui.h"
#include "screens/MainScreens.h"
#include "screens/ScreenJournal.h"
#include "screens/TouchLayers.h"
#include "screens/UI_LoadingSong.h"
#include "screens/UI_Manager.h"
#include "screens/home/UI_Home.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"
#include "tests/support/FreshRuntime.h"

class ScreensFixture : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        Begin();
    }
    // A new start of the game on the same data folder; the test builds the scene again.
    void Restart() {
        engine::Ui::Uninstall();
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
        Begin();
    }
    void Begin() {
        input.SetScreen(540, 960, 96.0f);
        engine::Input::SetSource(&input);
        engine::Ui::Install();
        state = AssetRegistry::Get<GameStateAsset>("game.state");
        popup = AssetRegistry::Get<PopupStateAsset>("popup.state");
        catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
        catalog->Value({Song(1, "Sunrise Hop"), Song(2, "Paper Lanterns")});
    }
    void TearDown() override {
        engine::Ui::Uninstall();
        engine::Input::SetSource(nullptr);
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
    }
    static SongCardData Song(int32_t id, std::string title) {
        SongCardData song;
        song.id = id;
        song.title = std::move(title);
        song.assetId = "song" + std::to_string(id);
        return song;
    }
    // The scene; `firstLaunch` false marks the first song as already started once.
    void Build(bool firstLaunch = false) {
        if (!firstLaunch) engine::Prefs::SetInt("EnterTutorial", 1);
        MainScreens screens = BuildMainScreens(engine::GameObject::Create("Main"), &journal);
        manager = screens.manager;
        menu = screens.home;
        loading = screens.loading;
        hold = screens.hold;
        run = engine::GameObject::Create("UI_GamePlay", screens.screenCanvas);
        AddPlayBackKey(run, state);
        screens.ShowIn(run, {GameState::Start, GameState::Play, GameState::Hold_Tutorial});
        end = engine::GameObject::Create("UI_End", screens.screenCanvas);
        screens.ShowIn(end, {GameState::End});
        screens.Finish();
        engine::Engine::Step();
    }
    // The ads service over the desktop stand-in with these options.
    DesktopAdsProvider* StartDesktopAds(DesktopAdsOptions options) {
        auto* ads = engine::GameObject::Create("ads")->AddComponent<Ruvo_Ads>();
        auto provider = std::make_unique<DesktopAdsProvider>(options);
        DesktopAdsProvider* desktop = provider.get();
        ads->SetProvider(std::move(provider));
        Ruvo_Ads::AllowInit();
        return desktop;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step();
    }
    // Runs frames for `seconds` of the simulated clock.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    void Back() {
        input.TapKey(engine::KeyCode::Escape);
        Frames(2);
    }
    bool Shown(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object != nullptr && object->activeInHierarchy();
    }

    engine::HeadlessInput input;
    GameStateAsset* state = nullptr;
    PopupStateAsset* popup = nullptr;
    ListSongCardAsset* catalog = nullptr;
    UI_Manager* manager = nullptr;
    UI_Home* menu = nullptr;
    UI_LoadingSong* loading = nullptr;
    engine::GameObject* run = nullptr;
    UI_HoldTutorial* hold = nullptr;
    engine::GameObject* end = nullptr;
    ScreenJournal journal;
};
