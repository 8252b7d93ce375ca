/*
 * Once a second compares the frame rate with two thresholds, may move the width and height scales
 * one increment up or down, and passes the scaled base size to ResolutionUpdate. Start must run
 * first, as it fixes the base size and the lower bounds that Update works with.
 */
#include "visuals/DynamicResolutionUpdater.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "assets/IntAsset.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "visuals/ResolutionUpdate.h"

void DynamicResolutionUpdater::Start() {
    base = ResolutionUpdate::baseResolution();
    // The lower bound keeps the width at about 720 pixels: a base 1080 wide gives 0.667. A base no
    // wider than MinWidth may still drop to 0.8. The test for 0 guards the division whatever
    // MinWidth is set to.
    const float minScale = base.x <= MinWidth || base.x <= 0 ? 0.8f : static_cast<float>(MinWidth) / base.x;
    minResolutionWidthScale = minScale;
    minResolutionHeightScale = minScale;
    ShowLabel(false);
}

void DynamicResolutionUpdater::Update() {
    const float dt = engine::Time::deltaTime();
    if (startDelay > 0) {
        startDelay -= dt;
        return;
    }
    sinceStep += dt;
    if (sinceStep < 1.0f) return;
    // Keeps the remainder, so the steps stay one second apart on average.
    sinceStep -= 1.0f;
    const int measured = fps != nullptr ? fps->Value() : 60;
    // From 55 up, a height scale above 0.9 is left alone; otherwise the scales rise from 51 up and
    // fall at 50 or less.
    if (measured >= ALLOW_FPS && currentHeightScale > 0.9f) return;
    if (measured > MIN_FPS) {
        currentWidthScale = std::min(maxResolutionWidthScale, currentWidthScale + scaleWidthIncrement);
        currentHeightScale = std::min(maxResolutionHeightScale, currentHeightScale + scaleHeightIncrement);
    } else {
        currentWidthScale = std::max(minResolutionWidthScale, currentWidthScale - scaleWidthIncrement);
        currentHeightScale = std::max(minResolutionHeightScale, currentHeightScale - scaleHeightIncrement);
    }
    ResolutionUpdate::SetResolution(static_cast<int>(std::ceil(currentWidthScale * base.x)),
                                    static_cast<int>(std::ceil(currentHeightScale * base.y)));
    ShowLabel(true);
}

void DynamicResolutionUpdater::ShowLabel(bool full) {
    if (label == nullptr) return;
    const glm::ivec2 size = ResolutionUpdate::currentResolution();
    if (!full) {
        label->text(fmt::format("Scale: {:.3f}x{:.3f}\nResolution: {}x{}\n", currentWidthScale,
                                currentHeightScale, size.x, size.y));
        return;
    }
    // The desktop has no dynamic-resolution scale factors or GPU and CPU frame timings to show.
    label->text(fmt::format(
        "Scale: {:.3f}x{:.3f}\nResolution: {}x{}\nScaleFactor: {:.3f}x{:.3f}\nGPU: {:.3f} CPU: {:.3f}",
        currentWidthScale, currentHeightScale, size.x, size.y, currentWidthScale, currentHeightScale, 0.0,
        engine::Time::unscaledDeltaTime() * 1000.0));
}
