#pragma once
// Puts the current theme into the scene and swaps it, whole, whenever the current-theme asset
// changes. The A/B option of the graphics test may hide the theme's decorations; whether it did
// for the theme now shown is written to `environmentsHidden`, for the scenes that dress the theme.
#include "engine/Component.h"
#include "items/ThemeInfo.h"

class BoolAsset;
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
    BoolAsset* environmentsHidden = nullptr;

    void LoadTheme(const ThemeInfo& info);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnThemeChanged(const ThemeInfo& info) { LoadTheme(info); }
};
