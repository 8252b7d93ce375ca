// The theme shop: buying with diamonds (and the message when they are short), selecting and
// deselecting with the last theme kept, a video item's count, the new-shop marker's key, the way
// back, and every label readable at the checked window sizes.
#include "screens/shop/UI_Shop.h"
#include "catalog/PlayerDataAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/shop/Shop_ThemeControl.h"
#include "screens/shop/Shop_ThemeItemView.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Buys, selects and deselects themes through the shop's own buttons and reads the outcome from the
// labels, the item colours and the player data. Open sets the balance, builds the screens and goes
// through Menu to Shop; it must run first in a test, as it also fills player_. The helpers find an
// item by its object name, "Theme" plus its number, so the tests see what a player would see.
class Shop : public ScreensFixture {
protected:
    void Open(int32_t diamonds) {
        auto* player = AssetRegistry::Get<PlayerDataAsset>("player.data");
        player->Data().Diamond(diamonds);
        player->RuntimeInit();
        Build();
        state->Value(GameState::Menu);
        state->Value(GameState::Shop);
        Frames(2);
        player_ = player;
    }
    std::string Label(const char* name) {
        return engine::GameObject::Find(name)->GetComponent<engine::Label>()->text();
    }
    // part is a path below the item, such as "Price/DiamondPrice". Looking it up from the item's
    // own transform keeps it apart from the parts of the same name in the other items.
    std::string ItemText(int index, const char* part) {
        engine::GameObject* item = engine::GameObject::Find("Theme" + std::to_string(index));
        return item->transform().Find(part)->gameObject().GetComponent<engine::Label>()->text();
    }
    glm::vec4 ItemColour(int index) {
        return engine::GameObject::Find("Theme" + std::to_string(index))
            ->GetComponent<engine::Image>()
            ->color;
    }
    PlayerDataAsset* player_ = nullptr;
};

TEST_F(Shop, ThemesAreBoughtSelectedAndTheLastOneStays) {
    Open(400);
    EXPECT_TRUE(Shown("UI_Shop"));
    EXPECT_EQ(Label("txtMapSelected"), "2 maps selected"); // the free themes, owned and selected
    EXPECT_EQ(ItemText(1, "ThemeState"), "Selected");
    EXPECT_EQ(ItemText(3, "Price/DiamondPrice"), "300 diamonds");
    EXPECT_EQ(ItemText(6, "Price/AdCount"), "Free\n(0/3)");
    EXPECT_EQ(ItemColour(1), Shop_ThemeItemView::SelectedColour);
    EXPECT_EQ(ItemColour(3), Shop_ThemeItemView::ForSaleColour);
    auto* picture = engine::GameObject::Find("Theme2")
                        ->transform()
                        .Find("ThemeView")
                        ->gameObject()
                        .GetComponent<engine::Image>();
    EXPECT_TRUE(picture->gameObject().activeInHierarchy());
    EXPECT_EQ(picture->sprite, "circle");
    EXPECT_EQ(picture->color, glm::vec4(0.35f, 0.55f, 0.8f, 1.0f)); // Harbor's blue

    // One press both buys and selects: 400 - 300 leaves 100 diamonds, and the count of selected
    // maps goes from 2 to 3.
    EXPECT_TRUE(engine::Ui::Press("Theme3"));
    EXPECT_EQ(player_->Data().Diamond(), 100);
    EXPECT_TRUE(player_->Selected(3));
    EXPECT_EQ(Label("txtMapSelected"), "3 maps selected");
    EXPECT_EQ(ItemText(3, "ThemeState"), "Selected");

    // 100 diamonds are left against a price of 500, so nothing is taken, the theme stays unowned
    // and a message appears.
    EXPECT_TRUE(engine::Ui::Press("Theme4")); // 500 diamonds: too few
    EXPECT_FALSE(player_->isBought(4));
    EXPECT_EQ(player_->Data().Diamond(), 100);
    EXPECT_EQ(popup->Value(), PopupState::Message);
    popup->Value(PopupState::None);
    // Lets the message go away before the items under it are pressed again.
    Seconds(0.3f);

    // All three are selected at this point. The first two presses switch their themes off, and the
    // third is refused because it would leave no theme in use.
    for (const char* item : {"Theme1", "Theme2", "Theme3"})
        EXPECT_TRUE(engine::Ui::Press(item));
    EXPECT_FALSE(player_->Selected(1));
    EXPECT_FALSE(player_->Selected(2));
    EXPECT_TRUE(player_->Selected(3)); // the last theme in use stays
    EXPECT_EQ(Label("txtMapSelected"), "1 map selected");
    EXPECT_EQ(ItemText(1, "ThemeState"), "Tap to use");
    EXPECT_EQ(ItemColour(1), Shop_ThemeItemView::OwnedColour);
    EXPECT_EQ(ItemColour(3), Shop_ThemeItemView::SelectedColour);
}

TEST_F(Shop, AfterASecondTheMarkerKeyIsKeptAndBackGoesToTheMenu) {
    Open(0);
    // Opening the shop alone does not write the key; it must be missing now and present once more
    // than a second has passed.
    EXPECT_FALSE(engine::Prefs::HasKey(Shop_ThemeControl::VIEW_SHOP_THEME_KEY));
    Seconds(1.2f);
    EXPECT_EQ(engine::Prefs::GetInt(Shop_ThemeControl::VIEW_SHOP_THEME_KEY), 1);
    EXPECT_TRUE(engine::Ui::Press("ShopBack"));
    EXPECT_EQ(state->Value(), GameState::Menu);
    // Back on the menu the marker is gone, as the key written during the visit counts as having
    // seen the shop.
    EXPECT_FALSE(Shown("imgNotify"));
}

TEST_F(Shop, EveryLabelIsReadableAtEveryCheckedSize) {
    // A six-digit balance makes the diamond label wide, which is the harder case for the layout.
    Open(123456);
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input, [this] { Frames(2); }))
        ADD_FAILURE() << problem;
}

} // namespace
