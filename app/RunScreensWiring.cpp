#include "app/RunScreensWiring.h"

#include "assets/IntAsset.h"
#include "engine/Component.h"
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
    const bool diamonds = have >= price;
    engine::Log::Info(diamonds ? "The revive offer is taken with diamonds"
                               : "The revive offer is taken with a rewarded video");
    return engine::Ui::Press(diamonds ? "ContinueDiamond" : "ContinueVideo");
}

std::optional<ShownResult> RunScreensWiring::ResultOnScreen() {
    RunScreensHolder* holder = RunScreensHolder::open;
    if (holder == nullptr || !OnScreen(holder->run.result)) return std::nullopt;
    const UI_End::Shown& shown = holder->run.result->shown;
    return ShownResult{shown.score, shown.stars, shown.diamonds};
}
