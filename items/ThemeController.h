#pragma once
// Puts the current theme into the scene and swaps it, whole, whenever the current-theme asset
// changes. The A/B option of the graphics test may hide the theme's decorations.
#include "engine/Component.h"
#include "items/ThemeInfo.h"

class IntAsset;
class ListThemeAsset;
class Theme;
namespace engine {
class Canvas;
class GameObject;
} // namespace engine

class ThemeController : public engine::Component {
public:
    static constexpr const char* THEME_FOLDER = "Themes/";

    ThemeAsset* CInfo = nullptr;
    Theme* CTheme = nullptr;
    engine::GameObject* Player = nullptr;
    ListThemeAsset* listTheme = nullptr;
    IntAsset* optionAbGraphicV2 = nullptr;
    engine::Canvas* uiCanvas = nullptr;

    void LoadTheme(const ThemeInfo& info);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnThemeChanged(const ThemeInfo& info) { LoadTheme(info); }
};
