/*
 * Shows the result of a run and books it into the player's data. On enable, Record runs first and
 * fills shown, the copy of score, stars and diamonds from which the rating check, the star
 * animation and the doubling button then work. Suggest adds a song to try next. Doubling goes
 * through the reward helper, whose callbacks are attached for one request and detached on reward,
 * error or disable. Replay and Menu leave by writing the game state, and both are ignored during
 * the first second.
 */
#include "screens/run/UI_End.h"

#include <algorithm>
#include <string>

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRandom.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "device/Ruvo_RewardAdsHelper.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameanalytics/Analytics.h"
#include "gameplay/ListNoteDataAsset.h"
#include "items/ListThemeAsset.h"
#include "screens/UiParts.h"
#include "screens/run/CatalogueWiring.h"
#include "screens/run/FitToScreen.h"
#include "screens/songlist/SongCard.h"
#include "services/Ruvo_Ads.h"

namespace {
using screens::ValueOr;
using screens::Wire;
constexpr glm::vec4 StarOn{1.0f, 0.85f, 0.3f, 1.0f};
constexpr glm::vec4 StarOff{1.0f, 1.0f, 1.0f, 0.2f};
constexpr const char* Screen = "result_game";
} // namespace

// songlist and lstSongCard share the key "song.catalog": Suggest walks the first, while Record and
// CheckRating read the second.
void UI_End::WireFromCatalogue() {
    Wire(state, "game.state");
    Wire(popupState, "popup.state");
    Wire(songlist, "song.catalog");
    Wire(lstSongCard, "song.catalog");
    Wire(lastSong, "song.selected");
    Wire(lastSongIndex, "song.selected.index");
    Wire(listTheme, "theme.list");
    Wire(allowRandomWhenReplay, "replay.random.theme");
    Wire(willRestart, "loading.was.restart");
    Wire(listNote, "level.notes");
    Wire(playerData, "player.data");
    Wire(lastSongScore, "run.score");
    Wire(lastSongStar, "run.star.count");
    Wire(lastSongDiamondPlayed, "run.diamonds");
    Wire(userDiamond, "player.diamond");
    Wire(showAds, "end.show.ads");
    Wire(x2DiamondCondition, "end.x2.condition");
    Wire(rewardAdsHelperAsset, "ads.reward.helper");
    Wire(enableStarAnim, "end.star.anim");
}

void UI_End::Awake() {
    WireFromCatalogue();
}

void UI_End::OnEnable() {
    Ruvo_Ads::shared().CanRequestAds = true;
    TimeShowEnd = engine::Time::realtimeSinceStartup();
    // Has to come before CheckRating, AnimateStars and the diamond lines below, which all read
    // shown.
    Record();
    ShowInterstitial();
    if (listNote != nullptr) listNote->ResetEndlessNotesDataIfNeeded();
    Suggest();
    CheckRating();
    AnimateStars();
    // Needs at least one diamond and at least the configured number. With a condition of 10, a run
    // of 8 hides the button and a run of 12 shows it; without a condition, 1 is enough.
    if (x2DiamondButton != nullptr)
        x2DiamondButton->SetActive(shown.diamonds > 0 && shown.diamonds >= ValueOr(x2DiamondCondition, 0));
    if (txtDiamond != nullptr) txtDiamond->text("+" + std::to_string(shown.diamonds));
}

void UI_End::OnDisable() {
    LeaveHelper();
}

// The run goes into the player's data once: best score and stars, the song it opens, and its
// diamonds in the balance.
void UI_End::Record() {
    const SongCardData song = lastSong != nullptr ? lastSong->Value() : SongCardData{};
    // A result handed in through run wins. Otherwise one is put together from the run's assets and
    // kept in the member own, since run points to it.
    if (run == nullptr) {
        own = RunResult{song.id, ValueOr(lastSongStar, 0), ValueOr(lastSongScore, 0),
                        ValueOr(lastSongDiamondPlayed, 0)};
        run = &own;
    }
    // Only the displayed stars are limited to 0 to 3; Store works on the result as it came. The -1
    // means that no song has been suggested yet.
    shown = {run->score, std::clamp(run->stars, 0, 3), run->diamonds, -1};
    if (playerData != nullptr && lstSongCard != nullptr) {
        const int32_t unlocked = run->Store(*playerData, lstSongCard->Value());
        // A negative result means that the run opened no song, so there is nothing to log.
        if (unlocked >= 0) Ruvo_Analytics::LogUnlockSong(std::to_string(unlocked), "progress");
        Ruvo_Analytics::LogSongBuy(playerData->Data().totalSong());
        Ruvo_Analytics::LogStar(playerData->Data().totalStar());
    }
    // The next run stores its own result.
    run = nullptr;

    if (lastSongNameTf != nullptr) lastSongNameTf->text(song.title);
    if (lastSongScoreTf != nullptr) lastSongScoreTf->text(std::to_string(shown.score));
    // Read after Store, so a new record already counts as the best. Without an entry for the song,
    // the label falls back to this run's score.
    const PlayerSongData* best = playerData != nullptr ? playerData->Data().GetSong(song.id, false) : nullptr;
    if (lastSongBestScoreTf != nullptr)
        lastSongBestScoreTf->text("Best " + std::to_string(best != nullptr ? best->score : shown.score));
}

// An unset showAds counts as false. If the ad cannot be shown now, the flag asks for it as soon as
// possible; Replay and Menu clear that flag, so a late ad does not follow the player out.
void UI_End::ShowInterstitial() {
    if (!Ruvo_Ads::ShouldShowInterstitial() || !ValueOr(showAds, false)) return;
    if (!Ruvo_Ads::ShowIntertitial()) Ruvo_Ads::shared().showInterstitalAsap = true;
}

// Offers the first song in catalogue order that is of type Reward, still locked and not the one
// just played. If items 1 and 3 are Reward songs and item 1 is unlocked, the card shows item 3.
// When nothing fits, the random index drawn at the start stands, and it can be any song.
void UI_End::Suggest() {
    if (recommendSongCard == nullptr || songlist == nullptr || songlist->Count() == 0) return;
    const int32_t count = songlist->Count();
    int32_t index = static_cast<int32_t>(AssetRandom::Below(count));
    const int32_t runSong = lastSong != nullptr ? lastSong->Value().id : -1;
    for (int32_t i = 0; i < count; ++i) {
        const SongCardData* song = songlist->Item(i);
        if (song == nullptr || song->type != SongCardType::Reward || song->id == runSong) continue;
        const PlayerSongData* own =
            playerData != nullptr ? playerData->Data().GetSong(song->id, false) : nullptr;
        // A song without an entry in the player's data counts as locked.
        if (own != nullptr && own->isUnlock) continue;
        // Logged only for a song found by the search, not for the random fallback.
        if (Analytics::Api() != nullptr) Analytics::Api()->LogSongSuggetShow(*song, i);
        index = i;
        break;
    }
    shown.suggested = index;
    recommendSongCard->Reset(index);
}

// Asks for a rating once, after a run with three stars on any song but the first in the catalogue.
// The saved ShowRating value keeps it from coming back in later sessions.
void UI_End::CheckRating() {
    if (engine::Prefs::GetInt("ShowRating", 0) != 0) return;
    const SongCardData* tutorial =
        lstSongCard != nullptr && lstSongCard->Count() > 0 ? lstSongCard->Item(0) : nullptr;
    const int32_t tutorialId = tutorial != nullptr ? tutorial->id : -1;
    const int32_t runSong = lastSong != nullptr ? lastSong->Value().id : -1;
    // With neither a catalogue nor a selected song both ids are -1, so they match and no popup
    // appears.
    if (runSong == tutorialId || shown.stars <= 2) return;
    if (popupState != nullptr) popupState->Value(PopupState::Rating);
    engine::Prefs::SetInt("ShowRating", 1);
    engine::Prefs::Save();
}

// The stars light one after another from half a second on; the labels fade in after them.
void UI_End::AnimateStars() {
    const bool animate = ValueOr(enableStarAnim, false);
    // The screen and the flag are passed as parameters because a coroutine keeps copies of its
    // parameters. Captures would live in the temporary lambda, which is gone once this statement
    // ends, while the task is still waiting.
    StartTask([](UI_End* end, bool animate) -> engine::Task {
        // The screen is reused from run to run, so the stars and labels of the previous result are
        // reset first.
        for (engine::Image* star : end->starState)
            star->color = StarOff;
        for (engine::Label* label : end->txtsFade)
            label->color.w = animate ? 0.0f : 1.0f;
        if (!animate) {
            for (int i = 0; i < end->shown.stars && i < static_cast<int>(end->starState.size()); ++i)
                end->starState[static_cast<size_t>(i)]->color = StarOn;
            co_return;
        }
        // With three stars they light at 0.5, 1.0 and 1.5 seconds, and the first label starts to
        // fade in at 2.0. The second bound keeps the index inside starState.
        for (int i = 0; i < end->shown.stars && i < static_cast<int>(end->starState.size()); ++i) {
            co_await engine::WaitRealSeconds(0.5f);
            end->starState[static_cast<size_t>(i)]->color = StarOn;
        }
        co_await engine::WaitRealSeconds(0.5f);
        for (engine::Label* label : end->txtsFade) {
            for (float t = 0; t < 0.5f; t += engine::Time::unscaledDeltaTime()) {
                label->color.w = t / 0.5f;
                co_await engine::WaitFrame();
            }
            // The loop stops before t reaches 0.5, so full opacity is set here.
            label->color.w = 1.0f;
        }
    }(this, animate));
}

// Asks the helper for a rewarded video. The handlers are removed before being added, so that
// pressing twice does not pay twice.
void UI_End::OnX2DiamondClick() {
    if (rewardAdsHelperAsset == nullptr) return;
    if (popupState != nullptr) popupState->Value(PopupState::Waiting);
    LeaveHelper();
    rewardAdsHelperAsset->OnRewardedCallBack.Add(this, &UI_End::Rewarded);
    rewardAdsHelperAsset->OnError.Add(this, &UI_End::OnError);
    if (lastSong != nullptr)
        Analytics::SetAdsValue(lastSong->Value().assetId, lastSong->Value().title,
                               std::to_string(ValueOr(lastSongIndex, 0)), Screen, VideoAdsType::X2diamond);
    rewardAdsHelperAsset->Show("x2diamond", false);
}

void UI_End::LeaveHelper() {
    if (rewardAdsHelperAsset == nullptr) return;
    rewardAdsHelperAsset->OnRewardedCallBack.Remove(this, &UI_End::Rewarded);
    rewardAdsHelperAsset->OnError.Remove(this, &UI_End::OnError);
}

// Record has already booked the run's diamonds, so adding the same amount once more doubles them.
// A run of 15 with a balance of 115 ends at 130, and the label counts from 15 to 30.
void UI_End::Rewarded() {
    LeaveHelper();
    // The button goes with the reward: a run is doubled once.
    if (x2DiamondButton != nullptr) {
        // A hidden button means that the reward has been paid, so a repeated callback stops before
        // the balance is touched.
        if (!x2DiamondButton->activeSelf()) return;
        x2DiamondButton->SetActive(false);
    }
    if (userDiamond != nullptr) userDiamond->Value(userDiamond->Value() + shown.diamonds);
    const int32_t won = shown.diamonds;
    shown.diamonds *= 2;
    if (txtDiamond != nullptr) StartTask(CountDiamonds(won, won * 2));
}

void UI_End::OnError() {
    LeaveHelper();
}

// Counts up over one second of unscaled time. Fractions are cut off: from 15 to 30 the label reads
// 22 halfway. The caller checks txtDiamond, which is used here without a test.
engine::Task UI_End::CountDiamonds(int32_t from, int32_t to) {
    for (float t = 0; t < 1.0f; t += engine::Time::unscaledDeltaTime()) {
        txtDiamond->text("+" +
                         std::to_string(from + static_cast<int32_t>(static_cast<float>(to - from) * t)));
        co_await engine::WaitFrame();
    }
    // The loop ends short of the target, so the exact total is written last.
    txtDiamond->text("+" + std::to_string(to));
}

// Keeps a finger still tapping from the run from leaving the result before it has been seen.
bool UI_End::TooSoon() const {
    return engine::Time::realtimeSinceStartup() - TimeShowEnd < 1.0f;
}

void UI_End::OnClickReplay() {
    if (TooSoon()) return;
    if (ValueOr(allowRandomWhenReplay, false) && listTheme != nullptr) listTheme->Randomize();
    Ruvo_Ads::shared().showInterstitalAsap = false;
    if (lastSong != nullptr) Ruvo_Analytics::LogReplay(std::to_string(lastSong->Value().id));
    if (Analytics::Api() != nullptr) Analytics::Api()->LogSongClick(Screen);
    // Set before the state, like the theme above, so that loading finds both when LoadSong begins.
    if (willRestart != nullptr) willRestart->Value(true);
    if (state != nullptr) state->Value(GameState::LoadSong);
}

void UI_End::OnClickClose() {
    if (TooSoon()) return;
    Ruvo_Ads::shared().showInterstitalAsap = false;
    if (state != nullptr) state->Value(GameState::Menu);
}

UI_End* BuildEndScreen(engine::GameObject* canvas) {
    engine::GameObject* screen = engine::GameObject::Create("UI_End", canvas);
    // Inactive until a state shows it, so OnEnable does not book a result while the screen is
    // still being built.
    screen->SetActive(false);
    screens::Rect(screen, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen->AddComponent<engine::Image>()->color = {0.06f, 0.05f, 0.14f, 0.92f};
    auto* end = screen->AddComponent<UI_End>();
    engine::GameObject* content = MakeFittedContent(screen);
    end->lastSongNameTf = screens::Text(content, "EndTitle", "", 90.0f, {0.0f, 700.0f}, {1000.0f, 150.0f});
    // The stars stand at x -200, 0 and 200. AnimateStars lights them in the order they are pushed,
    // so from left to right.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* star = engine::GameObject::Create("EndStar" + std::to_string(i + 1), content);
        screens::Rect(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 200.0f, 480.0f},
                      {160.0f, 160.0f});
        auto* image = star->AddComponent<engine::Image>();
        image->sprite = "circle";
        image->color = StarOff;
        end->starState.push_back(image);
    }
    end->lastSongScoreTf = screens::Text(content, "EndScore", "0", 160.0f, {0.0f, 260.0f}, {1000.0f, 220.0f});
    end->lastSongBestScoreTf =
        screens::Text(content, "EndBest", "", 60.0f, {0.0f, 110.0f}, {1000.0f, 100.0f});
    end->txtDiamond = screens::Text(content, "EndDiamonds", "+0", 70.0f, {0.0f, 0.0f}, {1000.0f, 100.0f});
    // The order matters: the labels fade in one after another, the best score before the diamonds.
    end->txtsFade = {end->lastSongBestScoreTf, end->txtDiamond};
    engine::Button* x2 = screens::MakeButton(content, "EndX2Diamond", "x2 diamonds (video)", {0.0f, -150.0f});
    x2->onClick.Add(end, &UI_End::OnX2DiamondClick);
    end->x2DiamondButton = &x2->gameObject();
    screens::Text(content, "EndSuggestionLabel", "Try next", 50.0f, {0.0f, -280.0f}, {1000.0f, 80.0f});
    engine::GameObject* suggestion = engine::GameObject::Create("EndSuggestion", content);
    screens::Rect(suggestion, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -440.0f}, {960.0f, 240.0f});
    end->recommendSongCard = BuildSongCard(suggestion);
    end->recommendSongCard->WireFromCatalogue();     // shown before its first frame
    end->recommendSongCard->rectTransform = nullptr; // alone, not in a list: it keeps its place
    screens::MakeButton(content, "EndReplay", "Replay", {-230.0f, -690.0f}, {420.0f, 130.0f})
        ->onClick.Add(end, &UI_End::OnClickReplay);
    screens::MakeButton(content, "EndMenu", "Menu", {230.0f, -690.0f}, {420.0f, 130.0f}, screens::NoColour)
        ->onClick.Add(end, &UI_End::OnClickClose);
    return end;
}
