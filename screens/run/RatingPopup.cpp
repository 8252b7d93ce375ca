/*
 * Asks for a star rating and leads the player through up to three looks inside one popup. OnEnable
 * resets it to the stars and fades the panel in; SetStar records a choice, and SubmitStar then
 * closes the popup, with or without the store page, or moves on to the feedback question, from
 * which OnSubmit leads to the thanks. Closing writes None into the shared popup state and hides
 * nothing directly.
 */
#include "screens/run/RatingPopup.h"

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/PopupStateAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/PopupBuilders.h"
#include "screens/UI_Manager.h"
#include "screens/UiParts.h"

namespace {
// Class-wide; a runtime reset starts it afresh.
struct RatingState {
    std::function<void(const std::string&)> storePage;
};
RatingState sharedState;
engine::ResetHook reset([] { sharedState = {}; });
constexpr glm::vec4 StarOn{1.0f, 0.85f, 0.3f, 1.0f};
constexpr glm::vec4 StarOff{1.0f, 1.0f, 1.0f, 0.25f};
} // namespace

// Returns a reference, so the same call serves to assign the function and to test whether one is
// set.
std::function<void(const std::string&)>& RatingPopup::OpenStorePage() {
    return sharedState.storePage;
}

std::string RatingPopup::StoreAddress() {
    return "market://details?id=" + engine::Settings::GetOr("app.identifier", "com.orbalo.game");
}

void RatingPopup::Awake() {
    if (popupStateAsset == nullptr) popupStateAsset = AssetRegistry::Get<PopupStateAsset>("popup.state");
}

void RatingPopup::OnEnable() {
    star = 0;
    for (engine::Image* image : vsStar)
        image->color = StarOff;
    Look(0);
    wasSetStar = false;
    // Without a group the popup simply appears with no fade.
    if (group == nullptr) return;
    group->alpha = 0.0f;
    // The group is passed as a parameter and not captured: a coroutine keeps copies of its
    // parameters, while captures live in the lambda object, which is gone after this statement
    // although the task is still running.
    StartTask([](engine::CanvasGroup* fading) -> engine::Task {
        // Unscaled time lets the fade go on while game time is slowed or stopped. After 0.2
        // seconds alpha is 0.4.
        for (float t = 0; t < 0.5f; t += engine::Time::unscaledDeltaTime()) {
            fading->alpha = t / 0.5f;
            co_await engine::WaitFrame();
        }
        // The loop ends before it ever writes 1, so full opacity is set here.
        fading->alpha = 1.0f;
    }(group));
}

// Shows exactly one look; an index beyond the list would hide them all.
void RatingPopup::Look(size_t index) {
    for (size_t i = 0; i < popupState.size(); ++i)
        popupState[i]->SetActive(i == index);
}

void RatingPopup::SetStar(int value) {
    wasSetStar = true;
    star = value;
    // Stars are numbered from 1 but indexed from 0, so a value of 3 lights indexes 0, 1 and 2.
    for (size_t i = 0; i < vsStar.size(); ++i)
        vsStar[i]->color = static_cast<int>(i) < value ? StarOn : StarOff;
    if (txtSubmitStar != nullptr) txtSubmitStar->text("SUBMIT");
}

void RatingPopup::SubmitStar() {
    // With no star chosen the button still reads LATER and only closes the popup, so no rating
    // event is logged.
    if (!wasSetStar) {
        ClosePopup();
        return;
    }
    Ruvo_Analytics::LogEvent("rating", {"star", std::to_string(star)});
    // Only five stars pass this test; one to four go on to the feedback question.
    if (star > 4) {
        const std::string address = StoreAddress();
        if (OpenStorePage())
            OpenStorePage()(address);
        else
            engine::Log::Info("Store page: " + address);
        ClosePopup();
        return;
    }
    Look(1);
}

void RatingPopup::OnSubmit() {
    Look(2);
}

void RatingPopup::ClosePopup() {
    if (popupStateAsset != nullptr) popupStateAsset->Value(PopupState::None);
}

RatingPopup* BuildRatingPopup(engine::GameObject* canvas, UI_Manager& manager) {
    screens::PopupFrame frame = screens::MakePopupFrame(canvas, "RatingPopup", {900.0f, 560.0f});
    auto* rating = frame.root->AddComponent<RatingPopup>();
    rating->group = frame.panel->AddComponent<engine::CanvasGroup>();
    const char* names[] = {"RatingStars", "RatingFeedback", "RatingThanks"};
    // The order of these names fixes the indexes that Look and the code below use, so it must stay
    // stars, feedback, thanks.
    for (const char* name : names) {
        engine::GameObject* look = engine::GameObject::Create(name, frame.panel);
        screens::Rect(look, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
        rating->popupState.push_back(look);
    }
    engine::GameObject* stars = rating->popupState[0];
    screens::Text(stars, "RatingQuestion", "Do you enjoy Orbalo?", 60.0f, {0.0f, 195.0f}, {840.0f, 110.0f});
    for (int i = 1; i <= 5; ++i) {
        // The offset i - 3 centres the row: the buttons stand at -320, -160, 0, 160 and 320, and
        // at 130 units wide they leave gaps of 30.
        engine::Button* button =
            screens::MakeButton(stars, "RatingStar" + std::to_string(i), "",
                                {static_cast<float>(i - 3) * 160.0f, 60.0f}, {130.0f, 130.0f});
        auto* image = button->gameObject().GetComponent<engine::Image>();
        image->sprite = "circle";
        image->sliced = false;
        rating->vsStar.push_back(image);
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        button->onClick.Add(engine::EventKey(button), [rating, i] { rating->SetStar(i); });
    }
    engine::Button* submit =
        screens::MakeButton(stars, "RatingSubmit", "LATER", {0.0f, -95.0f}, {600.0f, 110.0f});
    submit->onClick.Add(rating, &RatingPopup::SubmitStar);
    rating->txtSubmitStar = submit->gameObject().GetComponentInChildren<engine::Label>(true);
    screens::Text(rating->popupState[1], "RatingAsk", "Thank you! What could we do better?", 56.0f,
                  {0.0f, 110.0f}, {840.0f, 200.0f});
    screens::MakeButton(rating->popupState[1], "RatingSend", "Send", {0.0f, -95.0f}, {600.0f, 110.0f})
        ->onClick.Add(rating, &RatingPopup::OnSubmit);
    screens::Text(rating->popupState[2], "RatingThanked", "Thanks for your feedback!", 60.0f, {0.0f, 110.0f},
                  {840.0f, 200.0f});
    // Placed on the panel and not inside a look, so it stays available through all three.
    engine::Button* close = screens::MakeButton(frame.panel, "RatingClose", "Close", {0.0f, -210.0f},
                                                {360.0f, 90.0f}, screens::NoColour);
    close->onClick.Add(rating, &RatingPopup::ClosePopup);
    RegisterPopup(manager, PopupState::Rating, frame, [rating] { rating->ClosePopup(); });
    return rating;
}
