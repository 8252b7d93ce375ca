/*
 * Measures the text of the labels in a freshly built UI draw list and reports, as readable
 * sentences, the ones that do not fit. LabelProblems walks the list back to front, gets a pixel
 * box for each visible label from TextBox, and tests it against the label's rectangle, its clip
 * and the screen. It then compares the box with those of the labels drawn earlier, so the list's
 * order decides what can cover what.
 */
#include "engine/ui/UiLayoutCheck.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {
namespace {

// Rounding of the glyphs to whole pixels moves text by up to a pixel.
constexpr float kSlack = 1.5f;

// Needs an item with a label, which Visible has already ensured for the items passed here.
std::string Describe(const UiDrawItem& item) {
    std::string path = item.object->name();
    for (const GameObject* o = item.object->parent(); o; o = o->parent())
        path = o->name() + "/" + path;
    return fmt::format("{} \"{}\"", path, item.label->text());
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    const UiRect both = a.Intersect(b);
    return both.width() > kSlack && both.height() > kSlack;
}

bool Visible(const UiDrawItem& item) {
    return item.label && !item.label->text().empty() && item.color.w > 0.01f;
}

// An opaque enough image drawn between two items that covers the given area.
bool CoveredBetween(const std::vector<UiDrawItem>& items, size_t below, size_t above, const UiRect& area) {
    // Both ends are excluded, and a single image must cover the whole area: two that hide half
    // each do not count.
    for (size_t k = below + 1; k < above; ++k) {
        const UiDrawItem& cover = items[k];
        if (cover.image && cover.color.w > 0.5f && Inside(area, cover.screenRect)) return true;
    }
    return false;
}

} // namespace

// The box is placed by alignment, not cut to the rectangle, so text that is too large sticks out
// and can be detected.
UiRect UiLayoutCheck::TextBox(const UiDrawItem& item) {
    const Label& label = *item.label;
    const UiRect& r = item.screenRect;
    Font* font = Font::Get(label.font);
    // Without a font the box is a point at the centre, which can never overlap another.
    if (!font) return UiRect{r.center(), r.center()};
    const float pixelHeight = label.fontSize * item.scale.y;
    const TextLayout layout = font->Layout(label.text(), pixelHeight, label.wrap ? r.width() : 0.0f);
    using A = Label::Alignment;
    const A a = label.alignment;
    const bool left = a == A::TopLeft || a == A::Left || a == A::BottomLeft;
    const bool right = a == A::TopRight || a == A::Right || a == A::BottomRight;
    const bool topRow = a == A::TopLeft || a == A::Top || a == A::TopRight;
    const bool bottomRow = a == A::BottomLeft || a == A::Bottom || a == A::BottomRight;
    const glm::vec2 size = layout.size;
    const float x = left ? r.min.x : right ? r.max.x - size.x : r.center().x - size.x * 0.5f;
    // Y grows upwards. With a rectangle from y 100 to 200 and text 40 high, centred text gets top
    // 150 + 20 = 170 and spans 130 to 170.
    const float top = topRow ? r.max.y : bottomRow ? r.min.y + size.y : r.center().y + size.y * 0.5f;
    return UiRect{{x, top - size.y}, {x + size.x, top}};
}

std::vector<std::string> UiLayoutCheck::LabelProblems() {
    // The reference holds only until the next build, so nothing in the loop may rebuild the list.
    const std::vector<UiDrawItem>& items = Ui::BuildDrawList();
    const UiRect screen{glm::vec2(0.0f), glm::vec2(static_cast<float>(Input::screenWidth()),
                                                   static_cast<float>(Input::screenHeight()))};
    std::vector<std::string> problems;
    std::vector<std::pair<size_t, UiRect>> boxes;
    for (size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        if (!Visible(item)) continue;
        const UiRect box = TextBox(item);
        // At most one of these three is reported per label, the innermost limit first.
        if (!Inside(box, item.screenRect))
            problems.push_back(fmt::format(
                "{} is clipped: its text needs {:.0f} x {:.0f} px, its rectangle is {:.0f} x {:.0f}",
                Describe(item), box.width(), box.height(), item.screenRect.width(),
                item.screenRect.height()));
        else if (item.clipped && !Inside(box, item.clipRect))
            problems.push_back(Describe(item) + " is clipped by the area that holds it");
        else if (!Inside(box, screen))
            problems.push_back(Describe(item) + " runs off the screen");
        for (const auto& [j, other] : boxes)
            if (Overlap(box, other) && !CoveredBetween(items, j, i, box.Intersect(other)))
                problems.push_back(Describe(items[j]) + " and " + Describe(item) + " overlap");
        // Added after the comparison, so a label never meets itself and each pair is tested once,
        // with j below i.
        boxes.emplace_back(i, box);
    }
    return problems;
}

} // namespace engine
