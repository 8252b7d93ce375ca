/*
 * Builds full-screen layers whose press, or Space or Return, writes a fixed next value into the
 * shared game state. MakeTouchLayer creates the inactive object with its clear image and hint, and
 * BuildTouchLayer adds the layer component and a button wired to the same handler the keys use.
 * AddPlayBackKey separately gives the run a back key that only shows a toast.
 */
#include "screens/TouchLayers.h"

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/BackButtonHelper.h"
#include "screens/ToastMessageHelper.h"
#include "screens/UiParts.h"

// A state assigned beforehand is kept; the catalogue is only the fallback.
void TouchLayer::Awake() {
    if (state == nullptr) state = AssetRegistry::Get<GameStateAsset>("game.state");
}

void TouchLayer::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space) ||
        engine::Input::GetKeyDown(engine::KeyCode::Return))
        OnStart_Click();
}

void TouchLayer::OnStart_Click() {
    if (state != nullptr) state->Value(next);
}

engine::GameObject* MakeTouchLayer(engine::GameObject* canvas, const std::string& name,
                                   const std::string& hint) {
    engine::GameObject* layer = engine::GameObject::Create(name, canvas);
    layer->SetActive(false);
    screens::Rect(layer, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Clear, but it takes the press.
    layer->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    screens::Text(layer, "Hint", hint, 60.0f, {0.0f, -560.0f}, {1000.0f, 120.0f});
    return layer;
}

template <class T>
T* BuildTouchLayer(engine::GameObject* canvas, const std::string& name, const std::string& hint) {
    engine::GameObject* layer = MakeTouchLayer(canvas, name, hint);
    T* touch = layer->AddComponent<T>();
    layer->AddComponent<engine::Button>()->onClick.Add(touch, &TouchLayer::OnStart_Click);
    return touch;
}

// The template's body is in this source file, so each layer type needs an explicit instantiation
// here; a new type without one fails to link.
template UI_Tutorial* BuildTouchLayer<UI_Tutorial>(engine::GameObject*, const std::string&,
                                                   const std::string&);
template UI_HoldTutorial* BuildTouchLayer<UI_HoldTutorial>(engine::GameObject*, const std::string&,
                                                           const std::string&);
template UI_WaitForRevive* BuildTouchLayer<UI_WaitForRevive>(engine::GameObject*, const std::string&,
                                                             const std::string&);

void AddPlayBackKey(engine::GameObject* runScreen, GameStateAsset* state) {
    if (state == nullptr) state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto* toast = runScreen->AddComponent<ToastMessageHelper>();
    auto* back = runScreen->AddComponent<BackButtonHelper>();
    back->type = UI_Type::Screen;
    // The game state is read at each key press, not when the handler is added, so one registration
    // serves the whole run and does nothing outside Play. The captured toast helper sits on the
    // same object as the back-key component.
    back->action.Add(engine::EventKey(back), [state, toast] {
        if (state != nullptr && state->Value() == GameState::Play) toast->ShowCannotBackToast();
    });
}
