#pragma once
// The full-screen ad of the desktop stand-in: while the stand-in shows an interstitial or a
// rewarded video, a canvas above everything covers the screen with the ad's title, the seconds
// left, and a close button ("AdClose") that ends the ad. Headless it is the same UI (a test can
// press the button by name); the stand-in closes it by itself after its set time when asked to.
#include <functional>
#include <optional>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Label;
} // namespace engine

// The ad now up, as the cover shows it.
struct ShownAd {
    bool rewardedVideo = false;
    double secondsLeft = 0;
    bool closesByItself = true;
};

class DesktopAdScreen : public engine::Component {
public:
    // Asked every frame for the ad now up (none: the cover hides); the close button calls onClose.
    std::function<std::optional<ShownAd>()> shownAd;
    std::function<void()> onClose;

    void Awake() override;
    void LateUpdate() override;
    bool shown() const;

private:
    engine::GameObject* cover = nullptr;
    engine::Label* title = nullptr;
    engine::Label* countdown = nullptr;
};
