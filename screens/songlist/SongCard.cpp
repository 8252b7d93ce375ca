/*
 * Shows one catalog entry on a reusable card and carries out what a tap on it leads to. Reset
 * binds the card to an index, Refresh derives the lock and star states from the player data, and
 * ShowLabels turns them into text. A tap goes through OnClickPlay, which plays, buys, starts a
 * rewarded video or explains the lock; paths that end in play meet in PlaySong. The ad, waiting
 * and yes/no events are shared by all cards, so a card adds its handlers only while it needs them
 * and removes them when answered or disabled.
 */
#include "screens/songlist/SongCard.h"

#include <fmt/format.h>

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "assets/StringAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongUnlock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/UiParts.h"
#include "screens/WaitingPopup.h"
#include "screens/YesNoPopup.h"
#include "screens/songlist/VisibleDetect.h"

namespace {
// Fills only an empty reference, so one assigned beforehand is kept.
template <class T> void Fill(T*& field, const char* name) {
    if (field == nullptr) field = AssetRegistry::Get<T>(name);
}
void Say(engine::Label* label, std::string text) {
    if (label != nullptr) label->text(std::move(text));
}
std::string StarsText(int32_t stars) {
    return fmt::format("Stars {}/3", stars);
}
} // namespace

void SongCard::WireFromCatalogue() {
    Fill(state, "game.state");
    Fill(listSongCards, "song.catalog");
    Fill(playerData, "player.data");
    Fill(lastSongItemSource, "song.last.source");
    Fill(songNeedUnlock, "song.need.unlock");
    Fill(popupState, "popup.state");
    Fill(previewSongId, "song.preview.id");
    Fill(enableReviewSong, "song.preview.enabled");
    Fill(noadsAllowUnlockSong, "ads.noads.unlock.song");
}

void SongCard::Awake() {
    WireFromCatalogue();
}

// The two subscriptions use different keys, and OnDisable must remove them with the same ones. The
// Refresh at the end catches up on player data that changed while the card was disabled.
void SongCard::OnEnable() {
    if (playerData != nullptr)
        playerData->AddListener(engine::EventKey(this), [this](const PlayerData&) { Refresh(playerData); });
    if (previewSongId != nullptr)
        previewSongId->AddListener(engine::EventKey(this, 1), [this](int32_t id) { OnPreviewChanged(id); });
    Refresh(playerData);
}

// Besides its own listeners, the card withdraws from the shared popup and ad events, so a disabled
// card no longer answers them.
void SongCard::OnDisable() {
    if (playerData != nullptr) playerData->RemoveListener(engine::EventKey(this));
    if (previewSongId != nullptr) previewSongId->RemoveListener(engine::EventKey(this, 1));
    StopWaiting();
    Ruvo_Ads::rewardVideo_callback().Remove(this, &SongCard::OnAds);
    StopAsking();
}

// The entry is looked up on every use because the card stores only an index. It is null without a
// catalog, so a non-null result also proves that listSongCards is set.
const SongCardData* SongCard::Entry() const {
    return listSongCards != nullptr ? listSongCards->Item(songIndex) : nullptr;
}

bool SongCard::Unlocked(const SongCardData& song) const {
    if (song.type == SongCardType::Open || song.IsLocalSong()) return true;
    return playerData != nullptr && playerData->Data().isSongUnlock(song.id, listSongCards->Value());
}

// An index past the end hides the card, while an empty entry or the localSongID entry leaves the
// card exactly as it was. Any other entry rebinds it and shows it again if it was hidden.
void SongCard::Reset(int index) {
    if (listSongCards == nullptr) return;
    const SongCardData* song = listSongCards->Item(index);
    if (song == nullptr && index >= listSongCards->Count()) {
        // Past the list's end: a card left showing its old song would stand beside the last one.
        gameObject().SetActive(false);
        return;
    }
    if (song == nullptr || song->id == ListSongCardAsset::localSongID) return;
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    songIndex = index;
    songId = song->id;
    if (btnPlay != nullptr) btnPlay->name(ButtonName(index));
    const bool reviewing = enableReviewSong != nullptr && enableReviewSong->Value();
    // Worked out afresh from the shared preview id, since a recycled card would otherwise keep the
    // mark of the song it showed before.
    previewState = reviewing && previewSongId != nullptr && previewSongId->Value() == songId ? 1 : 0;
    Refresh(playerData);
    // Places the card's centre half a card below its slot's top: at height 240, index 0 sits at
    // -120 and index 3 at -840.
    if (rectTransform != nullptr)
        rectTransform->anchoredPosition({0.0f, -(static_cast<float>(index) + 0.5f) * cardHeight});
}

// Sets lockState and starState before ShowLabels, which reads both. A played record gives
// infoSongState 2 even with a score of 0; without one, a Reward song gives 1 even when it is
// unlocked.
void SongCard::Refresh(PlayerDataAsset* data) {
    if (data == nullptr || listSongCards == nullptr) return;
    const SongCardData* song = Entry();
    if (song == nullptr) return;
    const bool unlocked = Unlocked(*song);
    lockState = unlocked ? 0 : static_cast<int32_t>(song->type);
    const PlayerSongData* played = data->Data().GetSong(song->id, false);
    if (played != nullptr) {
        starState = played->star;
        infoSongState = 2;
    } else {
        starState = 0;
        infoSongState = !unlocked || song->type == SongCardType::Reward ? 1 : 0;
    }
    ShowLabels(*song);
    // A song unlocked but not yet scored has a record with nothing to show.
    Say(bestScore,
        played != nullptr && played->score > 0 ? fmt::format("Best {}", played->score) : std::string());
}

void SongCard::ShowLabels(const SongCardData& song) {
    if (songName != nullptr) screens::FitLine(songName, song.title, SongNameFontSize);
    Say(songAuthor, song.author);
    Say(txtStars, StarsText(starState));
    // BuildSongCard creates no txtDiamond label, so on its cards the price appears only in the
    // lock text.
    Say(txtDiamond,
        song.type == SongCardType::Diamond && lockState != 0 ? std::to_string(song.diamondPrice) : "");
    std::string lock;
    // Tested first because a local song counts as unlocked and would otherwise read "Play", though
    // its button offers removal.
    if (song.IsLocalSong())
        lock = "My song";
    else if (lockState == static_cast<int32_t>(SongCardType::Diamond))
        lock = fmt::format("{} diamonds", song.diamondPrice);
    else if (lockState == static_cast<int32_t>(SongCardType::Reward))
        lock = "Watch a video";
    else if (lockState == static_cast<int32_t>(SongCardType::Star))
        lock = "Earn stars";
    else
        lock = "Play";
    Say(txtLock, lock);
}

void SongCard::OnClickPlayOrRemove() {
    const SongCardData* song = Entry();
    if (song == nullptr) return;
    if (!song->IsLocalSong()) {
        OnClickPlay();
        return;
    }
    YesNoPopup::Title() = "Do you want to\nremove this song?";
    YesNoPopup::Content() = song->title;
    // Clears handlers left from an earlier question, so pressing the button twice does not
    // register this card twice.
    StopAsking();
    YesNoPopup::OnYes().Add(this, &SongCard::OnRemoveYes);
    YesNoPopup::OnNo().Add(this, &SongCard::OnRemoveNo);
    if (popupState != nullptr) popupState->Value(PopupState::YesNo);
}

void SongCard::StopAsking() {
    YesNoPopup::OnYes().Remove(this, &SongCard::OnRemoveYes);
    YesNoPopup::OnNo().Remove(this, &SongCard::OnRemoveNo);
}

// Removal comes last: it changes the catalog, and the list answers such a change by resetting its
// cards.
void SongCard::OnRemoveYes() {
    StopAsking();
    if (popupState != nullptr) popupState->Value(PopupState::None);
    const SongCardData* song = Entry();
    if (song != nullptr) listSongCards->RemoveSong(*song);
}

void SongCard::OnRemoveNo() {
    StopAsking();
    if (popupState != nullptr) popupState->Value(PopupState::None);
}

void SongCard::OnClickPlay() {
    if (listSongCards == nullptr || songIndex < 0 || songIndex >= listSongCards->Count()) return;
    const SongCardData* entry = Entry();
    if (entry == nullptr) {
        engine::Log::Warning(fmt::format("ListSongCards [{}] is null!", songIndex));
        return;
    }
    // A copy, because the calls below change shared assets whose listeners may run at once, and
    // the entry pointer is only good while the catalog stays as it is.
    const SongCardData song = *entry;
    if (isRecommendSongEnd) Ruvo_Analytics::LogEvent("recommend_song", {"name", song.AudioFilePath()});
    if (lastSongItemSource != nullptr)
        lastSongItemSource->Value(isRecommendSongEnd ? "result_game" : "songlist");
    if (Unlocked(song)) {
        PlaySong(songIndex);
        return;
    }
    switch (song.type) {
    case SongCardType::Diamond:
        // A purchase that fails, or missing player data, sends the player to the shop instead. A
        // song bought earlier never gets here, as the Unlocked check has already played it.
        if (playerData != nullptr && SongUnlock::Buy(*playerData, song)) {
            Ruvo_Analytics::LogEvent("unlock_song", {"songid", std::to_string(song.id), "type", "diamond"});
            PlaySong(songIndex);
        } else if (state != nullptr) {
            state->Value(GameState::Shop);
        }
        return;
    case SongCardType::Reward:
        PlayVideoSong(song);
        return;
    case SongCardType::Star:
        ShowExplainPopup();
        return;
    default:
        PlaySong(songIndex);
    }
}

// "Previous song" stands in when no catalog entry has the linked id. The title must be stored
// before the popup state changes, because PopupUnlockSong reads it when it is enabled.
void SongCard::ShowExplainPopup() {
    const SongCardData* song = Entry();
    std::string need = "Previous song";
    if (song != nullptr)
        for (const SongCardData& other : listSongCards->Value())
            if (other.id == song->unlockSongIdLink) need = other.title;
    if (songNeedUnlock != nullptr) songNeedUnlock->Value(need);
    if (popupState != nullptr) popupState->Value(PopupState::UnlockSong);
}

// Tries the video at once under the waiting popup. If none is ready, the popup stays up and the
// card waits for whichever comes first, a video becoming available or the timeout; either one
// leads to a single further try in TryVideoAgain.
void SongCard::PlayVideoSong(const SongCardData& song) {
    // The card may show another song by the time the video ends (the list scrolled on).
    videoSongId = song.id;
    if (popupState != nullptr) popupState->Value(PopupState::Waiting);
    Ruvo_Analytics::LogEvent("videoads_songlist", {"songid", std::to_string(song.id), "name", song.title});
    if (Ruvo_Ads::ShowRewardedVideo(this, &SongCard::OnAds, "unlock_song")) {
        if (popupState != nullptr) popupState->Value(PopupState::None);
        return;
    }
    engine::Log::Info("Ads not ready");
    // Drops the registration of the failed attempt, since TryVideoAgain passes the same handler
    // again.
    Ruvo_Ads::rewardVideo_callback().Remove(this, &SongCard::OnAds);
    StopWaiting();
    // Both handlers begin with StopWaiting, which removes the pair, so the second try cannot be
    // started by each of them in turn.
    WaitingPopup::OnUpdate().Add(engine::EventKey(this), [this] {
        if (!Ruvo_Ads::isVideoRewardAvailable()) return;
        StopWaiting();
        TryVideoAgain();
    });
    WaitingPopup::OnLoadingTimeOut().Add(engine::EventKey(this), [this] {
        StopWaiting();
        TryVideoAgain();
    });
}

void SongCard::StopWaiting() {
    WaitingPopup::OnUpdate().Remove(engine::EventKey(this));
    WaitingPopup::OnLoadingTimeOut().Remove(engine::EventKey(this));
}

// The last attempt: a failure here goes to VideoFailed and does not wait again.
void SongCard::TryVideoAgain() {
    if (!Ruvo_Ads::ShowRewardedVideo(this, &SongCard::OnAds, "unlock_song")) {
        VideoFailed();
        return;
    }
    if (popupState != nullptr) popupState->Value(PopupState::None);
}

void SongCard::VideoFailed() {
    Ruvo_Ads::rewardVideo_callback().Remove(this, &SongCard::OnAds);
    // A desktop has no network reachability of its own to lean on: only the setting lets a video
    // song play without its video.
    if (noadsAllowUnlockSong != nullptr && noadsAllowUnlockSong->Value()) {
        Ruvo_Analytics::LogEvent("videoads_freeunlock", {"from", "unlock_song"});
        if (popupState != nullptr) popupState->Value(PopupState::None);
        // Plays the song without recording an unlock, so it stays locked for the next tap. If the
        // song has left the catalog, IndexOf gives -1 and PlaySong ignores it.
        PlaySong(listSongCards != nullptr ? IndexOf(videoSongId) : -1);
        return;
    }
    if (popupState != nullptr) popupState->Value(PopupState::NoAds);
}

// Returns the position of the first entry with this id, or -1. It does not check listSongCards, so
// callers must.
int32_t SongCard::IndexOf(int32_t id) const {
    const std::vector<SongCardData>& songs = listSongCards->Value();
    for (size_t i = 0; i < songs.size(); ++i)
        if (songs[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

// Finds the song by the id saved when the video was requested, not by songIndex, because the card
// may have been given another song meanwhile.
void SongCard::OnAds(Ruvo_Ads::Event event) {
    const int32_t index = listSongCards != nullptr ? IndexOf(videoSongId) : -1;
    const SongCardData* song = index >= 0 ? listSongCards->Item(index) : nullptr;
    switch (event) {
    case Ruvo_Ads::Event::ShowSuccess:
        StopWaiting();
        if (popupState != nullptr) popupState->Value(PopupState::None);
        break;
    case Ruvo_Ads::Event::ShowFailed:
        StopWaiting();
        VideoFailed();
        break;
    case Ruvo_Ads::Event::Reward:
        // Stops listening before granting, so one video cannot unlock or play the song twice
        // through this card.
        Ruvo_Ads::rewardVideo_callback().Remove(this, &SongCard::OnAds);
        if (song == nullptr || playerData == nullptr) break;
        Ruvo_Analytics::LogEvent("unlock_song", {"songid", std::to_string(song->id), "type", "ads"});
        SongUnlock::RewardVideoWatched(*playerData, *song);
        PlaySong(index);
        break;
    case Ruvo_Ads::Event::Close:
        // The reward may still be on its way just after the close; the card listens a moment more.
        StartTask(StopListeningSoon());
        break;
    default:
        break;
    }
}

// Waits in real time, so a paused or slowed game clock does not stretch the half second.
engine::Task SongCard::StopListeningSoon() {
    co_await engine::WaitRealSeconds(0.5f);
    Ruvo_Ads::rewardVideo_callback().Remove(this, &SongCard::OnAds);
}

// Takes an index instead of using songIndex because a video's song may no longer be the one on
// this card. A negative index means the song was not found and does nothing.
void SongCard::PlaySong(int32_t index) {
    if (listSongCards == nullptr || index < 0) return;
    Refresh(playerData); // an unlock just made shows at once
    Ruvo_Analytics::LogEvent("song_click", {"source", "song_list"});
    listSongCards->PlaySong(index);
}

// With previews off the tap counts as play. With previews on, a tap on the song already being
// previewed stops it, and any other tap starts one.
void SongCard::PreviewSong() {
    if (enableReviewSong == nullptr || !enableReviewSong->Value()) {
        OnClickPlay();
        return;
    }
    if (!startPreview) return;
    if (previewSongId != nullptr && previewSongId->Value() == songId) {
        if (stopPreview) stopPreview();
        return;
    }
    // Success is not marked here: previewState becomes 1 in OnPreviewChanged, once the shared
    // preview id changes to this song.
    if (!startPreview(songIndex)) previewState = 0;
}

// Each enabled card hears the new id, so the card previewed before clears its own mark.
void SongCard::OnPreviewChanged(int32_t id) {
    if (enableReviewSong == nullptr || !enableReviewSong->Value()) return;
    previewState = id == songId ? 1 : 0;
}

void SongCard::LogImpopression() {
    const SongCardData* song = Entry();
    if (song == nullptr) return;
    Ruvo_Analytics::LogEvent("song_impression", {"songid", std::to_string(song->id), "name", song->title});
}

SongCard* BuildSongCard(engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("SongCard", parent);
    auto* card = object->AddComponent<SongCard>();
    // Stretches across the parent with 20 units less width, and stands 220 high in a 240 slot,
    // which leaves a gap of 20 between neighbours. The starting position equals that of index 0 in
    // Reset.
    card->rectTransform = screens::Rect(object, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -card->cardHeight * 0.5f},
                                        {-20.0f, card->cardHeight - 20.0f});
    card->group = object->AddComponent<engine::CanvasGroup>();
    engine::Image* back = object->AddComponent<engine::Image>();
    back->sprite = "rounded";
    back->sliced = true;
    back->color = screens::PanelColour;
    // A tap on the card previews its song when previews are on, else it is a tap on play.
    auto* body = object->AddComponent<engine::Button>();
    body->onClick.Add(card, &SongCard::PreviewSong);
    auto left = [](engine::Label* label) {
        label->alignment = engine::Label::Alignment::Left;
        label->wrap = false;
        return label;
    };
    card->songName = left(
        screens::Text(object, "SongName", "", SongCard::SongNameFontSize, {-150.0f, 52.0f}, {640.0f, 66.0f}));
    card->songAuthor =
        left(screens::Text(object, "SongAuthor", "", 38.0f, {-150.0f, -4.0f}, {640.0f, 46.0f}));
    card->txtStars = left(screens::Text(object, "Stars", "", 38.0f, {-310.0f, -60.0f}, {320.0f, 46.0f}));
    card->bestScore = left(screens::Text(object, "BestScore", "", 38.0f, {30.0f, -60.0f}, {300.0f, 46.0f}));
    engine::Button* play = screens::MakeButton(object, "Play", "", {330.0f, 0.0f}, {270.0f, 130.0f});
    play->onClick.Add(card, &SongCard::OnClickPlayOrRemove);
    card->btnPlay = &play->gameObject();
    // Relies on MakeButton putting the label as the button's first child; the next line uses the
    // result without a null check.
    card->txtLock = play->gameObject().transform().GetChild(0).gameObject().GetComponent<engine::Label>();
    card->txtLock->fontSize = 40.0f;
    // The viewport is still unset here; ListSongCardView::Init supplies it, and until then
    // VisibleDetect does nothing.
    object->AddComponent<VisibleDetect>()->songcard = card;
    return card;
}
