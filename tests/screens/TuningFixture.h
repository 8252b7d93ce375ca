#pragma once
// The tuning panel's tests: a fresh runtime in play, a headless finger on a 540x960 screen, the
// UI's pointer routing, and controls made from the panel's built-in templates.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "tests/support/FreshRuntime.h"

class TuningFixture : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Application::SetPlaying(true);
        input.SetScreen(540, 960, 96.0f);
        engine::Input::SetSource(&input);
        engine::Ui::Install();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        list = engine::GameObject::Create("List", canvas);
        list->AddComponent<engine::RectTransform>()->Place({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    }
    void TearDown() override {
        engine::Ui::Uninstall();
        engine::Input::SetSource(nullptr);
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
    }
    // A control of the template `id` under the list, editing the named asset.
    template <class Control> Control* Make(const char* id, const char* assetName) {
        Control* control = engine::Templates::Instantiate(id, list)->GetComponent<Control>();
        control->SetAsset(AssetRegistry::Get(assetName));
        return control;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step();
    }
    engine::HeadlessInput input;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* list = nullptr;
};
