/*
 * Counts frames while the switch asset is on and, once updateEverySecs of real time have passed,
 * divides them by the time really elapsed and shows the result. OnEnable subscribes to the switch
 * and applies its present value; OnDisable unsubscribes and stops the count.
 */
#include "visuals/FPS.h"

#include <cmath>
#include <fmt/format.h>

#include "assets/BoolAsset.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"

void FPS::OnEnable() {
    if (activeFPS == nullptr) return;
    activeFPS->AddListener(this, &FPS::OnActive);
    OnActive(activeFPS->Value());
}

void FPS::OnDisable() {
    if (activeFPS != nullptr) activeFPS->RemoveListener(this, &FPS::OnActive);
    counting = false;
}

void FPS::OnActive(bool active) {
    if (txtFps != nullptr) txtFps->gameObject().SetActive(active);
    counting = active;
    // Starts a fresh window, so time spent switched off does not lower the first figure.
    frames = 0;
    since = engine::Time::realtimeSinceStartupAsDouble();
}

void FPS::Update() {
    if (!counting) return;
    ++frames;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (now - since < updateEverySecs) return;
    // Rounds to four decimals: 61 frames in 1.02 s show 59.8039.
    lastFps = std::round(frames / (now - since) * 10000.0) / 10000.0;
    // fmt writes numbers the same whatever the locale.
    if (txtFps != nullptr) txtFps->text(fmt::format("{}", lastFps));
    frames = 0;
    since = now;
}
