// The one composition. Sections:
//   journal     what the player saw, from the state and popup assets
//   start-up    the splash scene to the main scene, then the song loading's services
//   choices     the lock rules as a player meets them, the revive offer
//   the run     the choice of a song (its loading and play: GameLoading.cpp)
//   headless    the front end without a window
#include "app/Game.h"

#include <utility>

#include <chrono>
#include <fmt/format.h>
#include <iostream>
#include <thread>

#include "app/MainScene.h"
#include "app/RunScreensWiring.h"
#include "app/SplashScene.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "audio/AudioWrapper.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongUnlock.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/net/Http.h"
#include "localsongs/HeadlessImport.h"
#include "localsongs/OpenFileBrowser.h"
#include "screens/MessageAsset.h"
#include "screens/ScreenJournal.h"
#include "screens/UI_LoadingSong.h"

namespace {
// Looks an asset up by its registered name. The result can be null, so callers test it before they
// use it.
template <class K> K* Named(const char* name) {
    return AssetRegistry::Get<K>(name);
}
} // namespace

// ---- journal -------------------------------------------------------------------------------

GameJournal::GameJournal()
    : state(Named<GameStateAsset>("game.state")), popup(Named<PopupStateAsset>("popup.state")) {
    // The asset is found by name and not owned here, so the destructor takes the same listener off
    // again; otherwise a later change would call into a destroyed journal.
    if (state != nullptr) state->AddListener(this, &GameJournal::OnState);
    if (popup != nullptr) popup->AddListener(this, &GameJournal::OnPopup);
}

GameJournal::~GameJournal() {
    if (state != nullptr) state->RemoveListener(this, &GameJournal::OnState);
    if (popup != nullptr) popup->RemoveListener(this, &GameJournal::OnPopup);
}

void GameJournal::OnState(GameState s) {
    screens.emplace_back(EnumName(s));
}

// Returns a copy of the list the main scene keeps, or an empty list while there is no such
// journal, so callers need no null test.
std::vector<std::string> GameJournal::views() const {
    const ScreenJournal* shown = MainScene::Journal();
    return shown != nullptr ? shown->views : std::vector<std::string>{};
}

void GameJournal::OnPopup(PopupState p) {
    // Going back to None means that no popup is shown, so it leaves no entry.
    if (p != PopupState::None) popups.emplace_back(EnumName(p));
}

// ---- start-up ------------------------------------------------------------------------------

Game::Game(GameOptions o) : options(std::move(o)), state(Named<GameStateAsset>("game.state")) {}

Game::~Game() {
    // The listener is taken off only where the game made its own loading screen. The state is
    // reached through loading, so both pointers are tested first.
    if (ownLoadingScreen != nullptr && loading != nullptr && loading->state != nullptr)
        loading->state->RemoveListener(this, &Game::OnLoadingState);
}

void Game::BeginStartUp() {
    // The ads stand-in of this front end, before the splash makes a default one.
    if (Ruvo_Ads::Api() == nullptr) {
        engine::GameObject* host = engine::GameObject::Create("Ruvo_Ads");
        // The host is made before the splash loads and has to outlive the change to the main
        // scene, where the ads are still needed.
        engine::GameObject::DontDestroyOnLoad(host);
        // The component gets a factory instead of a finished provider. The ad options are captured
        // by value, so the factory does not depend on this Game staying alive.
        Ruvo_Ads* ads = host->AddComponent<Ruvo_Ads>(
            [chosen = options.ads] { return std::make_unique<DesktopAdsProvider>(chosen); });
        ads->gameState = state;
        // The interstitial's spacing: after a start, between two, and after a rewarded video.
        ads->adsInterval = Named<FloatAsset>("ads.interval");
        ads->adsDelayFirstImpression = Named<FloatAsset>("ads.delay.first.impression");
        ads->adsDelayBetweenRewardAndInterAds = Named<IntAsset>("ads.delay.reward.inter");
    }
    SplashScene::Load();
}

void Game::FinishStartUp() {
    PrepareSongLoading();
    // Menu is set only when the game is in another state, so a start that is already there does
    // not set it again.
    if (state != nullptr && state->Value() != GameState::Menu) state->Value(GameState::Menu);
    if (options.afterStartUp) options.afterStartUp();
}

bool Game::StartUp(int maxFrames) {
    BeginStartUp();
    int frames = 0;
    // Runs frames until the main scene is active or the budget is used up. The default of 60 * 60
    // is 3600 frames, one minute at 60 a second.
    while (engine::SceneManager::activeSceneName() != MainScene::Name && frames < maxFrames) {
        engine::Engine::Step();
        ++frames;
        // Answers from the content host arrive in real time; a frame waits a little for them.
        if (engine::Http::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The scene is tested again, not the frame count, because the main scene may arrive on the
    // very last frame allowed, which is still a success.
    if (engine::SceneManager::activeSceneName() != MainScene::Name) {
        engine::Log::Error(fmt::format("The start-up did not reach the main scene in {} frames", frames));
        return false;
    }
    FinishStartUp();
    return true;
}

int32_t Game::SongCount() const {
    return catalog != nullptr ? catalog->Count() : 0;
}

std::string Game::SongTitle(int32_t index) const {
    const SongCardData* song = catalog != nullptr ? catalog->Item(index) : nullptr;
    return song != nullptr ? song->title : std::string();
}

int Game::RefuseSongOutsideCatalog(int song) const {
    // 0 asks for no song and passes. With 20 songs, 20 passes and 21 gives exit code 2. Without a
    // catalog the count is 0, so every positive number is refused.
    if (song <= SongCount()) return 0;
    std::cerr << fmt::format("orbalo: --song must be between 1 and {} (see --help)\n", SongCount());
    return 2;
}

// Asking changes the answer: the first call sets the flag and saves it at once, so later calls,
// also in later starts, return false. Callers keep the result instead of asking again.
bool Game::FirstLaunchRule() {
    if (engine::Prefs::GetInt("EnterTutorial", 0) != 0) return false;
    engine::Prefs::SetInt("EnterTutorial", 1);
    engine::Prefs::Save();
    return true;
}

// This also uses up its answer: the first call marks the tutorial as seen and returns
// FirstTime_Tutorial, and the calls after it return Tutorial.
GameState Game::PreRunState() {
    if (engine::Prefs::GetInt("firsttime_tutorial", 0) == 1) return GameState::Tutorial;
    engine::Prefs::SetInt("firsttime_tutorial", 1);
    return GameState::FirstTime_Tutorial;
}

bool Game::FirstLaunch() {
    // The count is tested first, so that an empty catalog does not use up the one first launch.
    return SongCount() > 0 && FirstLaunchRule();
}

// ---- choices -------------------------------------------------------------------------------

void Game::OnRewarded(Ruvo_Ads::Event event) {
    if (event == Ruvo_Ads::Event::Reward) rewarded = true;
}

bool Game::WatchRewardedVideo(const std::string& placement) {
    // Cleared before the wait, so that the reward of an earlier video cannot count for this one.
    rewarded = false;
    // A video becomes available some time after the ads start; the player waits for it.
    for (int frame = 0; frame < 60 * 10 && !Ruvo_Ads::isVideoRewardAvailable(); ++frame)
        engine::Engine::Step();
    // The listener comes off on both ways out, so that a late event of this video cannot set
    // rewarded during a later wait.
    if (!Ruvo_Ads::ShowRewardedVideo(this, &Game::OnRewarded, placement)) {
        Ruvo_Ads::rewardVideo_callback().Remove(this, &Game::OnRewarded);
        return false;
    }
    // The frames run from inside this call, since the reward can only arrive while the engine
    // steps. The wait ends after 3600 frames at the latest, and rewarded then still being false
    // means no reward.
    for (int frame = 0; frame < 60 * 60 && !rewarded; ++frame)
        engine::Engine::Step();
    Ruvo_Ads::rewardVideo_callback().Remove(this, &Game::OnRewarded);
    return rewarded;
}

bool Game::MakePlayable(int32_t index, std::string& why) {
    const SongCardData* song = catalog != nullptr ? catalog->Item(index) : nullptr;
    if (song == nullptr || player == nullptr) {
        why = fmt::format("No song {} in the catalog", index + 1);
        return false;
    }
    // The card is copied because the video below runs frames; its title and price then do not hang
    // on a pointer into the catalog.
    const SongCardData card = *song;
    const std::vector<SongCardData>& all = catalog->Value();
    switch (SongUnlock::AccessOf(*player, card, all)) {
    case SongAccess::Playable:
        return true;
    case SongAccess::NeedsVideo:
        // Without the bot nothing is watched or bought here, and the song goes on to the locked
        // answer. The unlock is recorded only after the reward has come.
        if (options.bot && WatchRewardedVideo("unlock_song")) {
            SongUnlock::RewardVideoWatched(*player, card);
            engine::Log::Info(card.title + " opened by a rewarded video");
            return true;
        }
        break;
    case SongAccess::NeedsDiamonds:
        if (options.bot && SongUnlock::Buy(*player, card)) {
            engine::Log::Info(fmt::format("{} bought for {} diamonds", card.title, card.diamondPrice));
            return true;
        }
        break;
    case SongAccess::NeedsStars:
        break;
    }
    why = SongUnlock::WhyLocked(*player, card, all);
    // A false result always carries a reason, because the callers print it as it stands.
    if (why.empty()) why = card.title + " is locked";
    return false;
}

bool Game::TakeRevive() {
    // The offer on screen is answered through its buttons, as a player would.
    if (RunScreensWiring::OfferOnScreen() != nullptr) {
        // std::exchange returns the old flag and sets it to true. The first offer finds false and
        // presses Restart; a second offer in the same run finds true and goes on to PressRevive.
        // With botRestarts off the flag is not touched.
        if (options.botRestarts && !std::exchange(restartedThisRun, true))
            return RunScreensWiring::PressRestart();
        return RunScreensWiring::PressRevive();
    }
    auto* price = Named<IntAsset>("revive.diamond.price");
    // Without the price asset the cost is 0, which any balance of 0 or more covers.
    const int32_t cost = price != nullptr ? price->Value() : 0;
    // A balance equal to the price is enough: 30 diamonds at a price of 30 leave 0.
    if (player != nullptr && player->Data().Diamond() >= cost) {
        player->Data().Diamond(player->Data().Diamond() - cost);
        player->Save();
        // playerDiamond holds the balance a second time, apart from the stored data, so it is set
        // from the data after the payment to keep the two equal.
        if (player->playerDiamond != nullptr) player->playerDiamond->Value(player->Data().Diamond());
        engine::Log::Info(fmt::format("Revived for {} diamonds", cost));
        return true;
    }
    // The run waits on the offer while the video plays; its reward arrives during the wait.
    if (Ruvo_Ads::isVideoRewardAvailable() && Ruvo_Ads::ShowRewardedVideo("continue")) {
        engine::Log::Info("Revived after a rewarded video");
        return true;
    }
    engine::Log::Info("The revive offer is declined: too few diamonds and no video");
    return false;
}

nlohmann::json Game::PlayerSummary() const {
    nlohmann::json out = nlohmann::json::object();
    if (player == nullptr || catalog == nullptr) return out;
    PlayerData& data = player->Data();
    out["diamonds"] = data.Diamond();
    nlohmann::json songs = nlohmann::json::array();
    for (const SongCardData& song : catalog->Value()) {
        // A song the player has no record of gives null here and is reported with score 0 and no
        // stars, so the array has an entry for every song of the catalog.
        const PlayerSongData* own = data.GetSong(song.id, false);
        songs.push_back({{"id", song.id},
                         {"title", song.title},
                         {"bestScore", own != nullptr ? own->score : 0},
                         {"stars", own != nullptr ? own->star : 0},
                         {"unlocked", data.isSongUnlock(song.id, catalog->Value())}});
    }
    out["songs"] = std::move(songs);
    return out;
}

// ---- the run -------------------------------------------------------------------------------

bool Game::ImportSong(const std::string& file, std::string& why) {
    // The card needs an object to live on, so a temporary one is made for this import. It is
    // destroyed before the outcome is looked at, which covers success and failure alike.
    engine::GameObject* host = engine::GameObject::Create("ImportCard");
    OpenFileBrowser* card = host->AddComponent<OpenFileBrowser>();
    card->WireFromCatalogue();
    MessageAsset* message = Named<MessageAsset>(MessageAsset::AssetName);
    LocalSongImport::Context context{catalog, Named<PopupStateAsset>("popup.state"),
                                     [message](const std::string& text) {
                                         if (message != nullptr)
                                             message->ShowMessage({text, true, false, true});
                                     }};
    const HeadlessImportResult result = HeadlessImport::Run(file, *card, context);
    engine::GameObject::Destroy(host);
    if (!result.imported) why = result.why;
    return result.imported;
}

int32_t Game::AddChartSong(const ChartSong& chart, std::string& why) {
    const std::optional<SongCardData> card = ChartCard::Make(chart, why);
    if (!card || catalog == nullptr) return -1;
    // The list is copied, extended and set again as a whole. The card goes to the end, so the
    // indices of the other songs stay valid: with 12 songs before, the new one has index 12.
    std::vector<SongCardData> songs = catalog->Value();
    songs.push_back(*card);
    catalog->Value(std::move(songs));
    return catalog->Count() - 1;
}

void Game::PlaySong(int32_t index) {
    const SongCardData* song = catalog != nullptr ? catalog->Item(index) : nullptr;
    if (song == nullptr) return;
    // A song without a music file (a chart tried out alone) is heard through its own notes.
    if (song->songUrl.empty())
        if (auto* impact = Named<IntAsset>(AudioWrapper::MUSIC_IMPACT_ASSET))
            impact->Value(AudioWrapper::MIDI_OPTION);
    // This comes after the impact option is set, because the choice starts the loading and the
    // option has to be in place by then.
    catalog->PlaySong(index);
}

void Game::Choose(int32_t index) {
    engine::Log::Info(fmt::format("Loading {} (song {})", SongTitle(index), index + 1));
    PlaySong(index);
}

// ---- headless ------------------------------------------------------------------------------

namespace {

GameOptions GameOptionsFor(const HeadlessGameOptions& o) {
    GameOptions gameOptions;
    gameOptions.bot = o.bot;
    gameOptions.autoplay = o.autoplay;
    // SeedChance is called instead of setting the seed field alone, because the ads and the test
    // groups draw from the same value.
    gameOptions.SeedChance(o.seed);
    gameOptions.botMiss = o.botMiss;
    gameOptions.botDoublesDiamonds = o.botDoublesDiamonds;
    gameOptions.botRestarts = o.botRestarts;
    gameOptions.frameTime = o.frameTime;
    gameOptions.afterStartUp = o.afterStartUp;
    return gameOptions;
}

} // namespace

int Game::Headless(const HeadlessGameOptions& o) {
    Game game(GameOptionsFor(o));
    if (!game.StartUp()) return 1;
    // The song number can be checked only after the start-up, which fills the catalog.
    if (const int refused = game.RefuseSongOutsideCatalog(o.song)) return refused;
    int song = o.song;
    if (o.chart) {
        std::string why;
        const int32_t index = game.AddChartSong(*o.chart, why);
        if (index < 0) {
            engine::Log::Error(why);
            return 1;
        }
        // The chart takes the place of the song asked for. Its index is turned into a number
        // counted from 1, as the code below expects of song.
        song = index + 1;
    }
    // Asked once and kept, since the question uses up the first launch and both branches below
    // need the answer.
    const bool firstLaunch = game.FirstLaunch();
    if (song == 0 && o.importFile.empty()) {
        if (!firstLaunch) {
            engine::Log::Info("The game waits for the player at the menu");
            return 0;
        }
        // With no song asked for, a first launch loads the first song and ends at its pre-play
        // screen, without playing or writing a report.
        const SongLoadResult loaded = game.Load(0);
        if (!loaded.ready) return 1;
        engine::Log::Info(
            fmt::format("The game waits for a tap to start {}, the first launch's song", game.SongTitle(0)));
        return 0;
    }

    RunReport report;
    // The first launch plays the first song before the menu, as in the window.
    if (firstLaunch && (song != 1 || !o.importFile.empty()))
        if (const int failed = game.PlayForReport(0, report)) return failed;
    // An import wins over a song or a chart given along with it. Both runs fill the same report,
    // so the one written belongs to the last song played, while the journal holds the states and
    // popups of both.
    if (!o.importFile.empty()) {
        // The player's own song comes first in the catalog once imported.
        std::string why;
        if (!game.ImportSong(o.importFile, why)) {
            engine::Log::Error("The import stops: " + why);
            return 1;
        }
        if (const int failed = game.PlayForReport(0, report)) return failed;
    } else if (const int failed = game.PlayForReport(song - 1, report)) {
        return failed;
    }
    return game.WriteReport(report, o.reportPath);
}

// Goes through unlocking, loading and playing in that order, each needing the one before. 0 says
// only that the run took place; whether it was completed is judged later in WriteReport.
int Game::PlayForReport(int32_t index, RunReport& report) {
    std::string why;
    if (!MakePlayable(index, why)) {
        engine::Log::Error("The run stops: " + why);
        return 1;
    }
    const SongLoadResult loaded = Load(index);
    if (!loaded.ready) {
        engine::Log::Error(fmt::format("{} could not be loaded (see the warnings above)", SongTitle(index)));
        return 1;
    }
    report = PlayRun();
    return 0;
}

int Game::WriteReport(const RunReport& report, const std::string& reportPath) const {
    nlohmann::json out = report;
    out["screens"] = journal.screens;
    out["popups"] = journal.popups;
    out["views"] = journal.views();
    // The result entry is left out when no result screen was shown, so a reader can tell that from
    // a result of zero.
    if (const auto& shown = lastResult)
        out["result"] = {{"score", shown->score}, {"stars", shown->stars}, {"diamonds", shown->diamonds}};
    out["player"] = PlayerSummary();
    const std::string text = out.dump(2);
    std::cout << text << std::endl;
    // An empty path means standard output only. The text is printed before the file is written, so
    // a failed write still leaves the report on the screen but gives exit code 1.
    if (!reportPath.empty() && !engine::Files::WriteAtomic(reportPath, text + "\n")) {
        engine::Log::Error("Cannot write the run report to " + reportPath);
        return 1;
    }
    if (!report.error.empty()) engine::Log::Error("The run failed: " + report.error);
    // The exit code follows the run itself: a run that did not complete gives 1 although its
    // report was written.
    return report.completed ? 0 : 1;
}
