// Scenery decorations around the moving check position: placing ahead, removing behind, the
// alternating passes, and a kind that has run out of objects.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/DecorPool.h"
#include "tests/support/FreshRuntime.h"

namespace {

class DecorPoolTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        check = AssetRegistry::Create<FloatAsset>("test.check");
        auto* ahead = AssetRegistry::Create<FloatAsset>("test.ahead");
        auto* behind = AssetRegistry::Create<FloatAsset>("test.behind");
        ahead->Value(30);
        behind->Value(5);
        track = engine::GameObject::Create("Track");
        track->transform().position({0, 0, 100});
        engine::GameObject* holder = engine::GameObject::Create("Decor");
        holder->SetActive(false);
        decor = holder->AddComponent<DecorPool>();
        decor->checkPos = check;
        decor->distance = ahead;
        decor->subfaceDistance = behind;
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* tree = engine::GameObject::Create("Tree" + std::to_string(i));
            tree->SetActive(false);
            trees.push_back(tree);
        }
        decor->listPoolItem = {{"tree", trees}};
        holder->SetActive(true);
    }
    DecorPoolData Place(float localZ, const char* id = "tree") {
        DecorPoolData data;
        data.Id = id;
        data.parent = &track->transform();
        data.localPosition = {2, 0, localZ};
        data.localScale = glm::vec3(3.0f);
        return data;
    }
    size_t Visible() const {
        auto it = decor->dictVisible.find("tree");
        return it == decor->dictVisible.end() ? 0 : it->second.size();
    }

    FloatAsset* check = nullptr;
    engine::GameObject* track = nullptr;
    DecorPool* decor = nullptr;
    std::vector<engine::GameObject*> trees;
};

TEST_F(DecorPoolTest, DecorationsArePlacedAheadAndTakenAwayBehind) {
    // World z of the places: 105 and 125 (in reach from 100), 190 (too far ahead).
    decor->listData = {Place(5), Place(25), Place(90)};
    check->Value(100);
    engine::LogCapture capture;
    engine::Engine::Step(); // Start, then the first placing pass
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info, "Runtime data: 3"));
    EXPECT_EQ(Visible(), 2u);
    EXPECT_TRUE(decor->listData[0].Created());
    EXPECT_FALSE(decor->listData[2].Created());
    engine::GameObject* placed = decor->dictVisible["tree"][0].target;
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(placed->parent(), track);
    EXPECT_EQ(placed->transform().localPosition(), glm::vec3(2, 0, 5));
    EXPECT_EQ(placed->transform().localScale(), glm::vec3(3.0f));

    // 5 behind with subfaceDistance 5 goes back; 4 behind stays.
    struct Case {
        float checkPos;
        size_t visible;
    };
    for (const Case& c : {Case{109, 2}, Case{110, 1}}) {
        check->Value(c.checkPos);
        decor->DisablePass();
        EXPECT_EQ(Visible(), c.visible) << c.checkPos;
    }
    EXPECT_FALSE(decor->listData[0].Created());
    EXPECT_FALSE(placed->activeSelf());

    // The freed object serves the far place once the check position reaches it.
    check->Value(170);
    decor->DisablePass(); // 125 is now 45 behind
    decor->CreatePass();
    EXPECT_EQ(Visible(), 1u);
    EXPECT_TRUE(decor->listData[2].Created());
    EXPECT_TRUE(capture.Warnings().empty());
}

TEST_F(DecorPoolTest, PlacingAndRemovingAlternateFramesAndAMissingKindIsReported) {
    decor->listData = {Place(5), Place(6), Place(7), Place(8, "rock")};
    check->Value(100);
    engine::LogCapture capture;
    engine::Engine::Step();
    // Two trees for three places; no rocks at all.
    EXPECT_EQ(Visible(), 2u);
    EXPECT_EQ(capture.Warnings(), (std::vector<std::string>{"Cannot found pool item with id: tree",
                                                            "Cannot found pool item with id: rock"}));

    check->Value(200);      // everything far behind
    engine::Engine::Step(); // the removing pass
    EXPECT_EQ(Visible(), 0u);
    check->Value(100);
    engine::Engine::Step(); // removing frame again? no: placing
    EXPECT_EQ(Visible(), 2u);
}

} // namespace
