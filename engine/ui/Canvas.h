#pragma once
// The root of a UI tree: a component on a root object whose children carry RectTransforms. The
// canvas covers the whole screen and scales its units with the screen from a reference
// resolution, so a layout authored for 1080x1920 keeps its proportions on any window:
//   scaleFactor = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// With screenMatchMode Expand the smaller of the two scales is taken instead, so the whole
// reference layout stays on screen in a window of any shape (a landscape window shows a portrait
// layout whole, with room beside it).
// Canvases draw in order of sortingOrder (then of enabling); a higher one is on top and is hit
// first. A Canvas below another canvas in the hierarchy is not a root and is ignored.
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 follows the width, 1 the height, in between blends the two.
    float matchWidthOrHeight = 0.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // Used with ConstantPixelSize.
    float constantScaleFactor = 1.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit, from the current screen (engine::Input's screen size).
    float scaleFactor() const;
    // The canvas in its own units: (0, 0) to screen size / scaleFactor.
    UiRect rect() const;
    // Not below another canvas.
    bool isRoot() const;

    void OnEnable() override;
    void OnDisable() override;

    // Enabled root canvases in draw order (lowest sortingOrder first).
    static const std::vector<Canvas*>& ActiveCanvases();

private:
    std::uint64_t enableOrder = 0;
};

} // namespace engine
