#pragma once
// One card of the song list: shows a catalog entry (title, author, stars, best score, lock kind
// and price) and answers its tap. An open or unlocked song plays; a Diamond song is bought when
// the balance allows, else the game goes to the shop; a Reward song plays after a rewarded video
// watched to the end; a Star song explains which song to finish first. Cards are recycled: the
// list hands each card a new catalog index through Reset.
//
//   SongCard* card = BuildSongCard(content);   // wired from the asset catalogue
//   card->Reset(3);                            // shows the fourth song
#include <cstdint>
#include <functional>
#include <string>

#include "catalog/IRecycleItem.h"
#include "catalog/SongCardData.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "services/Ruvo_Ads.h"

class BoolAsset;
class GameStateAsset;
class IntAsset;
class ListSongCardAsset;
class PlayerDataAsset;
class PopupStateAsset;
class StringAsset;
namespace engine {
class CanvasGroup;
class Label;
class RectTransform;
} // namespace engine

class SongCard : public engine::Component, public IRecycleItem {
public:
    GameStateAsset* state = nullptr;
    ListSongCardAsset* listSongCards = nullptr;
    PlayerDataAsset* playerData = nullptr;
    StringAsset* lastSongItemSource = nullptr;
    StringAsset* songNeedUnlock = nullptr;
    PopupStateAsset* popupState = nullptr;
    IntAsset* previewSongId = nullptr;
    BoolAsset* enableReviewSong = nullptr;
    BoolAsset* noadsAllowUnlockSong = nullptr;

    static constexpr float SongNameFontSize = 54.0f;
    engine::Label* songName = nullptr;
    engine::Label* songAuthor = nullptr;
    engine::Label* bestScore = nullptr;
    engine::Label* txtDiamond = nullptr;
    // What the lock and star looks show, as text: "Locked", the stars earned.
    engine::Label* txtLock = nullptr;
    engine::Label* txtStars = nullptr;
    engine::RectTransform* rectTransform = nullptr;
    // The card's one opacity: the list hides cards out of its view with it.
    engine::CanvasGroup* group = nullptr;
    // The play (or buy, or remove) button, named after the song it shows: ButtonName(index).
    engine::GameObject* btnPlay = nullptr;

    // "Song1" for the first catalog entry: what a test or a bot presses.
    static std::string ButtonName(int32_t index) { return "Song" + std::to_string(index + 1); }

    // 0 unlocked, else the SongCardType of the locked song.
    int32_t lockState = 0;
    int32_t starState = 0;
    // 2 played before, 1 locked or a video song never played, 0 otherwise.
    int32_t infoSongState = 0;
    // 1 while this card's song is being previewed.
    int32_t previewState = 0;
    int32_t songIndex = -1;
    int32_t songId = 0;
    float cardHeight = 240.0f;
    bool isRecommendSongEnd = false;

    // The menu music's preview (set by the home screen): starts the preview of a catalog index,
    // false when it cannot; `stopPreview` ends it; `previewedSong` is the id being previewed.
    std::function<bool(int32_t)> startPreview;
    std::function<void()> stopPreview;

    // Fills every reference left empty from the asset catalogue.
    void WireFromCatalogue();

    void Reset(int index) override;
    void Refresh(PlayerDataAsset* data);
    void OnClickPlay();
    void OnClickPlayOrRemove();
    void PreviewSong();
    void ShowExplainPopup();
    void LogImpopression();
    void OnAds(Ruvo_Ads::Event event);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const SongCardData* Entry() const;
    bool Unlocked(const SongCardData& song) const;
    void ShowLabels(const SongCardData& song);
    void PlayVideoSong(const SongCardData& song);
    void TryVideoAgain();
    void StopWaiting();
    void VideoFailed();
    void PlaySong(int32_t index);
    int32_t IndexOf(int32_t id) const;
    void OnPreviewChanged(int32_t id);
    void OnRemoveYes();
    void OnRemoveNo();
    void StopAsking();
    engine::Task StopListeningSoon();
    // The song whose rewarded video is running.
    int32_t videoSongId = 0;
};

SongCard* BuildSongCard(engine::GameObject* parent);
