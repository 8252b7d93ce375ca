#include "screens/UI_LoadingSong.h"

#include <fmt/format.h>

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/AudioClipAsset.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "audio/AudioWrapper.h"
#include "catalog/SongCardAsset.h"
#include "delivery/RealTimeDeadline.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/VisualState.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/Network.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/ListNoteDataAsset.h"
#include "items/ListThemeAsset.h"
#include "localsongs/LocalSongData.h"
#include "services/Ruvo_Ads.h"
#include "visuals/Ruvo_Quality.h"

namespace {
// Class-wide; a runtime reset starts it afresh.
struct LoadingState {
    bool firstTime = true; // true at app start; the first load clears it
};
LoadingState sharedState;
engine::ResetHook reset([] { sharedState = {}; });

template <class K> void Wire(K*& field, const char* name) {
    if (field == nullptr) field = AssetRegistry::Get<K>(name);
}

float Now() {
    return engine::Time::realtimeSinceStartup();
}

struct StopDownloadsOnExit {
    std::vector<std::string> files;
    ~StopDownloadsOnExit() {
        if (Ruvo_FileUtils* cache = Ruvo_FileUtils::Instance())
            for (const std::string& file : files)
                cache->Try2StopDownload(file);
    }
};

} // namespace

// How the content download went; its callbacks may come after the loading task has ended.
struct UI_LoadingSong::ContentLoad {
    bool loaded = false, failed = false, unreadable = false;
};

void UI_LoadingSong::WireFromCatalogue() {
    Wire(state, "game.state");
    Wire(popupState, "popup.state");
    Wire(currentQualityIndex, "quality.index");
    Wire(selectedSongCard, "song.selected");
    Wire(wasRestart, "loading.was.restart");
    Wire(listNotes, "level.notes");
    Wire(lastAudioClip, "song.last.clip");
    Wire(LocalSong_BeginNoteMoving, "localsong.begin.note.moving");
    Wire(LocalSong_Probability_NoteFixed, "localsong.probability.fixed");
    Wire(LocalSong_Probability_NoteMoving, "localsong.probability.moving");
    Wire(LocalSong_Probability_NoteRandom, "localsong.probability.random");
    Wire(wait4Ads, "loading.wait.ads");
    Wire(timeoutLoadingSong, "loading.timeout");
    // Every load but the first of a first session steps to the next of the player's themes.
    if (!listThemes)
        if (auto* themes = AssetRegistry::Get<ListThemeAsset>("theme.list"))
            listThemes = [themes] { themes->Randomize(); };
}

void UI_LoadingSong::Awake() {
    WireFromCatalogue();
}

void UI_LoadingSong::OnEnable() {
    if (currentQualityIndex != nullptr) {
        currentQualityIndex->AddListener(this, &UI_LoadingSong::OnQualityIndex);
        currentQualityIndex->NotifyChange();
    }
    task = StartTask(Loading());
}

bool UI_LoadingSong::busy() const {
    return engine::TaskRunner::IsRunning(task);
}

void UI_LoadingSong::OnDisable() {
    if (currentQualityIndex != nullptr)
        currentQualityIndex->RemoveListener(this, &UI_LoadingSong::OnQualityIndex);
}

void UI_LoadingSong::OnQualityIndex(int32_t index) {
    if (settingVS != nullptr && index >= 0 && index < settingVS->stateCount()) settingVS->SetState(index);
}

void UI_LoadingSong::OnMainMenu_click() {
    if (state != nullptr) state->Value(GameState::Menu);
}

void UI_LoadingSong::OnSettingClick(int32_t index) {
    if (currentQualityIndex != nullptr) currentQualityIndex->Value(index);
}

void UI_LoadingSong::NotifyError() {
    if (popupState != nullptr) popupState->Value(PopupState::DownLoadSongError);
}

void UI_LoadingSong::UpdateProgress(float x) {
    shownProgress = x;
    if (fillArea != nullptr) fillArea->anchorMax({x, anchor.y});
}

engine::Task UI_LoadingSong::WaitAds(float from, float to) {
    const float wait = wait4Ads != nullptr ? wait4Ads->Value() : 0.0f;
    if (wait <= 0) co_return;
    UpdateProgress(from);
    co_await engine::WaitFrame();
    const float begin = Now();
    const float end = begin + wait;
    for (;;) {
        if (Ruvo_Ads::isInterstitialAvailable() || !engine::Network::IsReachable()) co_return;
        UpdateProgress(from + (to - from) * (Now() - begin) / wait);
        co_await engine::WaitRealSeconds(0.05f);
        if (Now() > end) co_return;
    }
}

engine::Task UI_LoadingSong::Loading() {
    // 1. Ads may load while the song does.
    Ruvo_Ads::shared().CanRequestAds = true;
    if (txtNotify != nullptr) txtNotify->gameObject().SetActive(false);
    if (selectedSongCard == nullptr) co_return;
    const SongCardData song = selectedSongCard->Value();
    if (songName != nullptr)
        songName->text(song.author.empty() ? song.title : song.title + "-" + song.author);
    if (fillArea != nullptr) anchor = fillArea->anchorMax();
    UpdateProgress(0);
    co_await engine::WaitFrame();
    // 2 and 3. A managed runtime collects garbage and unloads unused assets here; the desktop
    // frees as it goes, so these are two plain frames.
    co_await engine::WaitFrame();
    co_await engine::WaitFrame();

    // 4. A restart of the same song: its music and level are loaded already.
    if (wasRestart != nullptr && wasRestart->Value()) {
        co_await WaitAds(0, 1);
        Ruvo_Ads::shared().CanRequestAds = false;
        wasRestart->Value(false);
        if (state != nullptr) state->Value(GameState::Tutorial);
        co_return;
    }
    const bool firstOfFirstSession =
        sharedState.firstTime && engine::Prefs::GetInt("SEGMENT_SESSION", 1) == 1;
    if (!firstOfFirstSession) {
        if (listThemes) listThemes();
        co_await engine::WaitFrame();
    }

    // 5 and 6. The music.
    sharedState.firstTime = false;
    // However the task ends (done, failed, or stopped when the screen goes mid-load), no
    // download of this song calls back into the screen afterwards.
    StopDownloadsOnExit stopOnExit{{song.AudioFilePath(), song.BinFilePath()}};
    const float timeout = timeoutLoadingSong != nullptr ? timeoutLoadingSong->Value() : 10.0f;
    bool musicLoaded = false, contentLoaded = false;
    co_await LoadMusic(song, timeout, musicLoaded);
    if (!musicLoaded) co_return;
    co_await engine::WaitFrame();

    // 7 and 8. The content.
    co_await LoadContent(song, timeout, contentLoaded);
    if (!contentLoaded) co_return;
    co_await engine::WaitFrame();

    // 9 to 12. Quality calibration on the automatic preset, and the ad wait.
    co_await CalibrateAndWaitForAds();
    co_await engine::WaitFrame();

    // 13. The pre-play screen; the very first song ever gets the first-time tutorial.
    if (engine::Prefs::GetInt("firsttime_tutorial", 0) == 1) {
        if (state != nullptr) state->Value(GameState::Tutorial);
    } else {
        if (state != nullptr) state->Value(GameState::FirstTime_Tutorial);
        engine::Prefs::SetInt("firsttime_tutorial", 1);
        engine::Prefs::Save();
    }
}

// Sets `loaded` once the music is ready; a failure is logged and shown.
engine::Task UI_LoadingSong::LoadMusic(SongCardData song, float timeout, bool& loaded) {
    const float start = Now();
    Ruvo_Analytics::LogLoadingSong(song.title);
    bool musicFailed = false, musicDone = false;
    AudioWrapper* music = AudioWrapper::Instance();
    auto* impact = AssetRegistry::Get<IntAsset>(AudioWrapper::MUSIC_IMPACT_ASSET);
    if (music != nullptr && song.songUrl.empty() && impact != nullptr &&
        impact->Value() == AudioWrapper::MIDI_OPTION) {
        // A chart tried out without a music file: the player plays the chart's own notes.
        musicDone = true;
    } else if (music == nullptr) {
        engine::Log::Warning("No music player in the scene");
        musicFailed = true;
    } else {
        // The callbacks may come after this task has ended (a stopped download): they only set
        // flags that live as long as the screen.
        struct Flags {
            bool failed = false, done = false;
        };
        auto flags = std::make_shared<Flags>();
        music->LoadAudio(
            song.AudioFilePath(), song.songUrl, [flags] { flags->failed = true; },
            [flags] { flags->done = true; }, song.songVersion,
            [this](float p) { UpdateProgress(p * LOAD_SONG_PERCENT); }, timeout);
        // On the wall clock: the host is not on the game's clock, and headless a simulated
        // clock passes the whole wait in a moment.
        const RealTimeDeadline deadline(2 * timeout);
        while (!flags->failed && !flags->done) {
            if (deadline.Passed()) flags->failed = true;
            if (flags->failed || flags->done) break;
            co_await engine::WaitFrame();
        }
        musicFailed = flags->failed;
        musicDone = flags->done;
    }
    if (musicFailed || !musicDone) {
        if (Ruvo_FileUtils* files = Ruvo_FileUtils::Instance()) files->Try2StopDownload(song.AudioFilePath());
        engine::Log::Warning(
            fmt::format("cannot load song: {}\n{}", song.songUrl, musicFailed ? "True" : "False"));
        Ruvo_Analytics::LogLoadSongError(std::to_string(song.id));
        NotifyError();
        co_return;
    }
    loaded = true;
    Ruvo_Analytics::SongLoadSuccess(song.title, Now() - start);
    if (lastAudioClip != nullptr && music->source() != nullptr) lastAudioClip->Value(music->source()->clip());
}

// Sets `loaded` once the level is built from the song's content file; a failure is logged and
// shown.
engine::Task UI_LoadingSong::LoadContent(SongCardData song, float timeout, bool& loaded) {
    const float start = Now();
    auto content = std::make_shared<ContentLoad>();
    Ruvo_FileUtils* files = Ruvo_FileUtils::Instance();
    const bool catalogSong = !song.IsLocalSong();
    if (catalogSong) Ruvo_Analytics::LogLoadingMidi(song.title);
    if (files == nullptr) {
        engine::Log::Warning("No download cache in the scene");
        content->failed = true;
    } else if (catalogSong) {
        RequestCatalogContent(*files, song, content, timeout);
    } else {
        RequestLocalContent(*files, song, content, timeout);
    }
    while (!content->loaded && !content->failed)
        co_await engine::WaitFrame();
    if (content->failed) {
        // A content file that cannot be read is of no use in the cache: marked stale, so the next
        // load fetches it again (the download's own record is written by now).
        if (content->unreadable && files != nullptr) files->CacheVersion(song.BinFilePath(), 0);
        if (catalogSong) Ruvo_Analytics::LogLoadMidiError(std::to_string(song.id));
        NotifyError();
        co_return;
    }
    loaded = true;
    if (catalogSong) Ruvo_Analytics::MidiLoadSuccess(song.title, Now() - start);
}

void UI_LoadingSong::RequestCatalogContent(Ruvo_FileUtils& files, const SongCardData& song,
                                           std::shared_ptr<ContentLoad> content, float timeout) {
    files.CheckDownLoadFile(
        song.BinFilePath(), song.binUrl, song.binVersion,
        [this, content, bpm = song.BPM](const Ruvo_FileUtils::Bytes& bytes) {
            if (listNotes == nullptr) {
                content->failed = true;
                return;
            }
            // A content file that cannot be read builds nothing; that is a failed load, not
            // a level left over from the song before.
            bool built = false;
            listNotes->AddListenner(engine::EventKey{this, 0x10AD}, [&built] { built = true; });
            try {
                listNotes->RefreshData(bytes, bpm);
            } catch (const std::exception& error) {
                engine::Log::Warning(std::string("The song's content file cannot be read: ") + error.what());
            }
            listNotes->RemoveListenner(engine::EventKey{this, 0x10AD});
            if (!built) {
                content->unreadable = true;
                content->failed = true;
                return;
            }
            content->loaded = true;
        },
        [this, content] {
            NotifyError();
            content->failed = true;
        },
        [this](float p) { UpdateProgress(LOAD_SONG_PERCENT + LOAD_MIDI_PERCENT * p); }, false, timeout);
}

// An own song's content file is its beat analysis; the level takes the local-song tuning.
void UI_LoadingSong::RequestLocalContent(Ruvo_FileUtils& files, const SongCardData& song,
                                         std::shared_ptr<ContentLoad> content, float timeout) {
    files.CheckDownLoadFile(
        song.BinFilePath(), song.binUrl, song.binVersion,
        [this, content, song](const Ruvo_FileUtils::Bytes& bytes) {
            engine::Log::Info(song.BinFilePath() + " " + (bytes.empty() ? "True" : "False"));
            if (listNotes == nullptr) {
                content->failed = true;
                return;
            }
            auto copy = [](auto* from, auto* to) {
                if (from != nullptr && to != nullptr) to->Value(from->Value());
            };
            copy(LocalSong_BeginNoteMoving, listNotes->BeginNoteMoving);
            copy(LocalSong_Probability_NoteFixed, listNotes->Probability_NoteFixed);
            copy(LocalSong_Probability_NoteMoving, listNotes->Probability_NoteMoving);
            copy(LocalSong_Probability_NoteRandom, listNotes->Probability_NoteRandom);
            std::optional<LocalSongData> analysed = Ruvo_FileUtils::ByteArrayToObject<LocalSongData>(&bytes);
            if (analysed && listNotes->RefreshData(&*analysed, song.BPM))
                content->loaded = true;
            else
                content->failed = true;
        },
        [content] {
            engine::Log::Info("error");
            content->failed = true;
        },
        [this](float p) { UpdateProgress(p); }, false, timeout);
}

engine::Task UI_LoadingSong::CalibrateAndWaitForAds() {
    float earliestEnd = Now();
    if (currentQualityIndex != nullptr && currentQualityIndex->Value() == 0) {
        earliestEnd += 1.0f;
        Ruvo_Quality::shared().forceEndCalibrate = false;
        Ruvo_Quality::AutoQuality();
    }
    co_await WaitAds(0.7f, 1.0f);
    while (Now() <= earliestEnd)
        co_await engine::WaitFrame();
    Ruvo_Quality::shared().forceEndCalibrate = true;
    Ruvo_Ads::shared().CanRequestAds = false;
    UpdateProgress(1);
}
