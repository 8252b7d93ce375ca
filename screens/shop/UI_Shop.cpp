/*
 * Runs the shop screen and builds its object tree. BuildShopScreen lays out the header and an
 * empty item area, and Shop_ThemeControl later calls BuildThemeItem for each card it lacks. The
 * UI_Shop component shows the diamond balance, passes on the message for too few diamonds, and
 * pays for a rewarded video. Its listeners live from OnEnable to OnDisable, while the video
 * handlers are attached for one request at a time.
 */
#include "screens/shop/UI_Shop.h"

#include <fmt/format.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "device/Ruvo_RewardAdsHelper.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "items/GameItemAsset.h"
#include "items/GameItemViewAsset.h"
#include "items/PlayerDataItems.h"
#include "screens/BackButtonHelper.h"
#include "screens/MessageAsset.h"
#include "screens/UiParts.h"
#include "screens/home/FitToShortScreen.h"
#include "screens/shop/Shop_ItemPrice.h"
#include "screens/shop/Shop_ThemeControl.h"
#include "screens/shop/Shop_ThemeItemView.h"
#include "startup/Async.h"

namespace {
// Only a null field is looked up, so a value assigned beforehand is kept and wiring twice changes
// nothing.
template <class T> void Fill(T*& field, const char* name) {
    if (field == nullptr) field = AssetRegistry::Get<T>(name);
}
constexpr float HeaderHeight = 360.0f;
// A card with its gap takes 520 by 220, so two columns need 1040 of the 1080 wide item area.
constexpr glm::vec2 ItemSize{500.0f, 200.0f};
constexpr float ItemGap = 20.0f;
} // namespace

void UI_Shop::WireFromCatalogue() {
    Fill(popupState, "popup.state");
    Fill(rewardHelper, "ads.reward.helper");
    Fill(userDiamond, "player.diamond");
    Fill(VideoRewardDimoandQuantity, "home.video.diamonds");
    Fill(gameState, "game.state");
    Fill(items, "player.items");
    Fill(messageAsset, MessageAsset::AssetName);
}

void UI_Shop::Awake() {
    WireFromCatalogue();
}

void UI_Shop::OnEnable() {
    if (userDiamond != nullptr) {
        // The listener reports only later changes, so the present balance is written first.
        ShowBalance(userDiamond->Value());
        userDiamond->AddListener(engine::EventKey(this), [this](int32_t d) { ShowBalance(d); });
    }
    if (items != nullptr) items->notEnoughDiamonds.Add(this, &UI_Shop::OnNotEnoughDiamonds);
}

void UI_Shop::OnDisable() {
    if (userDiamond != nullptr) userDiamond->RemoveListener(engine::EventKey(this));
    if (items != nullptr) items->notEnoughDiamonds.Remove(this, &UI_Shop::OnNotEnoughDiamonds);
    LeaveVideo();
}

void UI_Shop::ShowBalance(int32_t diamonds) {
    if (txtDiamond != nullptr) txtDiamond->text(fmt::format("{} diamonds", diamonds));
}

void UI_Shop::OnNotEnoughDiamonds() {
    if (messageAsset != nullptr) messageAsset->ShowNotEnoughDiamond();
}

void UI_Shop::Close() {
    engine::Log::Info("Close");
    // The shop does not hide itself here; it only sets the game state back to the one before.
    if (gameState != nullptr) gameState->BackToPreviousState();
}

void UI_Shop::ViewRewardForDiamond() {
    if (rewardHelper == nullptr) return;
    if (popupState != nullptr) popupState->Value(PopupState::Waiting);
    // Handlers left from an earlier request are removed first. Otherwise a second tap would attach
    // them twice and one video would pay twice.
    LeaveVideo();
    // The handlers must be in place before Show, so that no answer from it is missed.
    rewardHelper->OnRewardedCallBack.Add(this, &UI_Shop::OnVideoReward);
    rewardHelper->OnError.Add(this, &UI_Shop::OnVideoError);
    rewardHelper->Show("diamond", false);
}

void UI_Shop::OnVideoReward() {
    LeaveVideo();
    // The call captures the two assets rather than the shop, so the payment does not depend on
    // this screen still existing.
    IntAsset* economy = userDiamond;
    IntAsset* quantity = VideoRewardDimoandQuantity;
    Async::Call([economy, quantity] {
        // The balance is read when the call runs, so changes made in between are kept: 120 with a
        // reward of 30 becomes 150. Without either asset nothing is paid. An open shop shows the
        // new balance through its listener.
        if (economy != nullptr && quantity != nullptr) economy->Value(economy->Value() + quantity->Value());
    });
}

void UI_Shop::OnVideoError() {
    // A failed video pays nothing; dropping both handlers leaves the button ready for another try.
    LeaveVideo();
}

// Both handlers go together whichever answer came, so the one not called cannot fire on a later
// video. It is also called when nothing is attached, before a request and on closing.
void UI_Shop::LeaveVideo() {
    if (rewardHelper == nullptr) return;
    rewardHelper->OnRewardedCallBack.Remove(this, &UI_Shop::OnVideoReward);
    rewardHelper->OnError.Remove(this, &UI_Shop::OnVideoError);
}

namespace {

engine::Label* SmallCaption(engine::Button* button, float size) {
    // The button's first child must be its caption and carry a Label; neither is checked here.
    auto* label = button->gameObject().transform().GetChild(0).gameObject().GetComponent<engine::Label>();
    label->fontSize = size;
    label->wrap = false;
    return label;
}

// The i-th theme item, two to a row under the header.
Shop_ThemeItemView* BuildThemeItem(engine::GameObject* contain, int index) {
    // Even indices go left and odd ones right, at x -260 and 260. The integer division gives the
    // row: items 0 and 1 sit at y -110, items 2 and 3 at -330.
    const float x = (index % 2 == 0 ? -1.0f : 1.0f) * (ItemSize.x + ItemGap) * 0.5f;
    const float y = -(static_cast<float>(index / 2) + 0.5f) * (ItemSize.y + ItemGap);
    engine::Button* button = screens::MakeButton(contain, "Theme" + std::to_string(index + 1), "", {x, y},
                                                 ItemSize, screens::NoColour);
    engine::GameObject* object = &button->gameObject();
    // Anchoring to the top centre of the container makes the negative y offsets count down from
    // its top edge, whatever its height.
    object->GetComponent<engine::RectTransform>()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {x, y}, ItemSize);
    auto* view = object->AddComponent<Shop_ThemeItemView>();
    view->cardBack = object->GetComponent<engine::Image>();
    engine::GameObject* picture = engine::GameObject::Create("ThemeView", object);
    // The picture sits in the card's lower left: 64 wide around -190, it spans -222 to -158,
    // inside the card's edge at -250.
    screens::Rect(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {-190.0f, -45.0f}, {64.0f, 64.0f});
    view->themeView = picture->AddComponent<engine::Image>();
    view->themeView->preserveAspect = true;
    // The picture takes no touches, so a tap on it still reaches the card's button.
    view->themeView->raycastTarget = false;
    view->gameItemView = AssetRegistry::Get<GameItemViewAsset>("game.items.view");
    const glm::vec4 dark{0.12f, 0.12f, 0.22f, 1.0f};
    view->txtThemeName = screens::Text(object, "ThemeName", "", 46.0f, {0.0f, 45.0f}, {460.0f, 70.0f});
    view->txtThemeName->color = dark;
    // The state text and the price share one place. RefreshView empties the first for an item not
    // owned and hides the second for an owned one, so they never overlap.
    view->txtState = screens::Text(object, "ThemeState", "", 38.0f, {0.0f, -45.0f}, {460.0f, 90.0f});
    view->txtState->color = dark;
    engine::GameObject* price = engine::GameObject::Create("Price", object);
    screens::Rect(price, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -45.0f}, {460.0f, 90.0f});
    view->itemPrice = price->AddComponent<Shop_ItemPrice>();
    // The two price labels also lie on top of each other, which works because Refreshview fills at
    // most one of them.
    view->itemPrice->txtDiamondPrice =
        screens::Text(price, "DiamondPrice", "", 38.0f, {0, 0}, {460.0f, 90.0f});
    view->itemPrice->txtAdCount = screens::Text(price, "AdCount", "", 32.0f, {0, 0}, {460.0f, 90.0f});
    for (engine::Label* label : {view->itemPrice->txtDiamondPrice, view->itemPrice->txtAdCount})
        label->color = dark;
    // Only the price gets its player data here. The view's own player data and items are set by
    // Shop_ThemeControl::Start.
    view->itemPrice->playerDataAsset = AssetRegistry::Get<PlayerDataAsset>("player.data");
    button->onClick.Add(view, &Shop_ThemeItemView::OnTheme_Click);
    return view;
}

} // namespace

UI_Shop* BuildShopScreen(engine::GameObject* canvas) {
    engine::GameObject* screen = engine::GameObject::Create("UI_Shop", canvas);
    // The screen is switched off before its components are added, so they can be wired while it is
    // not showing.
    screen->SetActive(false);
    screens::Rect(screen, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen->AddComponent<engine::Image>()->color = {0.06f, 0.05f, 0.14f, 1.0f};
    auto* shop = screen->AddComponent<UI_Shop>();
    // Four rows of items under the header.
    screen->AddComponent<FitToShortScreen>()->designHeight =
        HeaderHeight + 4.0f * (ItemSize.y + ItemGap) + 40.0f;

    engine::GameObject* top = engine::GameObject::Create("Top", screen);
    screens::Rect(top, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f, HeaderHeight})
        ->pivot({0.5f, 1.0f});
    SmallCaption(
        screens::MakeButton(top, "ShopBack", "Back", {-400.0f, 100.0f}, {200.0f, 110.0f}, screens::NoColour),
        40.0f);
    // The back button is found as the header's first child, so it must be created before anything
    // else under "Top".
    top->transform().GetChild(0).gameObject().GetComponent<engine::Button>()->onClick.Add(shop,
                                                                                          &UI_Shop::Close);
    shop->txtDiamond = screens::Text(top, "Diamonds", "", 40.0f, {-60.0f, 100.0f}, {400.0f, 70.0f});
    engine::Button* video =
        screens::MakeButton(top, "ShopGetdiamond", "Get diamonds", {350.0f, 100.0f}, {290.0f, 110.0f});
    SmallCaption(video, 38.0f);
    video->onClick.Add(shop, &UI_Shop::ViewRewardForDiamond);
    screens::Text(top, "Title", "Themes", 72.0f, {0.0f, -20.0f}, {600.0f, 100.0f});

    engine::GameObject* contain = engine::GameObject::Create("Items", screen);
    // With the pivot at its top, the item area hangs from the header's lower edge, 360 below the
    // screen's top. The first row's centre is then 470 down.
    screens::Rect(contain, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -HeaderHeight}, {1080.0f, 4.0f * ItemSize.y})
        ->pivot({0.5f, 1.0f});
    auto* control = screen->AddComponent<Shop_ThemeControl>();
    control->contain = contain;
    // No card is made yet: the control calls this from its Start when it has a theme row and no
    // view for it.
    control->itemTemplate = BuildThemeItem;
    control->gameItemAsset = AssetRegistry::Get<GameItemAsset>("game.items");
    control->playerDataAsset = AssetRegistry::Get<PlayerDataAsset>("player.data");
    control->items = AssetRegistry::Get<PlayerDataItems>("player.items");
    control->txtMapSelected =
        screens::Text(top, "txtMapSelected", "", 40.0f, {0.0f, -110.0f}, {600.0f, 60.0f});
    shop->themes = control;

    auto* back = screen->AddComponent<BackButtonHelper>();
    back->type = UI_Type::Screen;
    // The back key runs the same Close as the button in the header.
    back->action.Add(shop, &UI_Shop::Close);
    return shop;
}
