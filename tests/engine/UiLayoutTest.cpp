// UI layout and the draw list: rectangles anchored in a canvas that scales with the screen,
// group opacity, control tints, clipping by a scroll viewport and hit tests in draw order.
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Ui.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

class UiLayoutTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        Input::SetSource(&input);
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void Screen(int w, int h) {
        input.SetScreen(w, h, 160);
        Engine::Step();
    }
    RectTransform* Rect(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
    HeadlessInput input;
    GameObject* canvasObject;
    Canvas* canvas;
};

void ExpectRect(const UiRect& r, UiRect want) {
    EXPECT_NEAR(r.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, want.max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, want.max.y, 1e-3f);
}

TEST_F(UiLayoutTest, AnchoredRectanglesFollowTheScreen) {
    // A button at the bottom centre, a bar across the top, and a scaled badge in the bar's
    // right end.
    RectTransform* play = Rect("Play", canvasObject);
    play->Place({0.5f, 0.0f}, {0, 200}, {600, 160});
    RectTransform* bar = Rect("Bar", canvasObject);
    bar->anchorMin({0, 1});
    bar->anchorMax({1, 1});
    bar->pivot({0.5f, 1});
    bar->sizeDelta({-40, 200}); // 20 units of margin on each side
    RectTransform* badge = Rect("Badge", &bar->gameObject());
    badge->Place({1, 0.5f}, {-10, 0}, {100, 100});
    badge->transform().localScale({2, 2, 1});

    struct Case {
        int width, height;
        float match;
        float scale;
        UiRect play, bar, badge;
    };
    const Case cases[] = {
        // The reference screen: one pixel per unit.
        {1080,
         1920,
         0.0f,
         1.0f,
         {{240, 200}, {840, 360}},
         {{20, 1720}, {1060, 1920}},
         {{850, 1720}, {1050, 1920}}},
        // Half the size: everything halves, still anchored to the same edges.
        {540, 960, 0.0f, 0.5f, {{120, 100}, {420, 180}}, {{10, 860}, {530, 960}}, {{425, 860}, {525, 960}}},
        // Wider than the reference, following the height: the canvas is 1440 units wide.
        {1440,
         1920,
         1.0f,
         1.0f,
         {{420, 200}, {1020, 360}},
         {{20, 1720}, {1420, 1920}},
         {{1210, 1720}, {1410, 1920}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        canvas->matchWidthOrHeight = c.match;
        Screen(c.width, c.height);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        ExpectRect(play->screenRect(), c.play);
        ExpectRect(bar->screenRect(), c.bar);
        ExpectRect(badge->screenRect(), c.badge);
    }

    // Offsets are another view of position and size.
    bar->offsetMin({30, -150});
    EXPECT_EQ(bar->offsetMin(), glm::vec2(30, -150));
    EXPECT_EQ(bar->offsetMax(), glm::vec2(-20, 0));
    EXPECT_EQ(bar->sizeDelta(), glm::vec2(-50, 150));
}

TEST_F(UiLayoutTest, DrawListResolvesOpacityTintsAndClipping) {
    Screen(1080, 1920);
    RectTransform* panel = Rect("Panel", canvasObject);
    panel->Stretch();
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->gameObject().AddComponent<Image>()->color = {1, 0, 0, 1};

    RectTransform* list = Rect("List", &panel->gameObject());
    list->Place({0.5f, 0.5f}, {0, 0}, {1000, 1000});
    list->gameObject().AddComponent<Image>();
    auto* scroll = list->gameObject().AddComponent<ScrollArea>();
    RectTransform* content = Rect("Content", &list->gameObject());
    content->Place({0.5f, 1.0f}, {0, 0}, {1000, 3000});
    scroll->content(content);
    // A card half inside the viewport's bottom edge, in a group of its own at half opacity.
    RectTransform* card = Rect("Card", &content->gameObject());
    card->Place({0.5f, 1.0f}, {0, -900}, {800, 200});
    card->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    card->gameObject().AddComponent<Image>()->sprite = "card";
    auto* title = Rect("Title", &card->gameObject())->gameObject().AddComponent<Label>();
    title->text("Song");
    auto* button = card->gameObject().AddComponent<Button>();
    button->interactable = false;

    const auto& items = Ui::BuildDrawList();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].object->name(), "Panel");
    EXPECT_EQ(items[1].object->name(), "List");
    EXPECT_EQ(items[2].object->name(), "Card");
    EXPECT_EQ(items[3].object->name(), "Title");
    EXPECT_FLOAT_EQ(items[0].color.w, 0.5f);
    EXPECT_FALSE(items[1].clipped);
    // Groups multiply; a disabled button's tint darkens and fades its image.
    EXPECT_EQ(items[2].image->sprite, "card");
    EXPECT_FLOAT_EQ(items[2].color.x, button->disabledColor.x);
    EXPECT_FLOAT_EQ(items[2].color.w, 0.25f * button->disabledColor.w);
    EXPECT_EQ(items[3].label->text(), "Song");
    EXPECT_FALSE(items[3].hittable); // labels let fingers through by default
    ASSERT_TRUE(items[2].clipped);
    ExpectRect(items[2].clipRect, {{40, 460}, {1040, 1460}});

    // Topmost first: the card over the list over the panel, but only inside the viewport.
    EXPECT_EQ(Ui::Raycast({540, 500}), &card->gameObject()); // card spans y 360..560
    EXPECT_EQ(Ui::Raycast({540, 400}), &panel->gameObject());
    EXPECT_EQ(Ui::Raycast({540, 1000}), &list->gameObject());
    panel->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(Ui::Raycast({540, 1000}), nullptr);

    // A canvas sorted higher draws over this one.
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 1;
    Rect("Dim", overlay)->Stretch();
    overlay->FindChild("Dim")->AddComponent<Image>();
    canvas->sortingOrder = 2;
    EXPECT_EQ(Ui::BuildDrawList().back().object->name(), "Title");
    EXPECT_EQ(Ui::BuildDrawList().front().object->name(), "Dim");
}

// The hit test keeps its laid-out list between frames; each change that moves, shows, hides,
// reorders or switches a rectangle must reach the next hit test.
TEST_F(UiLayoutTest, HitTestsSeeEveryLayoutChange) {
    struct Case {
        const char* change;
        std::function<void(RectTransform& back, RectTransform& front)> apply;
        const char* hitAfter; // at the screen's centre; "" for nothing
    };
    const std::vector<Case> cases = {
        {"front moved by its transform",
         [](RectTransform&, RectTransform& f) {
             f.transform().localPosition({400, 0, 0});
         },
         "Back"},
        {"front resized",
         [](RectTransform&, RectTransform& f) {
             f.sizeDelta({10, 10});
             f.anchoredPosition({300, 0});
         },
         "Back"},
        {"front hidden", [](RectTransform&, RectTransform& f) { f.gameObject().SetActive(false); }, "Back"},
        {"front image disabled", [](RectTransform&, RectTransform& f) { f.graphic->SetEnabled(false); },
         "Back"},
        {"front lets pointers through",
         [](RectTransform&, RectTransform& f) { f.graphic->raycastTarget = false; }, "Back"},
        {"front sent behind", [](RectTransform&, RectTransform& f) { f.gameObject().SetAsFirstSibling(); },
         "Back"},
        {"back clips its new child away",
         [](RectTransform& b, RectTransform& f) {
             b.clipsChildren = true;
             b.sizeDelta({100, 100});
             b.anchoredPosition({-300, 0});
             f.gameObject().SetParent(&b.gameObject(), false);
             f.anchoredPosition({300, 0});
         },
         ""},
        {"group under back stops pointers",
         [](RectTransform& b, RectTransform& f) {
             f.gameObject().SetActive(false);
             b.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         ""},
        {"front moved with a child laid out over it",
         [this](RectTransform&, RectTransform& f) {
             Rect("Inner", &f.gameObject())->gameObject().AddComponent<Image>();
             ASSERT_EQ(Ui::Raycast({540, 960})->name(), "Inner");
             f.anchoredPosition({400, 0});
         },
         "Back"},
        // Rectangles that come and go are found by the next walk of the scene.
        {"a rectangle added over front",
         [this](RectTransform&, RectTransform& f) {
             Rect("Cover", &f.gameObject())->gameObject().AddComponent<Image>();
         },
         "Cover"},
        {"a rectangle over front destroyed",
         [this](RectTransform&, RectTransform& f) {
             RectTransform* cover = Rect("Cover", &f.gameObject());
             cover->gameObject().AddComponent<Image>();
             ASSERT_EQ(Ui::Raycast({540, 960}), &cover->gameObject());
             GameObject::Destroy(&cover->gameObject());
             Engine::Step();
         },
         "Front"},
        {"front moved under a plain holder behind back",
         [this](RectTransform&, RectTransform& f) {
             GameObject* holder = GameObject::Create("Holder", canvasObject);
             holder->SetAsFirstSibling();
             f.gameObject().SetParent(holder, false);
         },
         "Back"},
        // The centre of the old screen is now off every rectangle.
        {"screen resized", [this](RectTransform&, RectTransform&) { Screen(2160, 3840); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Screen(1080, 1920);
        RectTransform* back = Rect("Back", canvasObject);
        back->Place({0.5f, 0.5f}, {0, 0}, {600, 600});
        back->gameObject().AddComponent<Image>();
        RectTransform* front = Rect("Front", canvasObject);
        front->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
        front->gameObject().AddComponent<Image>();
        ASSERT_EQ(Ui::Raycast({540, 960}), &front->gameObject());
        ASSERT_EQ(Ui::Raycast({540, 960}), &front->gameObject()); // from the kept list
        c.apply(*back, *front);
        GameObject* hit = Ui::Raycast({540, 960});
        EXPECT_EQ(hit ? hit->name() : "", c.hitAfter);
        GameObject::Destroy(&back->gameObject());
        GameObject::Destroy(&front->gameObject());
        Engine::Step();
    }
}

} // namespace
