// The label check for screen tests: text that does not fit, runs off the screen or covers
// another label, at the three checked screen sizes; a popup's panel hides what lies below.
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/FreshRuntime.h"
#include "tests/support/LayoutCheck.h"

using namespace engine;

namespace {

class UiLayoutCheckTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        Input::SetSource(&input);
        canvas = GameObject::Create("Home");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        FreshRuntime::TearDown();
    }
    // A label whose top centre hangs `at` from the top centre of `parent`.
    Label* Text(const char* name, GameObject* parent, glm::vec2 at, glm::vec2 size, const char* text) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->Place({0.5f, 1.0f}, at, size);
        auto* label = rt->gameObject().AddComponent<Label>();
        label->text(text);
        label->fontSize = 40;
        label->wrap = false;
        return label;
    }
    HeadlessInput input;
    GameObject* canvas = nullptr;
};

TEST_F(UiLayoutCheckTest, ReportsClippedOffScreenAndOverlappingLabelsAtEverySize) {
    Text("Title", canvas, {0, -20}, {800, 120}, "Orbalo")->fontSize = 72;
    Text("Price", canvas, {-300, -160}, {100, 60}, "1,000 diamonds");
    Text("Best", canvas, {-60, -300}, {400, 80}, "Best 120");
    Text("Stars", canvas, {60, -300}, {400, 80}, "3 stars");
    // Far down a portrait screen: below the bottom of a landscape one (600 canvas units high).
    Text("Footer", canvas, {0, -1500}, {600, 80}, "Version 1");
    // A popup's panel over a label of the screen, with its own text where that one is.
    Text("Behind", canvas, {0, -420}, {600, 80}, "Under the popup");
    auto* panel = GameObject::Create("Popup", canvas)->AddComponent<RectTransform>();
    panel->Place({0.5f, 1.0f}, {0, -420}, {900, 140});
    panel->gameObject().AddComponent<Image>();
    Text("Message", &panel->gameObject(), {0, 0}, {700, 80}, "Unlock this song?");
    // A wrapped label that fits on two lines.
    Label* wrapped = Text("Hint", canvas, {250, -160}, {400, 120}, "Tap and hold to steer");
    wrapped->wrap = true;

    std::vector<std::string> problems = testsupport::LabelProblemsAtScreens(input);
    auto count = [&](const std::string& fragment) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
    };
    EXPECT_EQ(count("Home/Price \"1,000 diamonds\" is clipped"), 3);
    EXPECT_EQ(count("Home/Best \"Best 120\" and Home/Stars \"3 stars\" overlap"), 3);
    EXPECT_EQ(count("900x500: Home/Footer \"Version 1\" runs off the screen"), 1);
    EXPECT_EQ(count("Footer"), 1);
    EXPECT_EQ(problems.size(), 7u) << ::testing::PrintToString(problems);
}

TEST_F(UiLayoutCheckTest, AnExpandingCanvasKeepsAPortraitLayoutWholeInALandscapeWindow) {
    canvas->GetComponent<Canvas>()->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    Text("Footer", canvas, {0, -1800}, {600, 80}, "Version 1");
    EXPECT_TRUE(testsupport::LabelProblemsAtScreens(input).empty());
    // 500 pixels high show the 1920 units of the reference height.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->rect().height(), 1920.0f);
}

} // namespace
