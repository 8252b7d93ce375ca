// 3D text: the row's layout with kerning, anchor and icon, reuse of the character objects, and
// glyph meshes made from a real font's outlines.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/Font3D.h"
#include "visuals/Text3D.h"

namespace {

class Text3DTest : public testsupport::FreshRuntime {
protected:
    // Digits "0" and "1", 20 wide, their meshes 1 unit into the cell.
    void SetUp() override {
        FreshRuntime::SetUp();
        font = std::make_shared<Font3D>();
        for (char c : {'0', '1'})
            font->infos.push_back({c, engine::Mesh::Quad(), 1.0f, 20.0f});
        text = engine::GameObject::Create("Score")->AddComponent<Text3D>();
        text->Font = font;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (engine::MeshFilter* f : text->list)
            if (f->gameObject().activeSelf()) names.push_back(f->gameObject().name());
        return names;
    }
    float X(size_t i) const { return text->list[i]->transform().localPosition().x; }
    std::shared_ptr<Font3D> font;
    Text3D* text = nullptr;
};

TEST_F(Text3DTest, RowsAreMeasuredAnchoredAndReuseTheirCharacters) {
    text->Anchor(0.5f);
    text->Text("10");
    // Total 20 − 3.5 + 20 = 36.5, centred: the first cell at −18.25, the second 16.5 further.
    ASSERT_EQ(Shown(), (std::vector<std::string>{"1", "0"}));
    EXPECT_FLOAT_EQ(X(0), -18.25f + 1.0f);
    EXPECT_FLOAT_EQ(X(1), -1.75f + 1.0f);
    EXPECT_EQ(text->list[0]->mesh, font->infos[1].mesh);

    // The same text again changes nothing (a moved character stays where it was put).
    text->list[0]->transform().localPosition({99, 0, 0});
    text->Text("10");
    EXPECT_FLOAT_EQ(X(0), 99.0f);

    // A longer text adds objects, a shorter one hides the surplus; a space advances only.
    text->Anchor(0.0f);
    text->Text("1 01");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_FLOAT_EQ(X(1), 20 + 10 - 3.5f + 1);
    engine::MeshFilter* first = text->list[0];
    text->Text("0");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(text->list[0], first);
    EXPECT_EQ(text->list.size(), 3u);
    text->Text("");
    EXPECT_TRUE(Shown().empty());

    // An icon before the text, right-aligned: the row ends at the origin.
    engine::GameObject* icon = engine::GameObject::Create("Diamond", &text->gameObject());
    text->prefixIcon = {&icon->transform(), 2.0f, 5.0f, 12.0f};
    text->Anchor(1.0f);
    text->Text("1");
    // Total 12 − 3.5 + 20 = 28.5.
    EXPECT_FLOAT_EQ(icon->transform().localPosition().x, 2.0f - 28.5f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(X(0), -28.5f + 12 - 3.5f + 1);
}

TEST_F(Text3DTest, MissingCharactersAreSkippedWithAWarning) {
    engine::LogCapture log;
    text->Text("1x0");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "0"}));
    EXPECT_TRUE(log.HasWarning("Char not found: x"));
    EXPECT_TRUE(log.HasWarning("Info should not be null:: x"));
    // The lacking character takes no room: "0" follows "1" as in "10".
    EXPECT_FLOAT_EQ(X(1), 20 - 3.5f + 1);
}

// Triangle area of a flat mesh.
float Area(const engine::Mesh& mesh) {
    float area = 0;
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        glm::vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return area;
}

TEST_F(Text3DTest, FontGlyphsBecomeFilledMeshesWithHoles) {
    auto digits = Font3D::FromFont("score", "", "I0 ", 30);
    ASSERT_EQ(digits->infos.size(), 3u);
    const Font3D::CharInfo* bar = digits->GetCharInfo('I');
    const Font3D::CharInfo* zero = digits->GetCharInfo('0');
    const Font3D::CharInfo* space = digits->GetCharInfo(' ');
    ASSERT_TRUE(bar && bar->mesh && zero && zero->mesh && space);
    EXPECT_FALSE(space->mesh); // a space has no ink, only an advance
    EXPECT_GT(space->width, 5.0f);
    // A digit is about two thirds of the em wide.
    EXPECT_NEAR(zero->width, 20.0f, 3.0f);
    // "I" is one filled rectangle: its triangles cover its whole box, starting at x 0.
    const engine::Bounds& box = bar->mesh->bounds();
    EXPECT_NEAR(box.min().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Area(*bar->mesh), 4 * box.extents.x * box.extents.y,
                0.02f * 4 * box.extents.x * box.extents.y);
    // "0" is a ring: its hole stays empty.
    const engine::Bounds& ring = zero->mesh->bounds();
    const float ringBox = 4 * ring.extents.x * ring.extents.y;
    EXPECT_LT(Area(*zero->mesh), 0.7f * ringBox);
    EXPECT_GT(Area(*zero->mesh), 0.2f * ringBox);
    EXPECT_GT(ring.extents.y * 2, 15.0f); // a digit stands about 0.73 em
}

} // namespace
