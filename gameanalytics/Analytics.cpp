/*
 * Turns game state changes, song list actions and ad callbacks into named analytics events. State
 * changes arrive at OnChangeState, which reads the wired assets for the selected song and the
 * run's figures and sends them as key and value pairs. Ad events are described by whatever
 * SetAdsValue stored last, so that call has to come before the ad it describes. Beside this runs a
 * session clock, stopped while an ad shows or the application is paused, whose total is sent on
 * destruction. WireFromCatalogue has to fill the asset pointers before OnEnable, which subscribes
 * to the state only if it is set.
 */
#include "gameanalytics/Analytics.h"

#include "analytics/Ruvo_Analytics.h"
#include "analytics/Ruvo_EventKey.h"
#include "analytics/Ruvo_EventParam.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/Ruvo_Helper.h"
#include "assets/StringAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {
// The class-wide state: the instance and what SetAdsValue last described. A runtime reset
// starts it afresh.
struct AnalyticsState {
    // Set by Awake alone, so after a runtime reset it stays null until another instance awakes.
    Analytics* api = nullptr;
    std::string videoads_songID;
    std::string videoads_songName;
    std::string videoads_songlevel;
    std::string videoads_screen;
    VideoAdsType videoads_type = VideoAdsType::Getdiamond;
};
AnalyticsState sharedState;
// Replaces the whole struct, so a field added to it with a default initializer is reset without
// further code here.
engine::ResetHook reset([] { sharedState = {}; });

using Pairs = Ruvo_Analytics::Pairs;
using P = Ruvo_EventParam;

// Pairs is a flat list in which a key is followed by its value, so both sides need an even number
// of entries. Joining keeps the order and does not look for duplicate keys: a key present on both
// sides appears twice.
Pairs operator+(Pairs a, const Pairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::string Int(int value) {
    return std::to_string(value);
}
// An asset that is not wired reads as 0, so an event still goes out with a zero in that place.
int ValueOr(IntAsset* asset) {
    return asset != nullptr ? asset->Value() : 0;
}
float Now() {
    return engine::Time::realtimeSinceStartup();
}
} // namespace

Analytics* Analytics::Api() {
    return sharedState.api;
}

// The values stay until the next call overwrites them, so an ad shown without a new call is
// reported with the previous description.
void Analytics::SetAdsValue(std::string songId, std::string songName, std::string index, std::string screen,
                            VideoAdsType type) {
    sharedState.videoads_songID = std::move(songId);
    sharedState.videoads_songName = std::move(songName);
    sharedState.videoads_songlevel = std::move(index);
    sharedState.videoads_screen = std::move(screen);
    sharedState.videoads_type = type;
}

// Builds the four pairs that identify a song: name, id, level and how it is unlocked. For a local
// song both name and id become the same fixed value, so its title does not leave through this set;
// only the localsong events built in OnChangeState carry the title.
Pairs Analytics::SongSet(const SongCardData& song, int index) const {
    const bool local = song.IsLocalSong();
    const char* unlock = song.type == SongCardType::Star      ? "Progression"
                         : song.type == SongCardType::Reward  ? "Ads"
                         : song.type == SongCardType::Diamond ? P::CurrencyTypeSoft
                                                              : "Default";
    return {P::name,    local ? std::string(P::local_song_value) : song.title,
            P::song_id, local ? std::string(P::local_song_value) : song.assetId,
            P::level,   song.GetEventIndex(index, ValueOr(localSongCount)),
            P::unlock,  unlock};
}

Pairs Analytics::SelectedSet() const {
    // With no card wired the set is empty, and callers that append pairs still send an event
    // holding just those.
    if (selectedSongCard == nullptr) return {};
    return SongSet(selectedSongCard->Value(), ValueOr(selectedSongIndex));
}

// Gathers the figures the cases share first, then sends what the new state calls for. The screen
// is logged before the switch, so states that fall to the default case are still reported as
// screens.
void Analytics::OnChangeState(GameState value) {
    Ruvo_Analytics::LogScreen(EnumName(value));
    const SongCardData* song = selectedSongCard != nullptr ? &selectedSongCard->Value() : nullptr;
    const bool local = song != nullptr && song->IsLocalSong();
    const std::string source = lastSongItemSource != nullptr ? lastSongItemSource->Value() : "";
    // Dereferences song without a check, so it may only be called when local is true, which
    // implies that song is not null.
    auto localSet = [&] {
        return Pairs{P::name,    song->title,
                     P::song_id, P::local_song_value,
                     P::level,   song->GetEventIndex(ValueOr(selectedSongIndex), ValueOr(localSongCount))};
    };
    // Integer percentage of the level's notes reached, rounded down: note 37 of 150 gives 3700 /
    // 150 = 24. An end index of 0, also what an unwired asset yields, gives 0 instead of dividing
    // by zero.
    int note = ValueOr(lastSongNoteIndex), end = ValueOr(endNoteIndex);
    std::string progress = Int(end > 0 ? note * 100 / end : 0);
    std::string lastTime = lastSongTimeAppear != nullptr
                               ? Ruvo_Helper::NumberText(lastSongTimeAppear->Value())
                               : std::string("0");
    // Measured from the last Start, as no other state sets runStart here. Time spent waiting for a
    // revive therefore counts, and the fraction is cut: 12.9 becomes 12.
    std::string playtime = Int(static_cast<int>(Now() - runStart));
    switch (value) {
    case GameState::LoadSong:
        // Starting point for the response_time that the Tutorial case sends.
        LastTimeLoading = Now();
        return;
    case GameState::Start:
        if (local) Ruvo_Analytics::LogEvent(Ruvo_EventKey::localsong_start, localSet());
        Ruvo_Analytics::LogSongStart();
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_start, SelectedSet() + Pairs{P::item_source, source});
        // Comes after the start events, so they have been handed over before the service is told
        // to change its sending.
        if (Ruvo_Analytics* service = Ruvo_Analytics::Api()) service->AllowSendEvent(false);
        runStart = Now();
        return;
    case GameState::Die:
        if (local) Ruvo_Analytics::LogEvent(Ruvo_EventKey::localsong_fail, localSet());
        // Whether the player may continue depends on the revives already used: 0 or 1 sends Yes, 2
        // or more sends No.
        Ruvo_Analytics::LogEvent(
            Ruvo_EventKey::song_fail,
            SelectedSet() + Pairs{P::progress,       progress,
                                  P::score,          Int(ValueOr(lastSongScore)),
                                  P::playtime,       playtime,
                                  P::currency,       Int(ValueOr(lastSongCurrency)),
                                  P::type_currency,  P::CurrencyTypeSoft,
                                  P::challenge,      "",
                                  P::obstacle,       "",
                                  P::note_midi,      Int(note),
                                  P::playtime_midi,  lastTime,
                                  P::abletocontinue, ValueOr(lastSongReviveCount) < 2 ? "Yes" : "No"});
        // A death in round 1 sends song_fail alone; from round 2 on, an endless-mode event with
        // the round and score follows it.
        if (ValueOr(roundCount) >= 2 && song != nullptr)
            Ruvo_Analytics::LogEventEndless(Ruvo_EventKey::endlessmode_fail, song->title, ValueOr(roundCount),
                                            ValueOr(lastSongScore), song->assetId);
        return;
    case GameState::Tutorial:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_ap,
                                 SelectedSet() + Pairs{P::item_source, source, "response_time",
                                                       Int(static_cast<int>(Now() - LastTimeLoading))});
        return;
    case GameState::Hold_Tutorial:
        Ruvo_Analytics::LogTutorialShow();
        return;
    case GameState::WaitForRevive:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_revive, SelectedSet());
        return;
    case GameState::Revive:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::continue_impression,
                                 SelectedSet() + Pairs{P::item_source, source});
        return;
    case GameState::End:
        if (local) Ruvo_Analytics::LogEvent(Ruvo_EventKey::localsong_end, localSet());
        Ruvo_Analytics::LogEvent(
            Ruvo_EventKey::song_result,
            SelectedSet() + Pairs{P::progress, progress, P::score, Int(ValueOr(lastSongScore)), P::playtime,
                                  playtime, P::currency, Int(ValueOr(lastSongCurrency)), P::type_currency,
                                  P::CurrencyTypeSoft, P::note_midi, Int(note), P::playtime_midi, lastTime});
        return;
    default:
        return;
    }
}

void Analytics::LogSongClick(const std::string& source) {
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_click, SelectedSet() + Pairs{P::item_source, source});
}
// Takes the suggested song as an argument because it need not be the selected one; the source is
// fixed to the result screen's value.
void Analytics::LogSongSuggetClick(const SongCardData& song, int index) {
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_suggest_click,
                             SongSet(song, index) + Pairs{P::item_source, "result_game"});
}
void Analytics::LogSongSuggetShow(const SongCardData& song, int index) {
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_suggest_show,
                             SongSet(song, index) + Pairs{P::item_source, "result_game"});
}
void Analytics::LogImpression(const SongCardData& song, int index) {
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_impression, SongSet(song, index));
}
void Analytics::LogSongEnd() {
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::song_end, SelectedSet());
    Ruvo_Analytics::LogSongEnd();
}
void Analytics::LogEndlessStart(int round, int note) {
    // Title and id are read straight from the card here, so without one the event is dropped,
    // unlike those built on SelectedSet.
    if (selectedSongCard == nullptr) return;
    const SongCardData& song = selectedSongCard->Value();
    Ruvo_Analytics::LogEventEndless(Ruvo_EventKey::endlessmode_start, song.title, round, note, song.assetId);
}
void Analytics::LogEndlessEnd(int round, int note) {
    if (selectedSongCard == nullptr) return;
    const SongCardData& song = selectedSongCard->Value();
    Ruvo_Analytics::LogEventEndless(Ruvo_EventKey::endlessmode_end, song.title, round, note, song.assetId);
}

// Describes the current rewarded ad from the shared state, with the type's name in lower case.
Pairs Analytics::VideoParams() const {
    std::string type(EnumName(sharedState.videoads_type));
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : type)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Pairs params{"type", type, "screen", sharedState.videoads_screen};
    // Compares the enum's number, so the order of VideoAdsType matters: types numbered 0 and 1
    // send only type and screen, higher ones add the song. Inserting or reordering enumerators
    // changes which ads report a song.
    if (static_cast<int32_t>(sharedState.videoads_type) > 1)
        params =
            params + Pairs{P::song_id, sharedState.videoads_songID,   P::name, sharedState.videoads_songName,
                           P::level,   sharedState.videoads_songlevel};
    return params;
}

void Analytics::OnFullAds(Ruvo_Ads::Event event) {
    using E = Ruvo_Ads::Event;
    switch (event) {
    case E::Request:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_request);
    case E::RequestFail:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_request_fail);
    case E::RequestSuccess:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_request_success);
    case E::FullAdsShowReady:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_show_ready);
    case E::FullAdsShowNotReady:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_show_notready);
    case E::ShowCalled:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_enter);
        return Ruvo_Analytics::LogFullAdsClick();
    case E::ShowSuccess:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_show);
        Ruvo_Analytics::LogFullAdsShow();
        // Time under the ad is kept out of the session total until Finish starts the clock again.
        return ClockPause();
    case E::ShowFailed:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_show_failed);
    case E::Finish:
        ClockResume();
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_finish);
        return Ruvo_Analytics::LogFullAdsFinish();
    case E::Click:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::fullads_click);
    default:
        return;
    }
}

void Analytics::OnRewardAds(Ruvo_Ads::Event event) {
    using E = Ruvo_Ads::Event;
    switch (event) {
    case E::RewardAdsShowReady:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_show_ready, VideoParams());
    case E::RewardAdsShowNotReady:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_show_not_ready, VideoParams());
    case E::ShowCalled:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_enter);
        // Sends the connection state under the same event key that RewardAdsShowReady uses with
        // VideoParams, so the two differ only in their parameters.
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_show_ready,
                                 {"hasInternet", Ruvo_Analytics::HasInternet() ? "online" : "offline"});
        return Ruvo_Analytics::LogRewardAdsClick();
    case E::ShowSuccess:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_show, VideoParams());
        Ruvo_Analytics::LogRewardAdsShow();
        return ClockPause();
    case E::ShowFailed:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_fail_load, VideoParams());
    case E::Finish:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_finish, VideoParams());
        Ruvo_Analytics::LogRewardAdsFinish();
        return ClockResume();
    case E::Reward:
        Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_end, VideoParams());
        // Finish resumes the clock too. Whichever of the two comes first restarts it, and the
        // other finds it running and changes nothing.
        return ClockResume();
    case E::Click:
        return Ruvo_Analytics::LogEvent(Ruvo_EventKey::videoads_click, VideoParams());
    default:
        return;
    }
}

// Adds the stretch since timeStart to the total: started at 40 and paused at 100, it adds 60. The
// guard keeps a second pause, say the application going to the background during an ad, from
// adding the same stretch twice.
void Analytics::ClockPause() {
    if (!clockRunning) return;
    clockRunning = false;
    sestionTime += Now() - timeStart;
}

// Returning early when already running matters: moving timeStart forward would lose the time not
// yet added to the total.
void Analytics::ClockResume() {
    if (clockRunning) return;
    clockRunning = true;
    timeStart = Now();
}

void Analytics::Awake() {
    sharedState.api = this;
    timeStart = Now();
}

void Analytics::OnEnable() {
    if (state != nullptr) state->AddListener(this, &Analytics::OnChangeState);
    // Removing before adding keeps a single subscription if this handler is still registered, so
    // an ad event is not logged twice.
    Ruvo_Ads::inter_callback().Remove(this, &Analytics::OnFullAds);
    Ruvo_Ads::inter_callback().Add(this, &Analytics::OnFullAds);
    Ruvo_Ads::rewardVideo_callback().Remove(this, &Analytics::OnRewardAds);
    Ruvo_Ads::rewardVideo_callback().Add(this, &Analytics::OnRewardAds);
}

void Analytics::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &Analytics::OnChangeState);
    Ruvo_Ads::inter_callback().Remove(this, &Analytics::OnFullAds);
    Ruvo_Ads::rewardVideo_callback().Remove(this, &Analytics::OnRewardAds);
}

void Analytics::OnApplicationPause(bool paused) {
    if (paused)
        ClockPause();
    else
        ClockResume();
}

void Analytics::OnDestroy() {
    // Adds the last running stretch before the total is sent; if the clock is already stopped this
    // changes nothing. The total is then cut to a whole number, 125.8 becoming 125.
    ClockPause();
    Ruvo_Analytics::LogSessionTime(static_cast<float>(static_cast<int>(sestionTime)));
    // Cleared only if it still points here, so destroying an old instance leaves a newer one
    // registered.
    if (sharedState.api == this) sharedState.api = nullptr;
}

// Only assigns pointers and subscribes to nothing. The code that reads them checks for null first.
void Analytics::WireFromCatalogue() {
    state = AssetRegistry::Get<GameStateAsset>("game.state");
    selectedSongCard = AssetRegistry::Get<SongCardAsset>("song.selected");
    selectedSongIndex = AssetRegistry::Get<IntAsset>("song.selected.index");
    localSongCount = AssetRegistry::Get<IntAsset>("song.catalog.local.count");
    lastSongItemSource = AssetRegistry::Get<StringAsset>("analytics.item.source");
    lastSongReviveCount = AssetRegistry::Get<IntAsset>("run.revive.count");
    lastSongTimeAppear = AssetRegistry::Get<FloatAsset>("ball.note.time");
    lastSongCurrency = AssetRegistry::Get<IntAsset>("run.diamonds");
    lastSongScore = AssetRegistry::Get<IntAsset>("run.score");
    lastSongNoteIndex = AssetRegistry::Get<IntAsset>("ball.note");
    lastSongStar = AssetRegistry::Get<IntAsset>("run.star.count");
    endNoteIndex = AssetRegistry::Get<IntAsset>("level.end.note.index");
    roundCount = AssetRegistry::Get<IntAsset>("run.round");
}
