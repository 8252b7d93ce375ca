// Colour variations: shared tinted mesh variants, per-vertex colours, the background easing to
// its pair and the new pair every 20 platforms.
#include <gtest/gtest.h>
#include <vector>

#include "assets/AssetRandom.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/ColorCA.h"
#include "visuals/Colorize.h"
#include "visuals/RandomColor.h"
#include "visuals/VLMesh.h"
#include "visuals/VLVariation.h"
#include "visuals/VertexColorMono.h"

namespace {

using ColorVariationTest = testsupport::FreshRuntime;

TEST_F(ColorVariationTest, VariationsOfOneMeshAndIdShareOneMeshAndTheLatestColour) {
    auto source = engine::Mesh::Box();
    // Builds an object with its own filter and variation on the common source mesh. Refresh is
    // called directly, so no frame has to run before the filter's mesh is checked.
    auto make = [&](const char* id, glm::vec4 color) {
        engine::GameObject* o = engine::GameObject::Create("Platform");
        auto* filter = o->AddComponent<engine::MeshFilter>();
        auto* v = o->AddComponent<VLVariation>();
        v->filter = filter;
        v->mesh = source;
        v->meshId = id;
        v->color = color;
        v->Refresh();
        return filter;
    };
    engine::MeshFilter* red = make("rim", {1, 0, 0, 1});
    // The same id as red but another colour, and refreshed later: the shared mesh is painted
    // again, so red's filter shows blue as well.
    engine::MeshFilter* blue = make("rim", {0, 0, 1, 1});
    engine::MeshFilter* other = make("top", {0, 1, 0, 1});
    ASSERT_TRUE(red->mesh);
    EXPECT_EQ(red->mesh, blue->mesh);
    EXPECT_NE(red->mesh, other->mesh);
    EXPECT_NE(red->mesh, source); // the source itself is never painted
    EXPECT_TRUE(source->colors().empty());
    // One colour for each vertex of the source, as the painted copy keeps the source's vertices
    // and triangles.
    ASSERT_EQ(red->mesh->colors().size(), size_t(source->vertexCount()));
    EXPECT_EQ(red->mesh->colors().front(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(red->mesh->triangles(), source->triangles());

    engine::LogCapture log;
    // A missing source gives no mesh and a warning, not a crash.
    EXPECT_EQ(VLMesh::Get(nullptr, "rim"), nullptr);
    EXPECT_TRUE(log.HasWarning("Mesh should not be null!"));
}

TEST_F(ColorVariationTest, VertexColorsPaintTheListedVerticesOnly) {
    engine::GameObject* o = engine::GameObject::Create("Tile");
    auto* filter = o->AddComponent<engine::MeshFilter>();
    filter->mesh = engine::Mesh::Quad(); // 4 vertices
    auto* mono = o->AddComponent<VertexColorMono>();
    // Each entry pairs a colour with the vertices it paints. The quad has vertices 0 to 3, so
    // index 99 must be passed over without disturbing vertex 3.
    mono->colorVertexIndex = {{{1, 0, 0, 1}, {0, 2}}, {{0, 1, 0, 1}, {3, 99}}};
    engine::Engine::Step();
    // Vertex 1 is in neither list and ends up as all zeros.
    const std::vector<glm::vec4> want = {{1, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    EXPECT_EQ(filter->mesh->colors(), want);
}

TEST_F(ColorVariationTest, TheBackgroundEasesToANewPairEveryTwentyPlatforms) {
    Color2CollectionAsset colors{"background.colors"};
    IntAsset index{"background.colors.index"};
    Color2Asset selected{"background.color2"};
    IntAsset note{"ball.note"};
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    // The red of the top colour is i / 10, which makes the seven pairs distinct; comparing pairs
    // at the end therefore also checks the index.
    for (int i = 0; i < 7; ++i)
        colors._value.push_back({Color{float(i) / 10, 0, 0, 1}, black});
    // A pick goes to two places: its number to index and its pair to selected, the asset that
    // Colorize eases toward.
    colors.selectedIndex = &index;
    colors.selectedAsset = &selected;

    engine::GameObject* sky = engine::GameObject::Create("Sky");
    auto* random = sky->AddComponent<RandomColor>();
    random->currentNote = &note;
    random->backgroundColors = &colors;
    auto* colorize = sky->AddComponent<Colorize>();
    colorize->color2Color = &selected;
    // Starts white, far from the dark pair 0, so that one step is large enough to measure.
    colorize->current = {white, white};
    auto* topSprite = sky->AddComponent<engine::SpriteRenderer>();
    topSprite->color = {0, 0, 0, 0.5f};
    colorize->top = {topSprite};
    engine::Time::UseSimulatedClock(0.1);
    engine::Engine::Step();

    // A tenth of the way per 0.1 s frame, toward pair 0 (top 0, 0, 0; bottom black).
    EXPECT_NEAR(colorize->current.Top.r, 0.9f, 1e-5f);
    EXPECT_NEAR(colorize->current.Bottom.g, 0.9f, 1e-5f);
    EXPECT_NEAR(topSprite->color.x, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(topSprite->color.w, 0.5f); // the sprite keeps its alpha
    // The same eased colours also reach the fog and the background, not just the sprite.
    const engine::RenderSettings& look = engine::RenderSettings::Current();
    EXPECT_TRUE(look.fog);
    EXPECT_NEAR(look.fogColor.x, 0.9f, 1e-5f);
    EXPECT_NEAR(look.backgroundBottom.y, 0.9f, 1e-5f);

    // A new pick at 20, 40, 60 and never at 0 or between (the same pair may come again, so
    // every write of the index is journalled).
    std::vector<int> changedAt;
    index.ShouldCheckChange = false;
    // Notes the platform number at which the index is written, not the index, so the list shows
    // when picks happen.
    index.AddListener(engine::EventKey(&changedAt), [&](int32_t) { changedAt.push_back(note.Value()); });
    // A fixed seed makes the picks repeatable; the expected list does not depend on which pairs
    // come up.
    AssetRandom::Seed(7);
    for (int n : {0, 1, 19, 20, 21, 39, 40, 41, 60})
        note.Value(n);
    EXPECT_EQ(changedAt, (std::vector<int>{20, 40, 60}));
    // After the last pick the selected pair must still match the index.
    EXPECT_EQ(selected.Value(), colors.Item(index.Value()));
    // The scene goes before the assets of this test do.
    engine::GameObject::Destroy(sky);
    // The step runs after Destroy while the local assets are still alive; they go only when the
    // test returns.
    engine::Engine::Step();
}

TEST_F(ColorVariationTest, AChannelWiseColourFollowsItsChannelsAndWritesThem) {
    FloatAsset r{"sky.r"}, g{"sky.g"}, b{"sky.b"}, a{"sky.a"};
    ColorCA sky{"sky"};
    sky.r = &r;
    sky.g = &g;
    sky.b = &b;
    sky.a = &a;
    g.parentAsset = &sky;
    // The whole colour is set before the channels are connected, and blue then reads 0.3 from it.
    sky.Value(Color{0.1f, 0.2f, 0.3f, 1.0f});
    sky.ConnectChildren();
    EXPECT_FLOAT_EQ(b.Value(), 0.3f);

    std::vector<Color> heard;
    sky.AddListener(engine::EventKey(&heard), [&](const Color& c) { heard.push_back(c); });
    // Writing one channel must change only green in the whole colour and tell its listeners
    // exactly once.
    g.Value(0.5f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (Color{0.1f, 0.5f, 0.3f, 1.0f}));
    // Now the other way round: only red differs from the colour before, 0.1 to 0.9, and its
    // channel asset has to follow.
    sky.Value(Color{0.9f, 0.5f, 0.3f, 1.0f});
    EXPECT_FLOAT_EQ(r.Value(), 0.9f);
    EXPECT_EQ(sky.Value(), (Color{0.9f, 0.5f, 0.3f, 1.0f}));
}

} // namespace
