/*
 * Runs the revive offer: a count-down that holds back the close button, and four ways out that
 * each end by writing the game state. The video path is the long one: if no video starts at once,
 * the waiting popup's events drive TryAgain, which ends in a video, a free revive or the NoAds
 * popup. Ad and waiting events are shared by the whole program, so handlers are removed before
 * being added again and dropped once they have done their work. The popup state is watched too,
 * because its return to None is what brings the close button back after the count-down has been
 * stopped.
 */
#include "screens/run/UI_Continue.h"

#include <cmath>
#include <string>

#include "analytics/Ruvo_Analytics.h"
#include "analytics/Ruvo_EventKey.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameanalytics/Analytics.h"
#include "gameplay/ListNoteDataAsset.h"
#include "items/ListThemeAsset.h"
#include "screens/UiParts.h"
#include "screens/WaitingPopup.h"
#include "screens/run/CatalogueWiring.h"
#include "screens/run/FitToScreen.h"
#include "startup/Async.h"

namespace {
using screens::ValueOr;
using screens::Wire;
constexpr const char* Placement = "continue";
} // namespace

// The match is exact: a setting such as "True" or "1" counts as no setting, and the device's
// network decides.
bool UI_Continue::HasConnection() {
    std::string setting = engine::Settings::GetOr("ads.connected", "");
    if (setting == "true") return true;
    if (setting == "false") return false;
    return Ruvo_Analytics::HasInternet();
}

// UI_End wires several of the same keys, among them "game.state", "player.diamond" and
// "loading.was.restart". Rename a key in both places or the two screens stop sharing the value.
void UI_Continue::WireFromCatalogue() {
    Wire(lastSong, "song.selected");
    Wire(lastSongIndex, "song.selected.index");
    Wire(state, "game.state");
    Wire(continueCountDown, "revive.countdown");
    Wire(popupState, "popup.state");
    Wire(playerData, "player.data");
    Wire(listTheme, "theme.list");
    Wire(allowRandomWhenReplay, "replay.random.theme");
    Wire(willReplay, "loading.was.restart");
    Wire(listNote, "level.notes");
    Wire(playerDiamond, "player.diamond");
    Wire(reviveDiamondPrice, "revive.diamond.price");
    Wire(noadsAllowReviveFree, "revive.noads.free");
    Wire(showViewState, "shop.view.state");
}

void UI_Continue::Awake() {
    WireFromCatalogue();
}

void UI_Continue::Popup(PopupState value) {
    if (popupState != nullptr) popupState->Value(value);
}

// Names the song in the analytics events. Without a selected song it yields just ".mp3", so the
// event still carries a songid.
std::string UI_Continue::SongFile() const {
    return lastSong != nullptr ? lastSong->Value().assetId + ".mp3" : std::string(".mp3");
}

void UI_Continue::OnEnable() {
    Ruvo_Ads::shared().CanRequestAds = true;
    if (txtPrice != nullptr)
        txtPrice->text("Revive: " + std::to_string(ValueOr(reviveDiamondPrice, 0)) + " diamonds");
    // False after ReviveWithDiamond has sent the player to the shop. Coming back then starts no
    // second count-down, and the close button is already showing. OnClickClose allows the
    // count-down again.
    if (!AllowCountDown) return;
    currCountDown = ValueOr(continueCountDown, 5.0f);
    wasCheckTime = false;
    if (fillAmount != nullptr) fillAmount->fillAmount(1.0f);
    // An older task would take time off the same currCountDown, and the ring would run down twice
    // as fast.
    StopCountDown();
    countDownRoutine = StartTask(CountDown());
    // The flag keeps the listener from being registered twice, and tells OnDisable whether there
    // is one to remove.
    if (popupState != nullptr && !listeningToPopup) {
        popupState->AddListener(this, &UI_Continue::OnPopupStateChange);
        listeningToPopup = true;
    }
}

// Undoes what OnEnable and the button handlers started, so that a hidden offer neither counts down
// nor answers the waiting popup or an interstitial.
void UI_Continue::OnDisable() {
    if (listeningToPopup && popupState != nullptr)
        popupState->RemoveListener(this, &UI_Continue::OnPopupStateChange);
    listeningToPopup = false;
    Ruvo_Ads::inter_callback().Remove(this, &UI_Continue::IntertitialCallback);
    LeaveWaiting();
    StopCountDown();
}

// Runs once per frame until currCountDown reaches zero. OnFadeBg_Click lowers the same field, so a
// tap shortens the loop as well. Reaching zero does not close the offer: it only shows the close
// button and leaves the choice to the player.
engine::Task UI_Continue::CountDown() {
    if (cancelButton != nullptr) cancelButton->SetActive(false);
    // The floor avoids a division by zero when the configured length is 0.
    const float length = std::max(ValueOr(continueCountDown, 5.0f), 0.001f);
    while (currCountDown > 0) {
        co_await engine::WaitEndOfFrame();
        currCountDown -= engine::Time::deltaTime();
        // With a length of 5 and 3.75 seconds left the ring is filled to 0.75 and the label,
        // rounded to the nearest second, reads 4.
        if (fillAmount != nullptr) fillAmount->fillAmount(currCountDown / length);
        if (txtTime != nullptr)
            txtTime->text(std::to_string(std::max(0, static_cast<int>(std::lround(currCountDown)))));
        co_await engine::WaitFrame();
    }
    // The last step usually overshoots below zero, so the field, label and ring are set to their
    // exact end values.
    currCountDown = 0;
    if (txtTime != nullptr) txtTime->text("0");
    if (fillAmount != nullptr) fillAmount->fillAmount(0.0f);
    wasCheckTime = true;
    ShowCancel();
}

void UI_Continue::StopCountDown() {
    if (countDownRoutine) StopTask(countDownRoutine);
    countDownRoutine = {};
}

void UI_Continue::ShowCancel() {
    if (cancelButton != nullptr) cancelButton->SetActive(true);
}

// Each tap takes a second off. From 2.3 seconds, taps leave 1.3, 0.3 and then -0.7; the tap that
// crosses zero only notes the time. Closing takes a further tap at least half a second after that,
// so quick tapping does not carry the player past the offer by accident.
void UI_Continue::OnFadeBg_Click() {
    currCountDown -= 1.0f;
    if (currCountDown > 0) {
        wasCheckTime = false;
    } else if (!wasCheckTime) {
        wasCheckTime = true;
        LastTimeEndCountDown = engine::Time::realtimeSinceStartup();
    } else if (engine::Time::realtimeSinceStartup() - LastTimeEndCountDown >= 0.5f) {
        OnClickClose();
    }
}

// Pays from the balance or leads to the shop. With a price of 50, a balance of 80 drops to 30 and
// the run revives, while a balance of 30 stays untouched and opens the shop.
void UI_Continue::ReviveWithDiamond() {
    Ruvo_Analytics::LogEvent(
        "continue", {"using", "diamond", "songid", SongFile(), "time", std::to_string(currCountDown)});
    // Stopped after the event is logged, which reports the seconds left. From here on the
    // count-down can no longer show the close button, so the shop path shows it itself.
    StopCountDown();
    const int32_t have = ValueOr(playerDiamond, 0);
    const int32_t price = ValueOr(reviveDiamondPrice, 0);
    if (have < price) {
        engine::Log::Info("Not enough diamond!   curr: " + std::to_string(have) +
                          "  require: " + std::to_string(price));
        // Written before the state, so that whatever reacts to Shop already finds the view chosen.
        if (showViewState != nullptr) showViewState->Value(1);
        if (state != nullptr) state->Value(GameState::Shop);
        AllowCountDown = false;
        ShowCancel();
        return;
    }
    if (playerDiamond != nullptr) playerDiamond->Value(have - price);
    // The deferred call captures the state asset and not this screen, so it does not depend on the
    // offer still existing when it runs.
    GameStateAsset* target = state;
    Async::Call([target] {
        if (target != nullptr) target->Value(GameState::WaitForRevive);
    });
}

// Tries to show a rewarded video straight away. When none starts, the waiting popup stays up and
// its events decide when TryAgain runs.
void UI_Continue::OnContinueClick() {
    Ruvo_Analytics::LogEvent("continue",
                             {"using", "ads", "songid", SongFile(), "time", std::to_string(currCountDown)});
    StopCountDown();
    Popup(PopupState::Waiting);
    // The ad's analytics context has to be set before the video is requested.
    if (lastSong != nullptr)
        Analytics::SetAdsValue(lastSong->Value().assetId, lastSong->Value().title,
                               std::to_string(ValueOr(lastSongIndex, 0)), "continue_game",
                               VideoAdsType::Unlocksong);
    if (Ruvo_Ads::ShowRewardedVideo(this, &UI_Continue::OnRewarded, Placement)) {
        Popup(PopupState::None);
        return;
    }
    JoinWaiting();
    Popup(PopupState::Waiting);
    // Drops the handler passed to the failed attempt. TryAgain passes it anew, so one reward does
    // not arrive twice.
    Ruvo_Ads::rewardVideo_callback().Remove(this, &UI_Continue::OnRewarded);
}

// Leaving first makes repeated clicks harmless: each handler is registered once however often this
// runs.
void UI_Continue::JoinWaiting() {
    LeaveWaiting();
    WaitingPopup::OnUpdate().Add(this, &UI_Continue::OnWaitingUpdate);
    WaitingPopup::OnLoadingTimeOut().Add(this, &UI_Continue::OnWaitingTimeout);
}

void UI_Continue::LeaveWaiting() {
    WaitingPopup::OnUpdate().Remove(this, &UI_Continue::OnWaitingUpdate);
    WaitingPopup::OnLoadingTimeOut().Remove(this, &UI_Continue::OnWaitingTimeout);
}

// Polls while the waiting popup is up, and does nothing until a video is ready.
void UI_Continue::OnWaitingUpdate() {
    if (!Ruvo_Ads::isVideoRewardAvailable()) return;
    // Must come before TryAgain, or the popup's next update would start another attempt.
    LeaveWaiting();
    TryAgain();
}

// The last attempt, made even though no video has been reported ready. Its value lies in
// TryAgain's fallback, which either revives for free or tells the player there are no ads.
void UI_Continue::OnWaitingTimeout() {
    TryAgain();
    LeaveWaiting();
}

// Has three outcomes, in this order: a video starts, the revive is given free, or the NoAds popup
// appears. Free needs either the noadsAllowReviveFree flag or a connection, so a connected player
// for whom no video came still gets the revive. An offline player gets it only with the flag set.
void UI_Continue::TryAgain() {
    if (Ruvo_Ads::ShowRewardedVideo(this, &UI_Continue::OnRewarded, Placement)) {
        Popup(PopupState::None);
        return;
    }
    Ruvo_Ads::rewardVideo_callback().Remove(this, &UI_Continue::OnRewarded);
    if (ValueOr(noadsAllowReviveFree, false) || HasConnection()) {
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_freeunlock, {"from", "revive"});
        Popup(PopupState::None);
        if (state != nullptr) state->Value(GameState::WaitForRevive);
        return;
    }
    Popup(PopupState::NoAds);
}

// Follows one video through its events. The revive hangs on Reward alone: ShowSuccess just clears
// the waiting popup and keeps the handler registered for the events still to come.
void UI_Continue::OnRewarded(Ruvo_Ads::Event event) {
    switch (event) {
    case Ruvo_Ads::Event::ShowSuccess:
        LeaveWaiting();
        Popup(PopupState::None);
        return;
    case Ruvo_Ads::Event::ShowFailed:
        LeaveWaiting();
        Popup(PopupState::NoAds);
        Ruvo_Ads::rewardVideo_callback().Remove(this, &UI_Continue::OnRewarded);
        return;
    case Ruvo_Ads::Event::Reward:
        if (state != nullptr) state->Value(GameState::WaitForRevive);
        Ruvo_Ads::rewardVideo_callback().Remove(this, &UI_Continue::OnRewarded);
        return;
    // The handler stays registered for half a second after Close, so a Reward that arrives just
    // behind it still revives the run.
    case Ruvo_Ads::Event::Close: {
        // The offer may be gone by then: the delayed call finds it through a weak reference.
        engine::Ref<UI_Continue> self(this);
        UI_Continue* offer = this;
        Async::Call(
            [self, offer] {
                // Goes through the raw pointer so that the registration is removed even when the
                // offer is gone. Members are touched only after the weak reference has been
                // checked.
                Ruvo_Ads::rewardVideo_callback().Remove(offer, &UI_Continue::OnRewarded);
                if (self.get() == nullptr) return;
                // Still in Revive means that no reward has moved the game on, so the player needs
                // the close button to get out.
                if (self->state != nullptr && self->state->Value() == GameState::Revive) self->ShowCancel();
            },
            0.5f);
        return;
    }
    default:
        return;
    }
}

// Picks a new theme if allowed, then restarts at once or after an interstitial. In the second case
// isRestart marks the restart as pending and IntertitialCallback carries it out.
void UI_Continue::OnRestartClicked() {
    if (lastSong != nullptr) Ruvo_Analytics::LogRestart(std::to_string(lastSong->Value().id));
    if (ValueOr(allowRandomWhenReplay, false) && listTheme != nullptr) listTheme->Randomize();
    if (!Ruvo_Ads::ShouldShowInterstitial()) {
        Restart();
        return;
    }
    isRestart = true;
    Ruvo_Ads::inter_callback().Remove(this, &UI_Continue::IntertitialCallback);
    Ruvo_Ads::inter_callback().Add(this, &UI_Continue::IntertitialCallback);
    Ruvo_Ads::ShowIntertitial();
}

// The kind of event does not matter: the first one to arrive triggers the restart. Clearing
// isRestart beforehand keeps later events of the same ad from restarting again.
void UI_Continue::IntertitialCallback(Ruvo_Ads::Event) {
    if (!isRestart) return;
    isRestart = false;
    Restart();
    Ruvo_Ads::inter_callback().Remove(this, &UI_Continue::IntertitialCallback);
}

// The state is written last, because LoadSong starts the loading and the replay flag and the note
// data must be ready by then.
void UI_Continue::Restart() {
    if (willReplay != nullptr) willReplay->Value(true);
    if (listNote != nullptr) listNote->ResetEndlessNotesDataIfNeeded();
    if (state != nullptr) state->Value(GameState::LoadSong);
}

void UI_Continue::OnClickClose() {
    AllowCountDown = true;
    if (state != nullptr) state->Value(GameState::End);
    Ruvo_Analytics::LogEvent("continue_cancel", {"songid", SongFile()});
}

// The video path stops the count-down, which would otherwise have shown the close button. Closing
// the popup shows it instead, so the player is not left without a way out.
void UI_Continue::OnPopupStateChange(PopupState value) {
    if (value == PopupState::None) ShowCancel();
}

UI_Continue* BuildContinueScreen(engine::GameObject* canvas) {
    engine::GameObject* screen = engine::GameObject::Create("UI_Continue", canvas);
    // Off before the component is added, so that OnEnable runs only once the ring, labels and
    // close button below have been filled in.
    screen->SetActive(false);
    screens::Rect(screen, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* offer = screen->AddComponent<UI_Continue>();

    // The dimmed background: a tap speeds the count-down up by a second.
    engine::GameObject* shade = engine::GameObject::Create("ContinueBackground", screen);
    screens::Rect(shade, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    shade->AddComponent<engine::Image>()->color = {0.02f, 0.02f, 0.06f, 0.72f};
    shade->AddComponent<engine::Button>()->onClick.Add(offer, &UI_Continue::OnFadeBg_Click);

    engine::GameObject* content = MakeFittedContent(screen);
    screens::Text(content, "ContinueTitle", "Continue?", 100.0f, {0.0f, 600.0f}, {1000.0f, 160.0f});
    engine::GameObject* back = engine::GameObject::Create("ContinueRingBack", content);
    screens::Rect(back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 240.0f}, {420.0f, 420.0f});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->color = {1.0f, 1.0f, 1.0f, 0.18f};
    backImage->sprite = "ring";
    // Has the same place and size as the faint ring before it, so the part that has run out shows
    // as a dim track.
    engine::GameObject* ring = engine::GameObject::Create("ContinueRing", content);
    screens::Rect(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 240.0f}, {420.0f, 420.0f});
    offer->fillAmount = ring->AddComponent<engine::Image>();
    offer->fillAmount->sprite = "ring";
    offer->fillAmount->color = screens::YesColour;
    offer->fillAmount->fillMethod = engine::Image::FillMethod::Radial360;
    offer->fillAmount->fillOrigin = engine::Image::RadialTop;
    offer->fillAmount->fillAmount(1.0f);
    offer->txtTime = screens::Text(content, "ContinueTime", "5", 150.0f, {0.0f, 240.0f}, {400.0f, 200.0f});

    engine::Button* diamond =
        screens::MakeButton(content, "ContinueDiamond", "Revive with diamonds", {0.0f, -100.0f});
    diamond->onClick.Add(offer, &UI_Continue::ReviveWithDiamond);
    // The caption is looked up inside the finished button. OnEnable replaces its text with the
    // current price each time the offer opens.
    offer->txtPrice = diamond->gameObject().GetComponentInChildren<engine::Label>(true);
    screens::MakeButton(content, "ContinueVideo", "Revive: watch a video", {0.0f, -260.0f})
        ->onClick.Add(offer, &UI_Continue::OnContinueClick);
    screens::MakeButton(content, "ContinueRestart", "Restart", {0.0f, -420.0f}, {600.0f, 130.0f},
                        screens::NoColour)
        ->onClick.Add(offer, &UI_Continue::OnRestartClicked);
    engine::Button* close = screens::MakeButton(content, "ContinueClose", "No, thanks", {0.0f, -600.0f},
                                                {420.0f, 110.0f}, screens::NoColour);
    close->onClick.Add(offer, &UI_Continue::OnClickClose);
    offer->cancelButton = &close->gameObject();
    return offer;
}
