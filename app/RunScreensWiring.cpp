/*
 * Joins the run's screens to the main screens and lets the game query and press them from
 * anywhere. Add stores the screens in a component on the scene's root and publishes it through one
 * static pointer, which the other functions read. With no holder, or with the needed screen
 * hidden, they return false, null or nothing instead of failing. Presses go through the UI by
 * button name, so the buttons' own handlers do the work.
 */
#include "app/RunScreensWiring.h"

#include <fmt/format.h>

#include "assets/IntAsset.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Ui.h"
#include "screens/MainScreens.h"
#include "screens/run/RunScreens.h"
#include "screens/run/UI_Continue.h"
#include "screens/run/UI_End.h"
#include "screens/run/UI_GamePlay.h"

namespace {

// Holds the run screens for as long as the main scene lives.
class RunScreensHolder : public engine::Component {
public:
    RunScreens run;
    static inline RunScreensHolder* open = nullptr;

    void OnDestroy() override {
        // Clears the pointer only if it is still this holder's, so a newer scene's holder stays
        // published when an older one is destroyed.
        if (open == this) open = nullptr;
    }
};

bool OnScreen(const engine::Component* screen) {
    return screen != nullptr && screen->gameObject().activeInHierarchy();
}

} // namespace

void RunScreensWiring::Add(MainScreens& screens, engine::GameObject* root) {
    auto* holder = root->AddComponent<RunScreensHolder>();
    holder->run = AddRunScreens(screens);
    RunScreensHolder::open = holder;
}

void RunScreensWiring::ShowScoreOn(Text3D* digits) {
    RunScreensHolder* holder = RunScreensHolder::open;
    if (holder != nullptr && holder->run.play.score != nullptr) holder->run.play.score->ShowOn(digits);
}

UI_Continue* RunScreensWiring::OfferOnScreen() {
    RunScreensHolder* holder = RunScreensHolder::open;
    return holder != nullptr && OnScreen(holder->run.offer) ? holder->run.offer : nullptr;
}

bool RunScreensWiring::PressRevive() {
    const UI_Continue* offer = OfferOnScreen();
    if (offer == nullptr) return false;
    const int32_t have = offer->playerDiamond != nullptr ? offer->playerDiamond->Value() : 0;
    const int32_t price = offer->reviveDiamondPrice != nullptr ? offer->reviveDiamondPrice->Value() : 0;
    // A missing balance or price counts as 0. With 30 diamonds and a price of 50 the video is
    // pressed; with 50 or more, the diamonds.
    const bool diamonds = have >= price;
    engine::Log::Info(diamonds ? "The revive offer is taken with diamonds"
                               : "The revive offer is taken with a rewarded video");
    return engine::Ui::Press(diamonds ? "ContinueDiamond" : "ContinueVideo");
}

bool RunScreensWiring::PressRestart() {
    if (OfferOnScreen() == nullptr) return false;
    engine::Log::Info("The revive offer's Restart is pressed: the song starts over");
    return engine::Ui::Press("ContinueRestart");
}

bool RunScreensWiring::DoublingOffered() {
    RunScreensHolder* holder = RunScreensHolder::open;
    if (holder == nullptr || !OnScreen(holder->run.result)) return false;
    const engine::GameObject* button = holder->run.result->x2DiamondButton;
    return button != nullptr && button->activeInHierarchy();
}

bool RunScreensWiring::PressDoubleDiamonds() {
    return DoublingOffered() && engine::Ui::Press("EndX2Diamond");
}

bool RunScreensWiring::DoubleDiamonds(int maxFrames) {
    if (!DoublingOffered()) return false;
    // Taken before the press, because the screen's own number is what the reward changes. The
    // holder is known to exist here, as DoublingOffered has just checked it.
    const int32_t won = RunScreensHolder::open->run.result->shown.diamonds;
    int frame = 0;
    // Both loops share one frame budget: if the press takes 100 of 900 frames, 800 are left to
    // wait for the reward.
    for (; frame < maxFrames && !PressDoubleDiamonds(); ++frame)
        engine::Engine::Step();
    // The video is asked for (the waiting popup), shown, and its reward takes the button away.
    for (; frame < maxFrames && DoublingOffered(); ++frame)
        engine::Engine::Step();
    const std::optional<ShownResult> shown = ResultOnScreen();
    // The button going away is not proof enough: 20 must have become 40. A run that won 0 is never
    // reported as doubled, although 0 equals 0 * 2.
    const bool doubled = shown && won > 0 && shown->diamonds == won * 2;
    engine::Log::Info(doubled ? fmt::format("The result's diamonds are doubled by a video: {}", won * 2)
                              : std::string("The result's video gave no reward"));
    return doubled;
}

std::optional<ShownResult> RunScreensWiring::ResultOnScreen() {
    RunScreensHolder* holder = RunScreensHolder::open;
    if (holder == nullptr || !OnScreen(holder->run.result)) return std::nullopt;
    const UI_End::Shown& shown = holder->run.result->shown;
    return ShownResult{shown.score, shown.stars, shown.diamonds};
}
