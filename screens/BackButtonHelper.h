#pragma once
// Puts a screen or popup in line for the back key while it is shown: it registers its handler
// when enabled and takes it out when disabled, so the most recently shown popup, or failing
// that the most recently shown screen, gets the key.
//   auto* back = popupObject->AddComponent<BackButtonHelper>();
//   back->type = UI_Type::Popup;
//   back->action.Add(engine::EventKey(this), [this] { Close(); });
#include "engine/Component.h"
#include "engine/Event.h"
#include "screens/UI_Type.h"

class BackButtonAsset;

class BackButtonHelper : public engine::Component {
public:
    static constexpr const char* AssetName = "ui.back.button";

    UI_Type type = UI_Type::Screen;
    engine::Event<> action;
    // The shared lists; taken from the asset catalogue when left empty.
    BackButtonAsset* backButton = nullptr;

    void OnBackButton() { action.Invoke(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
