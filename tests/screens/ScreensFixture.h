#pragma once
// A main scene's screens built in code on the simulated clock: the song list (Menu), the loading
// screen (LoadSong), a run screen with the run's back key (Play, Hold_Tutorial), the hold layer
// (Hold_Tutorial), a result stand-in (End), every message popup, the back key and a journal.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/VisualState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "screens/BackButtonMono.h"
#include "screens/LoadingScreenBuilder.h"
#include "screens/PopupBuilders.h"
#include "screens/ScreenJournal.h"
#include "screens/TouchLayers.h"
#include "screens/UI_LoadingSong.h"
#include "screens/UI_Manager.h"
#include "screens/UI_SongList.h"
#include "tests/support/FreshRuntime.h"

class ScreensFixture : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Application::SetPlaying(true);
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
        auto* root = engine::GameObject::Create("Main");
        root->AddComponent<BackButtonMono>();
        auto* canvasObject = engine::GameObject::Create("Screens", root);
        canvasObject->AddComponent<engine::Canvas>();
        menu = BuildSongListScreen(canvasObject);
        loading = BuildLoadingScreen(canvasObject);
        run = engine::GameObject::Create("UI_GamePlay", canvasObject);
        run->SetActive(false);
        AddPlayBackKey(run, state);
        hold = BuildTouchLayer<UI_HoldTutorial>(canvasObject, "UI_HoldTutorial", "Tap to continue");
        end = engine::GameObject::Create("UI_End", canvasObject);
        end->SetActive(false);
        auto* looks = canvasObject->AddComponent<engine::VisualState>();
        engine::GameObject* all[] = {&menu->gameObject(), &loading->gameObject(), run, &hold->gameObject(),
                                     end};
        auto look = [&](const char* name, std::vector<engine::GameObject*> show) {
            std::vector<engine::GameObject*> hide;
            for (engine::GameObject* o : all)
                if (std::find(show.begin(), show.end(), o) == show.end()) hide.push_back(o);
            looks->AddState(name, show, hide);
        };
        look("Menu", {&menu->gameObject()});
        look("LoadSong", {&loading->gameObject()});
        look("Play", {run});
        look("Hold_Tutorial", {run, &hold->gameObject()});
        look("End", {end});

        auto* popupCanvas = engine::GameObject::Create("Popups", root);
        popupCanvas->AddComponent<engine::Canvas>()->sortingOrder = 10;
        manager = root->AddComponent<UI_Manager>();
        manager->vs = looks;
        manager->journal = &journal;
        BuildPopups(popupCanvas, *manager);
        engine::Engine::Step();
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
    UI_SongList* menu = nullptr;
    UI_LoadingSong* loading = nullptr;
    engine::GameObject* run = nullptr;
    UI_HoldTutorial* hold = nullptr;
    engine::GameObject* end = nullptr;
    ScreenJournal journal;
};
