// A whole run without a window. Sections:
//   the music     the native back end on a music file, or the chart through the MIDI player
//   the frames    audio rendered by hand in step with the simulated clock, the scripted moments
//   the report    counts and the music-clock error
#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/HandDevice.h"
#include "app/PlayScene.h"
#include "app/RunStage.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "audio/Ruvo_Midi.h"
#include "audio/SP.h"
#include "audio/native/NativePlayer.h"
#include "audio/native/nativecpp.h"
#include "content/CryptoHelper.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/BallControl.h"
#include "gameplay/ChartTimeline.h"
#include "gameplay/ListNoteDataAsset.h"
#include "gameplay/PilarControl.h"
#include "gameplay/RunBot.h"

namespace {

template <class K> K* Named(const char* name) {
    return AssetRegistry::Get<K>(name);
}

bool WaitForNativeOpen() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!SP::isReadyToPlay() && !SP::isAudioError() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return SP::isReadyToPlay();
}

} // namespace

RunReport HeadlessRun::Play(const HeadlessRunOptions& options) {
    RunReport report;
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    HandDevice device;

    // The level.
    ListNoteDataAsset* timeline = ChartTimeline::Asset();
    if (!timeline) {
        report.error = "the level timeline is missing from the asset catalogue";
        return report;
    }
    if (options.speedUps) ListNoteDataAsset::listIncreasePercent = *options.speedUps;
    if (options.minTimeDistance && timeline->MinTimeDistance.mode == VariableMode::Asset &&
        timeline->MinTimeDistance.assetValue)
        timeline->MinTimeDistance.assetValue->Value(*options.minTimeDistance);
    timeline->Seed(options.seed);
    try {
        if (options.localSong)
            ChartTimeline::LoadLocal(*options.localSong, options.bpm, options.endless);
        else
            ChartTimeline::Load(options.chart, options.bpm, options.endless, options.flyingNotes);
    } catch (const std::exception& e) {
        report.error = std::string("the chart cannot be played: ") + e.what();
        return report;
    }
    report.platforms = ChartTimeline::MusicTimes(*timeline);
    report.ownSong = options.localSong.has_value();
    report.bpm = ValueOf(timeline->BeatPerMinutes);
    report.firstBeat = options.localSong ? options.localSong->BeatInfo()->firstBeat
                                         : (report.platforms.empty() ? 0.0f : report.platforms.front());

    // The music.
    const bool native = options.music.has_value();
    engine::GameObject* midiObject = nullptr;
    if (auto* impact = Named<IntAsset>(AudioWrapper::MUSIC_IMPACT_ASSET))
        impact->Value(native ? 0 : AudioWrapper::MIDI_OPTION);
    if (auto* useNative = Named<BoolAsset>(AudioWrapper::NATIVE_AUDIO_ASSET)) useNative->Value(native);
    engine::GameObject* musicObject = engine::GameObject::Create("Music");
    AudioWrapper* music = musicObject->AddComponent<AudioWrapper>();
    if (native) {
        SP::OpenAudio(*options.music, 1.0f, ValueOf(Named<BoolAsset>("song.preserve.pitch")));
        if (!WaitForNativeOpen()) {
            report.error = "the music file cannot be opened: " + *options.music;
            return report;
        }
    } else if (!options.silent) {
        midiObject = engine::GameObject::Create("Midi");
        auto* midi = midiObject->AddComponent<Ruvo_Midi>();
        Ruvo_Midi::AllowInit();
        if (!Ruvo_Midi::IsReady()) {
            report.error = "the MIDI player did not start (is the General MIDI bank installed?)";
            return report;
        }
        midi->Load(CryptoHelper::DeCryptContentFile(options.chart), options.bpm);
    }
    if (options.silent) {
        engine::GameObject::Destroy(musicObject);
        music = nullptr;
    }

    // The scene and its player.
    if (auto* revives = Named<IntAsset>("run.revive.max"); revives && options.maxRevives >= 0)
        revives->Value(options.maxRevives);
    if (auto* autoPlay = Named<BoolAsset>("run.autoplay")) autoPlay->Value(options.autoplay);
    engine::HeadlessInput touches;
    touches.SetScreen(1080, 1920, 400);
    engine::Input::SetSource(&touches);
    RunPlayer player;
    if (options.bot && options.steer) player.bot = &touches;
    // Auto-play steers with a perfect hand, so every platform is landed on, not only passed.
    player.perfectHand = options.autoplay;
    player.missAtPlatform = options.missAtPlatform;
    player.seed = options.seed;
    player.choices.takeRevive = options.takeRevive;
    RunStage stage(music, player);
    PlayScene& scene = stage.scene;
    RunDirector& director = stage.director;
    GameStateAsset* state = scene.state;
    BallControl* ball = scene.ball;
    int deaths = 0, revives = 0;
    std::optional<GameState> seen;
    std::vector<double> errors, errorsAfterEvent;
    float eventAt = -1;
    bool paused = false, restarted = false;

    engine::Engine::Step(); // the scene wakes
    // The swinging platforms follow the game clock; a run starts on a whole swing, so that however
    // long the loading took (its work runs on threads of its own), the same run gives the same
    // report.
    {
        const double speed = std::max(0.01, double(ValueOf(Named<FloatAsset>("pilar.moving.speed"))));
        const double swing = 2.0 / speed, step = engine::Time::simulatedStep();
        for (int wait = 0; wait < 60 * 60 && std::fmod(engine::Time::timeAsDouble(), swing) > step / 2;
             ++wait) {
            device.Advance(step, native);
            engine::Engine::Step();
        }
    }
    // A song loaded by the loading screen is on its pre-run screen already: the scene's parts take
    // it up. Alone, the run enters the loading and the pre-run state itself.
    if (const GameState s = state->Value(); s == GameState::Tutorial || s == GameState::FirstTime_Tutorial) {
        scene.TakeUpState();
    } else {
        state->Value(GameState::LoadSong);
        state->Value(GameState::Tutorial);
    }
    director.Tick();

    const double songSeconds = ValueOf(timeline->EndNoteTime) * (options.endless ? 12 : 1) + 30;
    // Without a frame limit the run may take a little over twice the song's time, at any frame rate.
    const double timeLimit = engine::Time::timeAsDouble() + songSeconds * 2.2 + 50;
    const int64_t limit = options.maxFrames > 0 ? options.maxFrames : INT64_MAX;
    int64_t frame = 0;
    for (; frame < limit && engine::Time::timeAsDouble() < timeLimit; ++frame) {
        const double dt = options.frameTime ? options.frameTime(frame) : 1.0 / 60.0;
        engine::Time::UseSimulatedClock(dt);
        device.Advance(dt, native);
        engine::Engine::Step();
        stage.Tick();

        const GameState s = state->Value();
        if (s != seen) {
            if (s == GameState::Die || s == GameState::OutOfPlatform)
                if (deaths++ == 0) report.firstMissedPlatform = ValueOf(ball->currentNote) + 1;
            if (s == GameState::Continue) {
                ++revives;
                eventAt = engine::Time::time();
            }
            seen = s;
        }
        if (s == GameState::End) {
            if (!options.replay || restarted) break;
            // The result screen's replay: the pre-run screen again, then a fresh start.
            restarted = true;
            state->Value(GameState::LoadSong);
            state->Value(GameState::Tutorial);
            director.Tick();
            director.After(0.5f, GameState::Start);
            eventAt = engine::Time::time() + 0.5f;
            seen = GameState::Tutorial;
            continue;
        }

        // The scripted moments.
        const int platform = ValueOf(ball->currentNote);
        if (s == GameState::Play && director.Idle()) {
            if (!paused && options.pauseAtPlatform >= 0 && platform >= options.pauseAtPlatform) {
                paused = true;
                state->Value(GameState::Hold_Tutorial);
                director.After(1.0f, GameState::Play);
                eventAt = engine::Time::time() + 1.0f;
            }
        }
        if (options.speedUps && eventAt < 0 && ball->source && ball->source->speed() > 1.01f)
            eventAt = engine::Time::time();

        // The music clock against what is heard, while the ball follows the music.
        const std::optional<double> error =
            s == GameState::Play && director.Idle() ? scene.MusicClockError(native) : std::nullopt;
        if (error) {
            errors.push_back(*error);
            if (eventAt >= 0 && engine::Time::time() >= eventAt && engine::Time::time() < eventAt + 3.0f)
                errorsAfterEvent.push_back(*error);
        }
        if (options.onFrame) options.onFrame(scene, frame);
    }

    report.score = ValueOf(Named<IntAsset>("run.score"));
    report.stars = ValueOf(ball->starCount);
    report.perfectHits = ValueOf(Named<IntAsset>("run.perfect.count"));
    report.normalHits = ValueOf(Named<IntAsset>("run.normal.count"));
    report.diamonds = ValueOf(ball->lastSongDiamondPlayed);
    report.musicNotes = ValueOf(Named<IntAsset>("run.music.notes"));
    report.musicNotesPlaced = scene.MusicNotesPlaced();
    report.deaths = deaths;
    report.revivesUsed = revives;
    report.rounds = ValueOf(ball->roundCount);
    report.frames = frame;
    report.completed = ball->songCompleted;
    report.lastPlatform = ValueOf(ball->currentNote);
    report.endNoteIndex = ValueOf(timeline->EndNoteIndex);
    for (int i = 0; i <= report.endNoteIndex && i < timeline->Count(); ++i)
        report.flyingNotes += timeline->Item(i).isFlyingNote ? 1 : 0;
    for (const auto& [id, count] : scene.SoundsPlayed())
        report.sounds[id] = count;
    report.musicClockError = ClockErrorStats::FromSeconds(errors);
    report.musicClockErrorAfterEvent = ClockErrorStats::FromSeconds(errorsAfterEvent);
    if (state->Value() != GameState::End)
        report.error = "the run did not reach its end within the frame limit";
    if (music) music->Stop();
    if (native) SP::Pause();
    // Nothing of this run lives on into the next: its scene, its player and its music player go.
    stage.TakeDown();
    if (music) engine::GameObject::Destroy(musicObject);
    engine::Engine::Step();
    engine::Input::SetSource(nullptr);
    // The synthesizer leaves while the device it renders into is still open.
    if (midiObject) {
        engine::GameObject::Destroy(midiObject);
        engine::Engine::Step();
    }
    return report;
}

std::function<double(int64_t)>
HeadlessRun::FrameTimes(double step, std::optional<std::pair<double, double>> jitterMs, uint32_t seed) {
    if (!jitterMs) return [step](int64_t) { return step; };
    auto draw = std::make_shared<std::mt19937>(seed);
    const double low = jitterMs->first / 1000, high = jitterMs->second / 1000;
    return [draw, low, high](int64_t) { return std::uniform_real_distribution<double>(low, high)(*draw); };
}
