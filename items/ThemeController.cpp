/*
 * Turns the theme named by the CInfo asset into a scene object built from its template. While
 * enabled, the controller listens to CInfo; a change, or a name already set when it is enabled
 * without a theme, goes through LoadTheme, which prepares the new theme before the old one is
 * destroyed.
 */
#include "items/ThemeController.h"

#include "abtest/ABRandom.h"
#include "assets/IntAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "items/ListThemeAsset.h"
#include "items/Theme.h"

void ThemeController::Start() {
    if (CTheme != nullptr) CTheme->Init(Player);
}

void ThemeController::OnEnable() {
    if (CInfo != nullptr) CInfo->AddListener(this, &ThemeController::OnThemeChanged);
    if (listTheme != nullptr) listTheme->Randomize();
    // A theme chosen before the controller listened still has to appear.
    if (CTheme == nullptr && CInfo != nullptr && !CInfo->Value().name.empty()) LoadTheme(CInfo->Value());
}

void ThemeController::OnDisable() {
    if (CInfo != nullptr) CInfo->RemoveListener(this, &ThemeController::OnThemeChanged);
}

// Both failure paths return with CTheme untouched, so a missing template or Theme component leaves
// the previous theme in place.
void ThemeController::LoadTheme(const ThemeInfo& info) {
    const std::string templateName = THEME_FOLDER + info.name;
    if (!engine::Templates::Has(templateName)) {
        engine::Log::Error("Error loading theme: " + info.name + " resources not found!");
        return;
    }
    engine::GameObject* created = engine::Templates::Instantiate(templateName, &gameObject());
    created->transform().localPosition({0, 0, 0});
    created->SetActive(true);
    Theme* theme = created->GetComponent<Theme>();
    if (theme == nullptr) {
        engine::Log::Error("Error loading theme: " + info.name + " has no Theme component");
        engine::GameObject::Destroy(created);
        return;
    }
    theme->Init(Player);
    if (optionAbGraphicV2 != nullptr) {
        int32_t option = optionAbGraphicV2->Value();
        // The mixed option hides the decorations for about half the theme loads.
        if (option == 2) option = static_cast<int32_t>(ABRandom::Below(1000) % 2);
        // A mixed draw arrives here as 0 or 1: 437 % 2 is 1 and hides the decorations, 438 % 2 is
        // 0 and keeps them.
        if (option == 1) theme->DisableEnvironment();
    }
    if (CTheme != nullptr) engine::GameObject::Destroy(&CTheme->gameObject());
    CTheme = theme;
}
