#include <gtest/gtest.h>

#include <set>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "items/GameItemAsset.h"
#include "items/GameItemViewAsset.h"
#include "items/IRewardVideo.h"
#include "items/ListThemeAsset.h"
#include "items/PlayerDataItems.h"
#include "items/Theme.h"
#include "items/ThemeController.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;

namespace {

// A rewarded-video exchange that answers as the test says.
class ScriptedVideo : public IRewardVideo {
public:
    // Read at every Show, so a test can switch from granting to refusing between two purchases.
    bool grant = true;
    std::vector<std::string> placements;
    // Answers before it returns. Buy depends on that, as it reads its result right after BuyItem.
    void Show(const std::string& placement, bool) override {
        placements.push_back(placement);
        if (grant)
            OnRewardedCallBack.Invoke();
        else
            OnError.Invoke();
    }
};

} // namespace

class ItemsTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        items = AssetRegistry::Get<PlayerDataItems>("player.items");
        player = AssetRegistry::Get<PlayerDataAsset>("player.data");
        table = AssetRegistry::Get<GameItemAsset>("game.items");
        // Points into the fixture, so the helper is valid only as long as the test object lives.
        items->rewardAdsHelper = &video;
    }
    // Buys and reports what the completion callback said (nullopt: not called).
    std::optional<bool> Buy(int32_t id) {
        // Stays empty if the callback never comes. An empty optional equals neither true nor
        // false, so comparing with either value also proves that the callback ran.
        std::optional<bool> result;
        items->BuyItem(id, [&](bool owned) { result = owned; });
        return result;
    }
    PlayerDataItems* items = nullptr;
    PlayerDataAsset* player = nullptr;
    GameItemAsset* table = nullptr;
    ScriptedVideo video;
};

TEST_F(ItemsTest, TheBuiltInTableAndABadOneFromTheNetwork) {
    ASSERT_TRUE(table->loaded());
    const GameItemData* twin = table->GetItem(7);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Themes, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(twin->GetUnlockType(), 1);
    EXPECT_EQ(table->GetItem(5)->GetUnlockType(), 2);
    EXPECT_EQ(table->GetItem(1)->GetUnlockType(), 0);
    EXPECT_EQ(table->GetThemeData().size(), 7u);

    LogCapture capture;
    EXPECT_FALSE(table->TryFromString("not a table at all"));
    // The same address, not just an equal row: the rejected text did not cause the rows to be
    // rebuilt. The pointer is not used after the next load, which replaces the table.
    EXPECT_EQ(table->GetItem(7), twin); // unchanged
    table->FromString("Name\tID\tCategory\tPriceDiamond\tPriceAd\tThemes\nA\t1\tShop_"
                      "Theme\t0\t0\t1\nB\t1\tShop_Theme\t5\t0\t2\n");
    // Rows A and B both have id 1. The table still loads, the first row wins, and the clash is
    // only logged.
    EXPECT_EQ(table->GetItem(1)->Name, "A");
    EXPECT_TRUE(capture.HasWarning("Duplicated Game Item id 1"));
}

TEST_F(ItemsTest, EveryBuiltInItemHasAPictureAndOfTwoWithOneIdTheFirstIsUsed) {
    auto* pictures = AssetRegistry::Get<GameItemViewAsset>("game.items.view");
    for (const GameItemData& item : table->Value().list) {
        const GameItemViewData* picture = pictures->Get(item.ID);
        // Must stop the test here, as the next line reads through the pointer.
        ASSERT_NE(picture, nullptr) << item.Name;
        EXPECT_FALSE(picture->sprite.empty()) << item.Name;
    }
    GameItemViewAsset twice("twice");
    LogCapture capture;
    twice.LoadAuthoring(nlohmann::json::parse(
        R"({"lstData": [{"ID": 4, "sprite": "star", "color": [1, 0, 0]}, {"ID": 4, "sprite": "circle"}]})"));
    EXPECT_EQ(twice.Get(4)->sprite, "star");
    // The colour was given with three numbers; the missing alpha becomes 1.
    EXPECT_EQ(twice.Get(4)->Colour(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(twice.Get(5), nullptr);
    EXPECT_TRUE(capture.HasWarning("Dupplicated item with ID: 4"));
}

TEST_F(ItemsTest, BuyingFreeDiamondAndVideoItems) {
    int short_ = 0;
    // The listener refers to a local counter, so the event must not fire after this test body
    // ends.
    items->notEnoughDiamonds.Add(engine::EventKey{this, 1}, [&] { ++short_; });
    EXPECT_EQ(Buy(1), true); // free
    EXPECT_TRUE(player->isBought(1));
    EXPECT_EQ(Buy(1), true); // owned already

    player->OnDiamondChanged(299);
    EXPECT_EQ(Buy(3), false); // costs 300
    EXPECT_EQ(short_, 1);
    // Sets the balance rather than adding to it: 350 - 300 leaves the 50 checked below, where
    // adding to 299 would have left 349.
    player->OnDiamondChanged(350);
    EXPECT_EQ(Buy(3), true);
    EXPECT_EQ(player->Data().Diamond(), 50);

    // Two videos for item 5: progress 1 after the first, owned after the second.
    EXPECT_EQ(Buy(5), false);
    EXPECT_EQ(player->ItemProgress(5), 1);
    EXPECT_FALSE(player->isBought(5));
    EXPECT_EQ(Buy(5), true);
    EXPECT_TRUE(player->isBought(5));
    // Just the two videos for item 5: the free and the diamond purchases before it showed none.
    EXPECT_EQ(video.placements, (std::vector<std::string>{"by_item", "by_item"}));
    // No video: the callback hears false, nothing changes.
    video.grant = false;
    EXPECT_EQ(Buy(6), false);
    EXPECT_EQ(player->ItemProgress(6), 0);
    // An unknown id still gets its callback, with false.
    EXPECT_EQ(Buy(999), false);
}

TEST_F(ItemsTest, FirstThemeQueryOwnsAndSelectsTheFreeItems) {
    // The query itself hands out the free items, so it has to come before the checks on the player
    // below.
    EXPECT_EQ(items->GetThemeSelectedCount(), 2); // Dawn and Harbor are free
    EXPECT_TRUE(player->Selected(1));
    EXPECT_TRUE(player->Selected(2));
    EXPECT_FALSE(player->isBought(3));
    items->SetSelected(2, false);
    EXPECT_EQ(items->GetThemeSelectedCount(), 1);
    // A player who already has item entries gets nothing more.
    items->SetSelected(1, false);
    EXPECT_EQ(items->GetThemeSelectedCount(), 0);
}

TEST_F(ItemsTest, TheControllerSwapsThemesAndTheGraphicsOptionHidesDecorations) {
    auto* list = AssetRegistry::Get<ListThemeAsset>("theme.list");
    auto* option = AssetRegistry::Get<IntAsset>("ab.graphic.v2.option");
    auto* root = engine::GameObject::Create("Themes");
    auto* controller = root->AddComponent<ThemeController>();
    controller->CInfo = list->selectedAsset;
    controller->listTheme = list;
    controller->optionAbGraphicV2 = option;
    // The component was added before its three assets were assigned. Disabling and enabling it
    // makes it start again with them in place.
    controller->OnDisable();
    controller->OnEnable();
    ASSERT_NE(controller->CTheme, nullptr);
    // A new player's selection: the free Dawn and Harbor.
    const std::string first = controller->CTheme->gameObject().name();
    EXPECT_TRUE(first == "Themes/Dawn" || first == "Themes/Harbor") << first;
    EXPECT_EQ(list->Value().size(), 6u);
    engine::Engine::Step(); // a theme replaced while enabling goes at the end of the frame

    // Index 2 is Nebula, which is item 3 in the shop: the index counts from 0, the item ids from
    // 1.
    AssetRegistry::Get<IntAsset>("theme.index")->Value(2);
    EXPECT_EQ(controller->CTheme->gameObject().name(), "Themes/Nebula");
    EXPECT_EQ(root->transform().childCount(), 2); // the old one goes at the end of the frame
    engine::Engine::Step();
    EXPECT_EQ(root->transform().childCount(), 1);

    LogCapture capture;
    Theme* before = controller->CTheme;
    controller->LoadTheme({"NoSuchTheme", 99});
    EXPECT_EQ(controller->CTheme, before);
    EXPECT_TRUE(
        capture.Has(engine::LogLevel::Error, "Error loading theme: NoSuchTheme resources not found!"));

    // Loads Harbor anew for each call, so that the choice to hide is made again, and looks at its
    // first decoration.
    auto hidden = [&](int32_t value) {
        option->Value(value);
        controller->LoadTheme({"Harbor", 2});
        return !controller->CTheme->Environments.front()->activeSelf();
    };
    int hiddenCount[3] = {0, 0, 0};
    for (int i = 0; i < 100; ++i)
        for (int32_t value : {0, 1, 2})
            hiddenCount[value] += hidden(value) ? 1 : 0;
    EXPECT_EQ(hiddenCount[0], 0);
    EXPECT_EQ(hiddenCount[1], 100);
    // Option 2 decides by chance at each load. With even odds, 100 loads hide about 50 with a
    // standard deviation of 5, so both limits lie five deviations away and a chance failure is
    // very rare.
    EXPECT_GT(hiddenCount[2], 25);
    EXPECT_LT(hiddenCount[2], 75);
}

// A theme's gems ride a ring of world tiles: on the menu the ring drifts back at the menu's speed
// and hands its tiles on ahead; leaving the menu puts it back where it was; during a run it stays
// and its tiles follow the ball's depth.
TEST_F(ItemsTest, AThemesDecorationsDriftOnTheMenuAndFollowTheBallInARun) {
    // A fixed step of 1/60 second makes the 240 frames below exactly four seconds, whatever the
    // machine's speed.
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    state->Value(GameState::Menu);
    auto* controller = engine::GameObject::Create("Themes")->AddComponent<ThemeController>();
    controller->LoadTheme({"Harbor", 2});
    ASSERT_NE(controller->CTheme, nullptr);
    EXPECT_EQ(controller->CTheme->Environments.size(), 4u);      // Harbor has four decorations
    EXPECT_FALSE(controller->CTheme->PilarParent->activeSelf()); // no platforms on the menu
    engine::GameObject* ring = controller->CTheme->gameObject().FindChild("Decorations");
    ASSERT_NE(ring, nullptr);
    auto tilesFromTo = [ring] {
        // Starts inside out, so the first tile replaces both ends. A ring without tiles would keep
        // -1e9 as its far end and fail the checks on it.
        std::pair<float, float> span{1e9f, -1e9f};
        for (engine::GameObject* tile : ring->children()) {
            span.first = std::min(span.first, tile->transform().position().z);
            span.second = std::max(span.second, tile->transform().position().z);
        }
        return span;
    };
    const float speed = ValueOf(AssetRegistry::Get<FloatAsset>("menu.scroll.speed"));
    // At speed zero, a ring that never moved would pass the drift check.
    ASSERT_GT(speed, 0.0f);
    engine::Engine::RunFrames(240); // four seconds
    EXPECT_NEAR(ring->transform().position().z, -4.0f * speed, 1e-2f);
    const auto [nearest, farthest] = tilesFromTo();
    EXPECT_GT(nearest, -12.5f) << "a tile left more than one behind";
    EXPECT_GT(farthest, 60.0f);

    state->Value(GameState::Play);
    EXPECT_TRUE(controller->CTheme->PilarParent->activeSelf());
    // No frame has run since the state changed, so the ring is put back by the change itself.
    EXPECT_EQ(ring->transform().position(), glm::vec3(0.0f));
    auto* ballZ = AssetRegistry::Get<FloatAsset>("ball.position.z");
    for (float z : {50.0f, 300.0f}) {
        ballZ->Value(z);
        engine::Engine::RunFrames(10);
        EXPECT_EQ(ring->transform().position(), glm::vec3(0.0f)) << z;
        const auto [behind, ahead] = tilesFromTo();
        // For a ball at 50 the rearmost tile must lie above 25.5 and no further than 50, and the
        // foremost beyond 110. The jump to 300 then has to be caught up within ten frames.
        EXPECT_GT(behind, z - 24.5f) << z;
        EXPECT_LE(behind, z) << z;
        EXPECT_GT(ahead, z + 60.0f) << z;
    }
}

TEST_F(ItemsTest, TheRotationKeepsToTheSelectedThemesAndAPickShowsAtOnce) {
    auto* list = AssetRegistry::Get<ListThemeAsset>("theme.list");
    // Collects the distinct names over several picks; the order and number of repeats are lost.
    auto seen = [&](int runs) {
        std::set<std::string> names;
        for (int i = 0; i < runs; ++i) {
            list->Randomize();
            names.insert(list->selectedAsset->Value().name);
        }
        return names;
    };
    EXPECT_EQ(seen(10), (std::set<std::string>{"Dawn", "Harbor"}));
    // Exactly the price of item 3: a balance equal to the price is enough.
    player->OnDiamondChanged(300);
    ASSERT_EQ(Buy(3), true);
    items->SetSelected(3, true);
    // Checked before any further Randomize, so the selection alone put Nebula on show.
    EXPECT_EQ(list->selectedAsset->Value().name, "Nebula");
    // Needs a rotation that covers the selection: ten independent draws from three themes would
    // miss one about 5 times in 100.
    EXPECT_EQ(seen(10), (std::set<std::string>{"Dawn", "Harbor", "Nebula"}));
    items->SetSelected(1, false);
    items->SetSelected(2, false);
    EXPECT_EQ(seen(5), (std::set<std::string>{"Nebula"}));
    // A theme item not owned is not picked.
    items->SetSelected(4, true);
    EXPECT_EQ(seen(5), (std::set<std::string>{"Nebula"}));
}
