// Pointer routing from the engine's touches: the order of enter, down, up, click and exit, taps
// on buttons by name and through input, presses that groups block, drags that go to a scroll
// area instead of the button under the finger, and scroll inertia and elastic ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Ui.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

// Writes every pointer event it gets into the journal as "object:event".
class PointerJournal : public PointerHandler {
public:
    unsigned pointerEvents() const override { return ~0u; }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin-drag"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("end-drag"); }

private:
    void Note(const char* what) { journal.push_back(gameObject().name() + ":" + what); }
};

class UiPointerTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        journal.clear();
        Input::SetSource(&input);
        Ui::Install();
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        Engine::Step();
    }
    // An image rectangle placed by its centre in canvas units (one unit per pixel here).
    RectTransform* Box(const char* name, GameObject* parent, glm::vec2 center, glm::vec2 size) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->Place({0, 0}, center, size);
        rt->pivot({0.5f, 0.5f});
        rt->gameObject().AddComponent<Image>();
        return rt;
    }
    Button* MakeButton(const char* name, GameObject* parent, glm::vec2 center) {
        auto* b = Box(name, parent, center, {400, 150})->gameObject().AddComponent<Button>();
        b->onClick.Add(EventKey(this, reinterpret_cast<std::uintptr_t>(b)),
                       [b] { journal.push_back(b->gameObject().name() + ":onClick"); });
        return b;
    }
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        input.Press(from);
        Engine::Step();
        for (int i = 1; i <= frames; ++i) {
            input.MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            Engine::Step();
        }
    }
    HeadlessInput input;
    GameObject* canvasObject;
};

TEST_F(UiPointerTest, TapJournalsEnterDownUpClickExitInOrder) {
    MakeButton("Play", canvasObject, {540, 400})->gameObject().AddComponent<PointerJournal>();
    GameObject* backdrop = &Box("Backdrop", canvasObject, {540, 960}, {1080, 1920})->gameObject();
    backdrop->SetAsFirstSibling();
    backdrop->AddComponent<PointerJournal>();

    input.Tap({540, 400});
    Engine::Step();
    EXPECT_TRUE(Ui::IsPointerOverUi());
    Engine::Step();
    // Every handler on the button hears the events, in the order they were added (the button's
    // own first). The backdrop is behind the button, not its parent, so it hears nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"Play:enter", "Play:down", "Play:up", "Play:onClick",
                                                 "Play:click", "Play:exit"}));

    // Pressing on the button and lifting elsewhere is no click; the drag stays with the button's
    // journal, which takes drags.
    journal.clear();
    input.Press({540, 400});
    Engine::Step();
    input.MoveTo({540, 1500});
    Engine::Step();
    input.Release();
    Engine::Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Play:enter", "Play:down", "Play:exit", "Backdrop:enter",
                                                 "Play:begin-drag", "Play:drag", "Play:up", "Play:end-drag",
                                                 "Backdrop:exit"}));
    Engine::Step();
    EXPECT_FALSE(Ui::IsPointerOverUi());
}

TEST_F(UiPointerTest, ButtonsPressedByNameUnlessAGroupBlocksThem) {
    GameObject* menu = &Box("Menu", canvasObject, {540, 960}, {1080, 1920})->gameObject();
    menu->GetComponent<Image>()->raycastTarget = false;
    auto* group = menu->AddComponent<CanvasGroup>();
    Button* play = MakeButton("Play", menu, {540, 400});
    EXPECT_EQ(Ui::FindButton("Play"), play);

    EXPECT_TRUE(Ui::Press("Play"));
    // Through real input as well: the click lands in the frame of the release.
    input.Tap({540, 400});
    Engine::RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Play:onClick", "Play:onClick"}));
    journal.clear();

    struct Case {
        const char* blocker;
        bool clicked;
    };
    const Case cases[] = {
        {"group not interactable", false},     {"group lets pointers through to the button behind", false},
        {"a dialog covers the button", false}, {"button not interactable", false},
        {"nothing in the way", true},
    };
    Button* behind = MakeButton("Behind", canvasObject, {540, 400});
    behind->gameObject().SetAsFirstSibling();
    RectTransform* dialog = Box("Dialog", canvasObject, {540, 500}, {900, 600});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        std::string which = c.blocker;
        group->interactable = which != "group not interactable";
        group->blocksRaycasts = which != "group lets pointers through to the button behind";
        dialog->gameObject().SetActive(which == "a dialog covers the button");
        play->interactable = which != "button not interactable";
        journal.clear();
        EXPECT_EQ(Ui::Press("Play"), c.clicked);
        input.Tap({540, 400});
        Engine::RunFrames(2);
        if (which == "group lets pointers through to the button behind")
            EXPECT_EQ(journal, (std::vector<std::string>{"Behind:onClick", "Behind:onClick"}));
        else if (c.clicked)
            EXPECT_EQ(journal, (std::vector<std::string>{"Play:onClick", "Play:onClick"}));
        else
            EXPECT_TRUE(journal.empty());
    }
    // The disabled look is what the renderer reads.
    play->interactable = false;
    EXPECT_EQ(play->currentSelectionState(), Selectable::SelectionState::Disabled);

    LogCapture capture;
    EXPECT_FALSE(Ui::Press("Shop"));
    EXPECT_TRUE(capture.HasWarning("No active button named 'Shop' to press"));
}

TEST_F(UiPointerTest, TogglesFlipAndSlidersFollowTheFinger) {
    auto* toggle = Box("Sound", canvasObject, {540, 1500}, {200, 100})->gameObject().AddComponent<Toggle>();
    GameObject* mark = GameObject::Create("Check", &toggle->gameObject());
    toggle->checkmark = mark;
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> seen;
    toggle->onValueChanged.Add(EventKey(this), [&](bool on) { seen.push_back(on); });
    input.Tap({540, 1500});
    Engine::RunFrames(2);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->activeSelf());
    toggle->isOn(true); // an equal write tells nobody
    EXPECT_EQ(seen, std::vector<bool>{true});

    // A 0..10 slider in whole numbers, 1000 units wide from x 40 to 1040.
    RectTransform* track = Box("Offset", canvasObject, {540, 800}, {1000, 60});
    auto* slider = track->gameObject().AddComponent<Slider>();
    RectTransform* fill = GameObject::Create("Fill", &track->gameObject())->AddComponent<RectTransform>();
    fill->Stretch();
    slider->fillRect = fill;
    slider->maxValue(10);
    slider->wholeNumbers(true);
    std::vector<float> values;
    slider->onValueChanged.Add(EventKey(this), [&](float v) { values.push_back(v); });
    Drag({240, 800}, {770, 800}, 4);
    input.Release();
    Engine::RunFrames(2);
    EXPECT_FLOAT_EQ(slider->value(), 7); // 73% of the way
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.7f);
    EXPECT_EQ(values.front(), 2);
    EXPECT_EQ(values.back(), 7);
    slider->value(42);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

class UiScrollTest : public UiPointerTest {
protected:
    void SetUp() override {
        UiPointerTest::SetUp();
        // A list of 40 cards of 100 units in a 1000-unit-tall viewport, the top card showing.
        RectTransform* list = Box("List", canvasObject, {540, 960}, {1000, 1000});
        scroll = list->gameObject().AddComponent<ScrollArea>();
        scroll->horizontal = false;
        content = GameObject::Create("Content", &list->gameObject())->AddComponent<RectTransform>();
        content->Place({0.5f, 1.0f}, {0, 0}, {1000, 4000});
        scroll->content(content);
        card = MakeButton("Card", &content->gameObject(), {0, 0});
        card->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -100}, {1000, 100});
        scroll->onValueChanged.Add(EventKey(this), [this](glm::vec2 p) { positions.push_back(p.y); });
        Engine::Step();
    }
    ScrollArea* scroll;
    RectTransform* content;
    Button* card;
    std::vector<float> positions;
};

TEST_F(UiScrollTest, ReleasedListGlidesOnAndSlowsDown) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // Swipe up 400 pixels in 8 frames, starting on a card: the scroll area takes the drag and
    // the card is released without a click, while the game is told the pointer is on UI.
    Drag({540, 1300}, {540, 1700}, 8);
    EXPECT_TRUE(Ui::IsPointerOverUi(0));
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
    input.Release();
    Engine::Step();
    EXPECT_TRUE(journal.empty()) << journal.front();

    float previousY = content->anchoredPosition().y;
    float previousSpeed = scroll->velocity().y;
    EXPECT_GT(previousSpeed, 1000.0f); // about 3000 units per second at the release
    for (int frame = 0; frame < 30; ++frame) {
        Engine::Step();
        float y = content->anchoredPosition().y;
        EXPECT_GT(y, previousY) << "frame " << frame;
        EXPECT_LT(scroll->velocity().y, previousSpeed) << "frame " << frame;
        previousY = y;
        previousSpeed = scroll->velocity().y;
    }
    Engine::RunSeconds(5);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
    float rest = content->anchoredPosition().y;
    EXPECT_GT(rest, 1000.0f);
    EXPECT_LT(rest, 3000.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - rest / 3000.0f, 1e-4f);
    EXPECT_NEAR(positions.back(), scroll->verticalNormalizedPosition(), 1e-4f);

    // Setting the position moves the content at once and stops any glide.
    scroll->verticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 3000.0f, 1e-2f);
    scroll->normalizedPosition({0.0f, 0.5f});
    EXPECT_NEAR(content->anchoredPosition().y, 1500.0f, 1e-2f);
    EXPECT_EQ(content->anchoredPosition().x, 0.0f); // horizontal scrolling is off
}

TEST_F(UiScrollTest, PulledPastTheTopItStretchesAndSpringsBack) {
    // Pull the top of the list down by 300 pixels: the content follows with resistance.
    Drag({540, 1000}, {540, 700}, 6);
    float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, -50.0f);
    EXPECT_GT(pulled, -300.0f);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 1.0f);
    input.Release();
    Engine::RunSeconds(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
}

} // namespace
