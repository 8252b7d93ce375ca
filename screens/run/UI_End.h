#pragma once
// The result screen (game state End): the song's title, score, best score and stars, the
// diamonds won, a suggested song, a button that doubles the run's diamonds after a rewarded
// video, replay and back to the menu. Showing it records the run in the player's data once
// (RunResult::Store, the one place a run is credited), and may show an interstitial and the
// rating popup.
//   UI_End* result = BuildEndScreen(screenCanvas);   // inactive, named "UI_End"
// Buttons: "EndX2Diamond", "EndReplay", "EndMenu"; the suggested song's card under "EndSuggestion".
#include <cstdint>
#include <optional>
#include <vector>

#include "catalog/RunResult.h"
#include "engine/Component.h"
#include "engine/Task.h"

class BoolAsset;
class GameStateAsset;
class IntAsset;
class ListNoteDataAsset;
class ListSongCardAsset;
class ListThemeAsset;
class PlayerDataAsset;
class PopupStateAsset;
class Ruvo_RewardAdsHelper;
class SongCard;
class SongCardAsset;
namespace engine {
class GameObject;
class Image;
class Label;
} // namespace engine

class UI_End : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    PopupStateAsset* popupState = nullptr;
    ListSongCardAsset* songlist = nullptr;
    ListSongCardAsset* lstSongCard = nullptr;
    SongCardAsset* lastSong = nullptr;
    IntAsset* lastSongIndex = nullptr;
    ListThemeAsset* listTheme = nullptr;
    BoolAsset* allowRandomWhenReplay = nullptr;
    BoolAsset* willRestart = nullptr;
    ListNoteDataAsset* listNote = nullptr;
    PlayerDataAsset* playerData = nullptr;
    IntAsset* lastSongScore = nullptr;
    IntAsset* lastSongStar = nullptr;
    IntAsset* lastSongDiamondPlayed = nullptr;
    IntAsset* userDiamond = nullptr;
    BoolAsset* showAds = nullptr;
    IntAsset* x2DiamondCondition = nullptr;
    engine::GameObject* x2DiamondButton = nullptr;
    Ruvo_RewardAdsHelper* rewardAdsHelperAsset = nullptr;
    engine::Label* txtDiamond = nullptr;
    engine::Label* lastSongNameTf = nullptr;
    engine::Label* lastSongScoreTf = nullptr;
    engine::Label* lastSongBestScoreTf = nullptr;
    std::vector<engine::Image*> starState; // one per star, lit up to the run's stars
    // The suggested song's card: its tap opens the song by its lock rule (a video for a Reward song).
    SongCard* recommendSongCard = nullptr;
    BoolAsset* enableStarAnim = nullptr;
    std::vector<engine::Label*> txtsFade;
    float TimeShowEnd = 0;

    // The run the end state stored, when it did: the screen then shows it without storing again.
    // Left empty, the screen stores the run from the run's values itself.
    RunResult* run = nullptr;
    // What the screen showed last: the report's result.
    struct Shown {
        int32_t score = 0;
        int32_t stars = 0;
        int32_t diamonds = 0; // won in the run, doubled after a watched video
        int32_t suggested = -1;
    };
    Shown shown;

    void WireFromCatalogue();

    void OnX2DiamondClick();
    void OnClickReplay();
    void OnClickClose();
    void Rewarded();
    void OnError();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Record();
    void ShowInterstitial();
    void Suggest();
    void CheckRating();
    void AnimateStars();
    void LeaveHelper();
    engine::Task CountDiamonds(int32_t from, int32_t to);
    bool TooSoon() const;
    RunResult own;
};

UI_End* BuildEndScreen(engine::GameObject* canvas);
