#pragma once
// The tuning panel's tests: the screens' fixture (a fresh runtime in play, a headless finger on
// a 540x960 screen, the UI's pointer routing) with a list on a canvas for controls made from
// the panel's built-in templates.
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/screens/ScreensFixture.h"

class TuningFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        list = engine::GameObject::Create("List", canvas);
        list->AddComponent<engine::RectTransform>()->Place({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    }
    // A control of the template `id` under the list, editing the named asset.
    template <class Control> Control* Make(const char* id, const char* assetName) {
        Control* control = engine::Templates::Instantiate(id, list)->GetComponent<Control>();
        control->SetAsset(AssetRegistry::Get(assetName));
        return control;
    }
    engine::GameObject* canvas = nullptr;
    engine::GameObject* list = nullptr;
};
