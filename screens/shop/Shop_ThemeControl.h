#pragma once
// The shop's theme list: one item view per theme row of the game items table, in table order,
// and how many themes the selection gives ("2 maps selected"). Once the shop has been open for a
// second the home screen's new-shop marker goes for good.
#include <functional>
#include <vector>

#include "engine/Component.h"

class GameItemAsset;
class PlayerDataAsset;
class PlayerDataItems;
class Shop_ThemeItemView;
namespace engine {
class GameObject;
class Label;
} // namespace engine

class Shop_ThemeControl : public engine::Component {
public:
    static constexpr const char* VIEW_SHOP_THEME_KEY = "view_shop_theme";

    std::vector<Shop_ThemeItemView*> lstItems;
    engine::GameObject* contain = nullptr;
    // The item view template: makes the view of the i-th item under `contain`.
    std::function<Shop_ThemeItemView*(engine::GameObject*, int)> itemTemplate;
    engine::Label* txtMapSelected = nullptr;
    GameItemAsset* gameItemAsset = nullptr;
    PlayerDataAsset* playerDataAsset = nullptr;
    PlayerDataItems* items = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowSelected();
    bool started = false;
};
