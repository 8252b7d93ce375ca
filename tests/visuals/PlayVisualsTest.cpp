// The play scene's decoration as the builders put it together from the shipped look: bars that
// follow the spectrum, the score in 3D digits and the background pair from the shipped colours.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/IntAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/MeshFilter.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/PlayVisuals.h"
#include "visuals/RandomColor.h"
#include "visuals/SpectrumKernel.h"
#include "visuals/Text3D.h"

namespace {

using PlayVisualsTest = testsupport::FreshRuntime;

TEST_F(PlayVisualsTest, BuildersAssembleTheShippedDecoration) {
    // Capturing starts before the look is loaded and lasts for the whole test, so the last check
    // also covers warnings from the builders and both frames.
    engine::LogCapture log;
    const PlayVisualsLook look = PlayVisualsLook::Load();
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
    engine::GameObject* camera = engine::GameObject::Create("Camera");

    SpectrumVis* bars = BuildSpectrumBars(*camera, look);
    EXPECT_EQ(bars->cubes.size(), size_t(look.barCount));
    // Building the bars also leaves the shared spectrum at its full number of bins, before any
    // frame has run.
    EXPECT_EQ(SpectrumKernel::spects().size(), size_t(SpectrumKernel::kBins));

    IntAsset* score = AssetRegistry::Get<IntAsset>("run.score");
    // The asset comes from the registry by name and may be null, so the test stops here before it
    // is used.
    ASSERT_NE(score, nullptr);
    Text3D* text = BuildScoreText(*camera, look, score);
    engine::Engine::Step();
    EXPECT_EQ(text->Text(), "0");
    score->Value(1250);
    // The text follows the score within the write itself; no frame runs in between.
    EXPECT_EQ(text->Text(), "1250");
    // One entry per digit of 1250. An ASSERT, because list[0] is read next.
    ASSERT_EQ(text->list.size(), 4u);
    EXPECT_TRUE(text->list[0]->mesh);

    auto* colors = AssetRegistry::Get<Color2CollectionAsset>("background.colors");
    ASSERT_NE(colors, nullptr);
    // With fewer than two pairs the background could never change.
    EXPECT_GE(colors->Count(), 2);
    RandomColor* random = BuildBackgroundColors(*camera, AssetRegistry::Get<IntAsset>("ball.note"), colors,
                                                AssetRegistry::Get<Color2Asset>("background.color2"));
    engine::Engine::Step();
    // One frame after building, the selected pair is the first one.
    EXPECT_EQ(random->backgroundColors->selectedAsset->Value(), colors->Item(0));
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
}

} // namespace
