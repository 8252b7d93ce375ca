/*
 * Builds the home screen and runs it while it is shown. BuildHomeScreen assembles the objects and
 * gives UI_Home its labels, list and scaler; Awake fetches the assets, OnEnable subscribes to the
 * player data and the diamond balance, and OnDisable undoes that. The settings, shop and back
 * actions work by writing a new value into a shared state asset. Each frame FitList checks the
 * scale, but it lays the list out again only when Fit reports a change or the screen was just
 * enabled.
 */
#include "screens/home/UI_Home.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "device/Ruvo_RewardAdsHelper.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/BackButtonHelper.h"
#include "screens/UiParts.h"
#include "screens/home/BackgroundMusic.h"
#include "screens/home/FitToShortScreen.h"
#include "screens/songlist/ListSongCardView.h"
#include "services/Ruvo_Ads.h"
#include "startup/Async.h"

namespace {
// Only an empty field is looked up, so an asset assigned beforehand is kept and wiring twice
// replaces nothing.
template <class T> void Fill(T*& field, const char* name) {
    if (field == nullptr) field = AssetRegistry::Get<T>(name);
}
} // namespace

void UI_Home::WireFromCatalogue() {
    Fill(lastSongAsset, "song.selected");
    Fill(playerData, "player.data");
    Fill(listSongCardAsset, "song.catalog");
    Fill(popupState, "popup.state");
    Fill(state, "game.state");
    Fill(UserEconomy, "player.diamond");
    Fill(VideoRewardDimoandQuantity, "home.video.diamonds");
    Fill(rewardHelper, "ads.reward.helper");
}

void UI_Home::Awake() {
    WireFromCatalogue();
}

void UI_Home::OnEnable() {
    Ruvo_Ads::shared().CanRequestAds = true;
    // Draws the present values at once instead of relying on the listeners added below to deliver
    // them.
    Refresh();
    // The listeners capture this component, so they must not outlive it; the key made from it is
    // what OnDisable uses to remove them.
    if (playerData != nullptr)
        playerData->AddListener(engine::EventKey(this), [this](const PlayerData&) { Refresh(); });
    if (UserEconomy != nullptr)
        UserEconomy->AddListener(engine::EventKey(this), [this](int32_t d) { ShowBalance(d); });
    // Only the key's existence counts, not its value. It is read on each enable, so a key set
    // while the screen was off hides the marker on return.
    if (imgNotify != nullptr) imgNotify->SetActive(!engine::Prefs::HasKey(ShopSeenKey));
    // Forces one layout after each enable, even when the scale has not changed, because FitList
    // would otherwise return early.
    laidOut = false;
    FitList();
}

// Every subscription made while enabled ends here, including the video callbacks of a request that
// has not finished.
void UI_Home::OnDisable() {
    if (playerData != nullptr) playerData->RemoveListener(engine::EventKey(this));
    if (UserEconomy != nullptr) UserEconomy->RemoveListener(engine::EventKey(this));
    LeaveVideo();
}

void UI_Home::Update() {
    FitList();
}

void UI_Home::Refresh() {
    if (txtBestScore != nullptr && playerData != nullptr)
        txtBestScore->text(fmt::format("Best score {}", playerData->Data().getBestAllScore()));
    // The stored song is matched by id so that the title comes from the catalogue. An unknown id
    // falls back to the first song, and an empty catalogue leaves the label as it is.
    if (listSongCardAsset != nullptr && lastSongAsset != nullptr && txtLastSongName != nullptr) {
        const std::vector<SongCardData>& songs = listSongCardAsset->Value();
        auto last = std::find_if(songs.begin(), songs.end(),
                                 [&](const SongCardData& s) { return s.id == lastSongAsset->Value().id; });
        if (last != songs.end())
            screens::FitLine(txtLastSongName, last->title, LastSongFontSize);
        else if (!songs.empty())
            screens::FitLine(txtLastSongName, songs.front().title, LastSongFontSize);
    }
    // The balance comes from the player data here, while the listener added in OnEnable draws the
    // number that UserEconomy reports.
    if (playerData != nullptr) ShowBalance(playerData->Data().Diamond());
}

void UI_Home::ShowBalance(int32_t diamonds) {
    if (txtDiamond != nullptr) txtDiamond->text(fmt::format("{} diamonds", diamonds));
}

void UI_Home::PlayLastSong() {
    if (listSongCardAsset == nullptr || lastSongAsset == nullptr) return;
    const std::vector<SongCardData>& songs = listSongCardAsset->Value();
    // PlaySong takes a position in the catalogue, so the id has to be turned into an index first.
    // Nothing starts when the id is not found.
    for (size_t i = 0; i < songs.size(); ++i)
        if (songs[i].id == lastSongAsset->Value().id) {
            listSongCardAsset->PlaySong(static_cast<int32_t>(i));
            return;
        }
}

void UI_Home::ViewRewardForDiamond() {
    if (rewardHelper == nullptr) return;
    if (popupState != nullptr) popupState->Value(PopupState::Waiting);
    // Removing the callbacks before adding them keeps a single registration of each when the
    // button is pressed again before an earlier request has ended; otherwise one video could pay
    // twice.
    LeaveVideo();
    rewardHelper->OnRewardedCallBack.Add(this, &UI_Home::OnVideoReward);
    rewardHelper->OnError.Add(this, &UI_Home::OnVideoError);
    rewardHelper->Show("diamond", false);
}

void UI_Home::OnVideoReward() {
    // Unsubscribing first makes each request count once.
    LeaveVideo();
    // Added in the next pass: the reward arrives inside the ads service's own notification.
    IntAsset* economy = UserEconomy;
    IntAsset* quantity = VideoRewardDimoandQuantity;
    // The lambda copies the two asset pointers instead of capturing this component, so it does not
    // depend on the screen still existing when it runs. The balance is read at that later moment,
    // which keeps changes made in between: a balance of 120 and a reward of 10 write 130.
    Async::Call([economy, quantity] {
        if (economy != nullptr && quantity != nullptr) economy->Value(economy->Value() + quantity->Value());
    });
}

void UI_Home::OnVideoError() {
    LeaveVideo();
}

void UI_Home::LeaveVideo() {
    if (rewardHelper == nullptr) return;
    rewardHelper->OnRewardedCallBack.Remove(this, &UI_Home::OnVideoReward);
    rewardHelper->OnError.Remove(this, &UI_Home::OnVideoError);
}

void UI_Home::Close() {
    engine::Log::Info("Need show exit popup");
    if (popupState != nullptr) popupState->Value(PopupState::ExitGame);
}

void UI_Home::OpenShop() {
    if (state != nullptr) state->Value(GameState::Shop);
}

void UI_Home::OpenSettings() {
    if (popupState != nullptr) popupState->Value(PopupState::Settings);
}

void UI_Home::UseMusic(BackgroundMusic* music) {
    if (songList == nullptr || music == nullptr) return;
    // PreviewAudio has to run the callback before it returns for the preview to count as started:
    // `playing` is a local of this call, and its value is returned right away. The music object
    // must also outlive the list's use of these two functions.
    songList->startPreview = [music](int32_t index) {
        bool playing = false;
        music->PreviewAudio(index, [&playing] { playing = true; }, {});
        return playing;
    };
    songList->stopPreview = [music] { music->StopPreview(); };
}

void UI_Home::FitList() {
    if (songList == nullptr || fit == nullptr) return;
    const float card = songList->cardHeight;
    // The least height that shows the header, one card and the footer. With the default bands and
    // a card of 240 units this is 340 + 240 + 170 = 750.
    fit->designHeight = headerHeight + card + footerHeight;
    // Fit stands first in the condition so that it runs on every call; testing laidOut first would
    // skip it until the first layout is done.
    if (!fit->Fit() && laidOut) return;
    laidOut = true;
    engine::RectTransform* own = gameObject().GetComponent<engine::RectTransform>();
    const float room = own->rect().height() - headerHeight - footerHeight;
    // Rounds the room down to whole cards but never below one. On a screen 1920 units high the
    // room is 1410, so cards of 200 give floor(7.05) * 200 = 1400. The card height must be above
    // zero, since it is the divisor.
    const float whole = std::max(card, std::floor(room / card) * card);
    auto* list = songList->gameObject().GetComponent<engine::RectTransform>();
    // The list is anchored and pivoted at the top centre, so this offset puts its top edge right
    // under the header and a new height moves only its bottom edge.
    list->anchoredPosition({0.0f, -headerHeight});
    list->sizeDelta({list->sizeDelta().x, whole});
}

namespace {
engine::GameObject* Area(engine::GameObject* parent, const char* name, glm::vec2 anchorMin,
                         glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    engine::GameObject* area = engine::GameObject::Create(name, parent);
    // The pivot decides which edge stays put: with anchor and pivot both at y = 1 a band hangs
    // from the top edge, and with both at 0 it stands on the bottom edge.
    screens::Rect(area, anchorMin, anchorMax, position, size)->pivot(pivot);
    return area;
}
// A header button with a one-line caption.
engine::Button* HeaderButton(engine::GameObject* parent, const char* name, const char* caption, glm::vec2 at,
                             glm::vec2 size, glm::vec4 colour = screens::YesColour) {
    engine::Button* button = screens::MakeButton(parent, name, caption, at, size, colour);
    // Relies on MakeButton creating the caption's label as the button's first child; another child
    // placed before it would break this lookup.
    auto* label = button->gameObject().transform().GetChild(0).gameObject().GetComponent<engine::Label>();
    label->fontSize = 38.0f;
    label->wrap = false;
    return button;
}
engine::Label* LeftText(engine::GameObject* parent, const char* name, float size, glm::vec2 at,
                        glm::vec2 box) {
    engine::Label* label = screens::Text(parent, name, "", size, at, box);
    label->alignment = engine::Label::Alignment::Left;
    label->wrap = false;
    return label;
}
} // namespace

UI_Home* BuildHomeScreen(engine::GameObject* canvas) {
    engine::GameObject* screen = engine::GameObject::Create("UI_Home", canvas);
    // Kept inactive while its parts are added, so that OnEnable does not run on a half-filled
    // component.
    screen->SetActive(false);
    screens::Rect(screen, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen->AddComponent<engine::Image>()->color = {0.06f, 0.05f, 0.14f, 1.0f};
    auto* home = screen->AddComponent<UI_Home>();
    home->fit = screen->AddComponent<FitToShortScreen>();

    // The header: a fixed-height band across the top, its parts placed from its middle.
    engine::GameObject* top = Area(screen, "Top", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f},
                                   {1080.0f, home->headerHeight}, {0.5f, 1.0f});
    // The four parts of this row are spaced 10 units apart: the balance spans -530 to -180, the
    // diamonds button -170 to 120, the shop 130 to 300 and the settings 310 to 510. Widening one
    // means moving its neighbours.
    home->txtDiamond = LeftText(top, "Diamonds", 40.0f, {-355.0f, 100.0f}, {350.0f, 70.0f});
    HeaderButton(top, "Getdiamond", "Get diamonds", {-25.0f, 100.0f}, {290.0f, 110.0f})
        ->onClick.Add(home, &UI_Home::ViewRewardForDiamond);
    engine::Button* shop = HeaderButton(top, "Shop", "Shop", {215.0f, 100.0f}, {170.0f, 110.0f});
    shop->onClick.Add(home, &UI_Home::OpenShop);
    home->imgNotify = engine::GameObject::Create("imgNotify", &shop->gameObject());
    screens::Rect(home->imgNotify, {1.0f, 1.0f}, {1.0f, 1.0f}, {-8.0f, -8.0f}, {34.0f, 34.0f});
    auto* dot = home->imgNotify->AddComponent<engine::Image>();
    dot->sprite = "rounded";
    dot->color = {1.0f, 0.3f, 0.35f, 1.0f};
    // The marker overlaps the shop button's corner and must not take the touches meant for the
    // button.
    dot->raycastTarget = false;
    HeaderButton(top, "Settings", "Settings", {410.0f, 100.0f}, {200.0f, 110.0f}, screens::NoColour)
        ->onClick.Add(home, &UI_Home::OpenSettings);
    home->txtBestScore = LeftText(top, "txtBestScore", 50.0f, {-200.0f, -20.0f}, {640.0f, 70.0f});
    home->txtLastSongName =
        LeftText(top, "txtLastSongName", UI_Home::LastSongFontSize, {-200.0f, -100.0f}, {640.0f, 60.0f});
    HeaderButton(top, "PlayLastSong", "Play again", {340.0f, -60.0f}, {340.0f, 130.0f})
        ->onClick.Add(home, &UI_Home::PlayLastSong);

    home->songList = BuildSongList(screen, {0.0f, 0.0f}, {1000.0f, 1440.0f});
    auto* list = home->songList->gameObject().GetComponent<engine::RectTransform>();
    // Hangs the list from the top centre, which FitList depends on. The height of 1440 is only a
    // starting value that FitList replaces.
    list->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -home->headerHeight}, {1000.0f, 1440.0f}, {0.5f, 1.0f});

    home->footer = Area(screen, "Bottom", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f},
                        {1080.0f, home->footerHeight}, {0.5f, 0.0f});

    auto* back = screen->AddComponent<BackButtonHelper>();
    back->type = UI_Type::Screen;
    back->action.Add(home, &UI_Home::Close);
    return home;
}
