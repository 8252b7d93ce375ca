/*
 * Drives one looping audio source whose volume changes mostly through timed fades. State changes,
 * volume changes and previews choose a clip or a target volume, FadeTo records the fade, and
 * Update carries it out and runs its follow-up. Awake has to come first, because it creates the
 * source that the other methods use, several of them without a null check.
 */
#include "screens/home/BackgroundMusic.h"

#include <algorithm>
#include <filesystem>

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/AudioClipAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "audio/Ruvo_Audio.h"
#include "audio/ToggleMute.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/SongCardAsset.h"
#include "delivery/Ruvo_Path.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace {
template <class T> void Fill(T*& field, const char* name) {
    // Only empty fields are looked up, so an asset assigned beforehand is kept.
    if (field == nullptr) field = AssetRegistry::Get<T>(name);
}
} // namespace

BackgroundMusic::BackgroundMusic() = default;
BackgroundMusic::~BackgroundMusic() = default;

void BackgroundMusic::WireFromCatalogue() {
    Fill(gameState, "game.state");
    Fill(lastSong, "song.selected");
    Fill(listSong, "song.catalog");
    Fill(lastSongPlayed, "song.last.clip");
    Fill(gameVolume, "menu.volume");
    Fill(songPreviewId, "song.preview.id");
}

void BackgroundMusic::Awake() {
    WireFromCatalogue();
    audio = std::make_unique<engine::AudioSource>();
    audio->loop(true);
    // The source starts silent so that the first fade rises from 0.
    audio->volume(0.0f);
    ToggleMute::Restore(gameVolume);
}

void BackgroundMusic::Start() {
    if (gameVolume != nullptr) ChangeVolume(gameVolume->Value());
}

void BackgroundMusic::OnEnable() {
    // While this preference is 0 or absent, enabling puts the menu volume at 0.5. This happens
    // before the volume listener is added, so it does not trigger ChangeVolume from here.
    if (gameVolume != nullptr && engine::Prefs::GetInt(SettingAudioTracking, 0) == 0) gameVolume->Value(0.5f);
    if (TutorialHasRun()) checksong();
    if (gameState != nullptr)
        gameState->AddListener(engine::EventKey(this), [this](GameState s) { OnStateChange(s); });
    if (gameVolume != nullptr)
        gameVolume->AddListener(engine::EventKey(this), [this](float v) { ChangeVolume(v); });
    ApplyEffectsVolume();
}

void BackgroundMusic::OnDisable() {
    // The listeners are lambdas, so they are removed by the key made from this object, the same
    // one they were added with.
    if (gameState != nullptr) gameState->RemoveListener(engine::EventKey(this));
    if (gameVolume != nullptr) gameVolume->RemoveListener(engine::EventKey(this));
}

bool BackgroundMusic::TutorialHasRun() const {
    return engine::Prefs::GetInt("firsttime_tutorial", 0) != 0;
}

void BackgroundMusic::Update() {
    if (!fading || !audio) return;
    fadeElapsed += engine::Time::unscaledDeltaTime();
    // A fade from 0.5 to 0 over 1 second stands at 0.375 after 0.25 seconds. A length of 0 jumps
    // straight to the target. Unscaled time keeps fades running when game time is slowed or
    // stopped.
    const float t = fadeSeconds > 0 ? std::min(1.0f, fadeElapsed / fadeSeconds) : 1.0f;
    audio->volume(fadeFrom + (fadeTo - fadeFrom) * t);
    if (t < 1.0f) return;
    fading = false;
    // The follow-up is taken out and `fading` cleared before the call, because the follow-up may
    // itself start a new fade through checksong.
    if (auto then = std::exchange(afterFade, {})) then();
}

// A new fade starts from the current volume and replaces an unfinished one together with its
// follow-up. That is how returning to the menu in mid-fade can cancel the pending stop.
void BackgroundMusic::FadeTo(float volume, float seconds, std::function<void()> then) {
    fadeFrom = audio->volume();
    fadeTo = volume;
    fadeSeconds = seconds;
    fadeElapsed = 0;
    fading = true;
    afterFade = std::move(then);
}

void BackgroundMusic::ChangeVolume(float volume) {
    if (audio) FadeTo(volume, FadeSeconds);
    ApplyEffectsVolume();
}

void BackgroundMusic::ApplyEffectsVolume() {
    Ruvo_Audio* effects = Ruvo_Audio::Api();
    if (effects == nullptr || effects->fx.source == nullptr || gameVolume == nullptr) return;
    // Effects have their own volume, so the menu volume only decides whether they are silent or at
    // that level.
    effects->fx.source->volume(ToggleMute::Muted(gameVolume) ? 0.0f : effects->fx.volume);
}

void BackgroundMusic::OnStateChange(GameState state) {
    engine::Log::Debug("OnChangeState: " + std::string(EnumName(state)));
    if (!TutorialHasRun()) return;
    if (state == GameState::Menu) {
        checksong();
        return;
    }
    if (state == GameState::LoadSong || (state == GameState::Tutorial && audio->isPlaying())) {
        // The state is read again when the fade ends: if the player is back on the menu by then,
        // the music resumes instead of stopping.
        FadeTo(0.0f, FadeSeconds, [this] {
            if (gameState != nullptr && gameState->Value() == GameState::Menu)
                checksong();
            else
                audio->Stop();
        });
    }
}

// Picks the music in order of preference: the clip last played, then the selected song if it has a
// title, then the first catalog entry.
void BackgroundMusic::checksong() {
    if (lastSongPlayed != nullptr && lastSongPlayed->Value() != nullptr) {
        // Assigning only a different clip leaves a source that already plays this one undisturbed.
        if (audio->clip() != lastSongPlayed->Value()) audio->clip(lastSongPlayed->Value());
        lastSongName = lastSong != nullptr ? lastSong->Value().AudioFilePath() : std::string();
        PlayMusic();
    } else if (lastSong != nullptr && !lastSong->Value().title.empty()) {
        ReloadMusic(lastSong->Value());
    } else if (listSong != nullptr && listSong->Count() > 0) {
        ReloadMusic(*listSong->Item(0));
    }
}

void BackgroundMusic::PlayMusic() {
    if (!audio->clip()) return;
    const float volume = gameVolume != nullptr ? gameVolume->Value() : 0.5f;
    if (!audio->isPlaying()) {
        engine::Log::Info("Play " + lastSongName);
        audio->Play();
        FadeTo(volume, FadeSeconds);
        if (songPreviewId != nullptr && lastSong != nullptr) songPreviewId->Value(lastSong->Value().id);
    } else if (audio->volume() < 0.1f || (fading && fadeTo < volume)) {
        FadeTo(volume, FadeSeconds);
    }
}

// The clip is replaced only after the file was found and opened; on failure the source keeps what
// it had.
bool BackgroundMusic::LoadFile(const std::string& fileName) {
    const std::string path = Ruvo_Path::GetPersistent("files", fileName, false);
    // With an error code, a failing file check returns false instead of throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Stream(path);
    if (!clip) {
        engine::Log::Warning("Cannot load audio clip www");
        return false;
    }
    audio->clip(std::move(clip));
    return true;
}

void BackgroundMusic::ReloadMusic(const SongCardData& song) {
    const std::string name = song.AudioFilePath();
    // The same song with a clip in place is not loaded again, so it continues without a restart
    // and only the volume fades.
    if (name == lastSongName && audio->clip()) {
        // Back to the volume the player chose: a fixed full volume would ignore the sound switch.
        if (!audio->isPlaying()) audio->Play();
        FadeTo(gameVolume != nullptr ? gameVolume->Value() : 0.5f, 0.5f);
        return;
    }
    lastSongName = name;
    // Songs not yet downloaded have no music on this machine; the menu stays quiet for them.
    if (LoadFile(name)) PlayMusic();
}

void BackgroundMusic::PreviewAudio(int32_t index, std::function<void()> OnSuccess,
                                   std::function<void()> OnError) {
    const SongCardData* song = listSong != nullptr ? listSong->Item(index) : nullptr;
    if (song == nullptr) return;
    Ruvo_Analytics::LogEvent("preview_song", {"name", song->AudioFilePath()});
    // Loading comes before the name and preview id change, so a failed preview leaves both as they
    // were.
    if (!LoadFile(song->AudioFilePath())) {
        engine::Log::Info("error");
        if (OnError) OnError();
        return;
    }
    lastSongName = song->AudioFilePath();
    if (songPreviewId != nullptr) songPreviewId->Value(song->id);
    audio->Play();
    FadeTo(gameVolume != nullptr ? gameVolume->Value() : 0.5f, 0.3f);
    if (OnSuccess) OnSuccess();
}

void BackgroundMusic::StopPreview() {
    if (lastSong == nullptr || songPreviewId == nullptr) return;
    // Equal ids mean no other song is being previewed, so the music goes on untouched.
    if (songPreviewId->Value() == lastSong->Value().id) return;
    songPreviewId->Value(lastSong->Value().id);
    ReloadMusic(lastSong->Value());
}
