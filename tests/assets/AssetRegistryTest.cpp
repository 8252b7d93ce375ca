// The asset catalogue: one instance per name, authoring values, references between assets,
// reset to authoring values, and the reports for a broken catalogue.
#include <gtest/gtest.h>

#include <fstream>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/PopupStateAsset.h"
#include "assets/Variable.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Gives each test a resource folder of its own inside the data folder, so the registry reads only
// the catalogue files the test wrote.
class AssetRegistryTest : public testsupport::FreshRuntime {
protected:
    std::filesystem::path resources;

    void SetUp() override {
        FreshRuntime::SetUp();
        resources = dataDir / "resources";
        std::filesystem::create_directories(resources / "assets");
        engine::Paths::SetResourceDir(resources);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the registry looks for it. Files must be written before the first lookup.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(resources / "assets" / file) << text;
    }
    // A catalogue of seven assets that covers the features under test: limits, a suffix, Runtime
    // mode and references. theme.names refers to assets defined after it, so references must not
    // depend on the order of entries.
    void WriteGameplay() {
        Write("gameplay.json", R"([
  {"name": "ball.jump.height", "kind": "FloatAsset", "value": 2.5, "min": 0, "max": 10},
  {"name": "ball.lives", "kind": "IntAsset", "value": 3, "keepValue": true, "suffix": "_hard"},
  {"name": "game.state", "kind": "GameStateAsset", "mode": "Runtime", "value": "Play"},
  {"name": "theme.names", "kind": "ListStringAsset", "value": ["red", "blue"],
   "selectedIndex": "theme.index", "selectedAsset": "theme.selected", "TotalItems": "theme.total"},
  {"name": "theme.index", "kind": "IntAsset", "parent": "theme.names", "mode": "Runtime"},
  {"name": "theme.selected", "kind": "StringAsset", "mode": "Runtime"},
  {"name": "theme.total", "kind": "IntAsset"}
])");
    }
};

TEST_F(AssetRegistryTest, EveryHolderGetsTheOneInstanceWithItsAuthoringValues) {
    WriteGameplay();
    auto* height = AssetRegistry::Get<FloatAsset>("ball.jump.height");
    ASSERT_NE(height, nullptr);
    // The typed and the untyped lookup must lead to the same object, as holders share changes
    // through it.
    EXPECT_EQ(height, AssetRegistry::Get("ball.jump.height"));
    EXPECT_EQ(height->Value(), 2.5f);
    EXPECT_EQ(height->max, 10.0f);
    // A variable name drops each dot and raises the letter after it: ball.jump.height becomes
    // ballJumpHeight.
    EXPECT_EQ(AssetRegistry::FindByVariableName("ballJumpHeight"), height);

    auto* lives = AssetRegistry::Get<IntAsset>("ball.lives");
    EXPECT_TRUE(lives->keepValue);
    EXPECT_EQ(lives->suffixName, "_hard");
    EXPECT_EQ(lives->Value(), 3);

    // A Runtime asset starts from the default whatever its stored value.
    EXPECT_EQ(AssetRegistry::Get<GameStateAsset>("game.state")->Value(), GameState::Menu);

    // The first use of the index binds the list named as its parent.
    auto* index = AssetRegistry::Get<IntAsset>("theme.index");
    // Indexes count from 0, so 1 selects "blue" from red and blue. The test has not asked for
    // theme.names yet, so the binding has to come from looking up the index alone.
    index->Value(1);
    EXPECT_EQ(AssetRegistry::Get<StringAsset>("theme.selected")->Value(), "blue");
    auto* names = AssetRegistry::Get<ListStringAsset>("theme.names");
    // The text form separates items with semicolons. Replacing the list also updates the asset
    // named as TotalItems, here to 3.
    names->FromString("a;b;c");
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("theme.total")->Value(), 3);
    EXPECT_EQ(AssetRegistry::All().size(), 7u);
}

TEST_F(AssetRegistryTest, ResetBringsBackTheAuthoringValues) {
    WriteGameplay();
    // Both assets are moved off their starting values first, so the checks after the reset cannot
    // pass by chance.
    AssetRegistry::Get<FloatAsset>("ball.jump.height")->Value(9);
    AssetRegistry::Get<GameStateAsset>("game.state")->Value(GameState::Play);
    engine::Runtime::Reset();
    // The folder is set again before the first lookup after the reset, so the values come from
    // this test's catalogue.
    engine::Paths::SetResourceDir(resources);
    EXPECT_EQ(AssetRegistry::Get<FloatAsset>("ball.jump.height")->Value(), 2.5f);
    // Assets are looked up anew after a reset; no pointer from before it is used again.
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    EXPECT_EQ(state->Value(), GameState::Menu);
    EXPECT_TRUE(state->stateStack.empty());
}

TEST_F(AssetRegistryTest, VariablesReadConstantsOrCatalogueAssets) {
    WriteGameplay();
    auto fromAsset =
        nlohmann::json::parse(R"({"mode":"Asset","assetValue":"ball.jump.height"})").get<V::Float>();
    // No mode is given here, so the variable falls back to its constant.
    auto constant = nlohmann::json::parse(R"({"constValue":4})").get<V::Int>();
    EXPECT_EQ(static_cast<float>(fromAsset), 2.5f);
    EXPECT_EQ(static_cast<int32_t>(constant), 4);
    // Writing gives the asset's name and not its present value, so the reference survives a round
    // trip.
    EXPECT_EQ(nlohmann::json(fromAsset)["assetValue"], "ball.jump.height");
    // Asset mode with no asset set reads as zero.
    V::Float unset;
    unset.mode = VariableMode::Asset;
    EXPECT_EQ(unset.Value(), 0.0f);
}

TEST_F(AssetRegistryTest, ABrokenCatalogueIsReportedAndTheRestStillLoads) {
    // Three kinds of damage: a file cut off in the middle, an array with faulty entries, and a
    // file whose top level is an object. Each must be reported without stopping the others.
    Write("a_broken.json", "[{\"name\": \"x\",");
    Write("b_entries.json", R"([
  {"name": "good", "kind": "IntAsset", "value": 1},
  {"kind": "IntAsset"},
  {"name": "good", "kind": "FloatAsset", "value": 2},
  {"name": "bad.value", "kind": "IntAsset", "value": "many", "min": 1},
  {"name": "odd.kind", "kind": "NoSuchAsset"},
  {"name": "odd.parent", "kind": "IntAsset", "parent": "good"}
])");
    Write("c_object.json", R"({"name": "lonely"})");
    // The capture starts before the first lookup because that lookup loads the catalogue and
    // writes the reports.
    engine::LogCapture capture;
    auto* good = AssetRegistry::Get<IntAsset>("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->Value(), 1);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Error, "Asset catalogue a_broken.json is not valid JSON: "));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "has an entry without name or kind"));
    // The second "good" is a FloatAsset of 2. The lookup above still gives the IntAsset of 1, so
    // the first definition wins even over another kind.
    EXPECT_TRUE(capture.Has(
        engine::LogLevel::Error,
        "Asset good in b_entries.json is already defined in b_entries.json; the first one is kept"));
    EXPECT_TRUE(
        capture.Has(engine::LogLevel::Error, "Asset catalogue c_object.json must be an array of assets"));

    auto* bad = AssetRegistry::Get<IntAsset>("bad.value");
    ASSERT_NE(bad, nullptr);
    // An unreadable value does not cost the entry its asset. It keeps the default 0, and the
    // minimum of 1 beside the bad value does not raise it.
    EXPECT_EQ(bad->Value(), 0);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Error, "Asset bad.value in b_entries.json has authoring values"));
    // A parent that cannot hold children is reported, yet the child is still usable.
    EXPECT_NE(AssetRegistry::Get<IntAsset>("odd.parent"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "parent good is not a composite asset"));

    // An unknown kind gives no asset and a warning, where the damaged entries above give errors.
    EXPECT_EQ(AssetRegistry::Get("odd.kind"), nullptr);
    EXPECT_TRUE(
        capture.HasWarning("Asset odd.kind has the kind NoSuchAsset, which this program does not know"));
    EXPECT_EQ(AssetRegistry::Get("missing"), nullptr);
    EXPECT_TRUE(capture.HasWarning("Unknown asset: missing"));
    // The name exists, but as an IntAsset, so asking for another type gives null and not a wrongly
    // cast pointer.
    EXPECT_EQ(AssetRegistry::Get<FloatAsset>("good"), nullptr);
    EXPECT_TRUE(capture.HasWarning("Asset good is not a FloatAsset"));
}

TEST_F(AssetRegistryTest, CodeBuiltAssetsJoinByName) {
    auto* made = AssetRegistry::Create<PopupStateAsset>("popup.state");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(AssetRegistry::Get<PopupStateAsset>("popup.state"), made);
    engine::LogCapture capture;
    // A taken name is refused even for another type, and the asset already there stays in place.
    EXPECT_EQ(AssetRegistry::Create<IntAsset>("popup.state"), nullptr);
    EXPECT_EQ(AssetRegistry::Get<PopupStateAsset>("popup.state"), made);
}

// The catalogue shipped with the game builds without a single complaint.
TEST(ShippedCatalogue, LoadsCleanly) {
    // This test has no fixture, so it clears what earlier tests left before it starts.
    engine::Runtime::Reset();
    engine::LogCapture capture;
    // Asking for all assets builds the whole catalogue, so the capture has to exist already.
    std::vector<Asset*> all = AssetRegistry::All();
    // The message after << is evaluated only when the check fails, so front is not called on an
    // empty list.
    EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Value(), GameState::Menu);
    EXPECT_NE(AssetRegistry::Get<PopupStateAsset>("popup.state"), nullptr);
    // The text is thrown away. The point is that each shipped asset can be written out without an
    // exception.
    for (Asset* asset : all)
        asset->ToJson();
    engine::Runtime::Reset();
}

} // namespace
