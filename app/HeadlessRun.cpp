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

// Waits on the machine's steady clock, because the simulated clock is not advanced while the file
// opens. Returns false on an audio error as well as after ten seconds.
bool WaitForNativeOpen() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!SP::isReadyToPlay() && !SP::isAudioError() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return SP::isReadyToPlay();
}

// The level: the chart (or own song) built into the timeline, its facts in the report. An error
// text when it cannot be played.
std::string LoadLevel(const HeadlessRunOptions& options, ListNoteDataAsset& timeline, RunReport& report) {
    if (options.speedUps) ListNoteDataAsset::listIncreasePercent = *options.speedUps;
    if (options.minTimeDistance && timeline.MinTimeDistance.mode == VariableMode::Asset &&
        timeline.MinTimeDistance.assetValue)
        timeline.MinTimeDistance.assetValue->Value(*options.minTimeDistance);
    timeline.Seed(options.seed);
    try {
        if (options.localSong)
            ChartTimeline::LoadLocal(*options.localSong, options.bpm, options.endless);
        else
            ChartTimeline::Load(options.chart, options.bpm, options.endless, options.flyingNotes);
    } catch (const std::exception& e) {
        return std::string("the chart cannot be played: ") + e.what();
    }
    report.platforms = ChartTimeline::MusicTimes(timeline);
    report.ownSong = options.localSong.has_value();
    report.bpm = ValueOf(timeline.BeatPerMinutes);
    report.firstBeat = options.localSong ? options.localSong->BeatInfo()->firstBeat
                                         : (report.platforms.empty() ? 0.0f : report.platforms.front());
    return {};
}

// The music of a run: the native back end on a music file, or the chart through the MIDI
// player; a silent run has no music player.
struct RunMusic {
    bool native = false;
    engine::GameObject* musicObject = nullptr;
    AudioWrapper* music = nullptr;
    engine::GameObject* midiObject = nullptr;
};

// An error text when the music cannot start.
std::string StartMusic(const HeadlessRunOptions& options, RunMusic& out) {
    out.native = options.music.has_value();
    if (auto* impact = Named<IntAsset>(AudioWrapper::MUSIC_IMPACT_ASSET))
        impact->Value(out.native ? 0 : AudioWrapper::MIDI_OPTION);
    if (auto* useNative = Named<BoolAsset>(AudioWrapper::NATIVE_AUDIO_ASSET)) useNative->Value(out.native);
    out.musicObject = engine::GameObject::Create("Music");
    out.music = out.musicObject->AddComponent<AudioWrapper>();
    if (out.native) {
        SP::OpenAudio(*options.music, 1.0f, ValueOf(Named<BoolAsset>("song.preserve.pitch")));
        if (!WaitForNativeOpen()) return "the music file cannot be opened: " + *options.music;
    } else if (!options.silent) {
        out.midiObject = engine::GameObject::Create("Midi");
        auto* midi = out.midiObject->AddComponent<Ruvo_Midi>();
        Ruvo_Midi::AllowInit();
        if (!Ruvo_Midi::IsReady())
            return "the MIDI player did not start (is the General MIDI bank installed?)";
        midi->Load(CryptoHelper::DeCryptContentFile(options.chart), options.bpm);
    }
    if (options.silent) {
        engine::GameObject::Destroy(out.musicObject);
        out.music = nullptr;
    }
    return {};
}

// The run's rules and its player: the bot's finger on the headless touches, or nobody.
void PreparePlayer(const HeadlessRunOptions& options, engine::HeadlessInput& touches, RunPlayer& player) {
    if (auto* revives = Named<IntAsset>("run.revive.max"); revives && options.maxRevives >= 0)
        revives->Value(options.maxRevives);
    if (auto* autoPlay = Named<BoolAsset>("run.autoplay")) autoPlay->Value(options.autoplay);
    touches.SetScreen(1080, 1920, 400);
    engine::Input::SetSource(&touches);
    if (options.bot && options.steer) player.bot = &touches;
    // Auto-play steers with a perfect hand, so every platform is landed on, not only passed.
    player.perfectHand = options.autoplay;
    player.missAtPlatform = options.missAtPlatform;
    player.seed = options.seed;
    player.choices.takeRevive = options.takeRevive;
}

// The swinging platforms follow the game clock; a run starts on a whole swing, so that however
// long the loading took (its work runs on threads of its own), the same run gives the same
// report.
void WaitForWholeSwing(HandDevice& device, bool native) {
    const double speed = std::max(0.01, double(ValueOf(Named<FloatAsset>("pilar.moving.speed"))));
    const double swing = 2.0 / speed, step = engine::Time::simulatedStep();
    // The clock sums its steps, so a swing's start can fall a hair before the frame that reaches
    // it: count the distance to the nearest start, on either side.
    auto offSwing = [&] {
        const double into = std::fmod(engine::Time::timeAsDouble(), swing);
        return std::min(into, swing - into);
    };
    for (int wait = 0; wait < 60 * 60 && offSwing() > step / 2; ++wait) {
        device.Advance(step, native);
        engine::Engine::Step();
    }
}

// What the frames of a run saw: its deaths and revives, and the music clock's error (also in
// the three seconds after a scripted moment).
struct RunWatch {
    int deaths = 0, revives = 0;
    std::optional<GameState> seen;
    std::vector<double> errors, errorsAfterEvent;
    float eventAt = -1;
    bool paused = false, restarted = false;
    int64_t frames = 0;
};

// A change of state: deaths and revives counted.
void WatchState(GameState s, const BallControl& ball, RunWatch& watch, RunReport& report) {
    if (s == watch.seen) return;
    if (s == GameState::Die || s == GameState::OutOfPlatform)
        if (watch.deaths++ == 0) report.firstMissedPlatform = ValueOf(ball.currentNote) + 1;
    if (s == GameState::Continue) {
        ++watch.revives;
        watch.eventAt = engine::Time::time();
    }
    watch.seen = s;
}

// The scripted moments: a pause at a platform, and the first speed-up.
void PlayScriptedMoments(const HeadlessRunOptions& options, GameState s, RunStage& stage, RunWatch& watch) {
    const BallControl& ball = *stage.scene.ball;
    const int platform = ValueOf(ball.currentNote);
    if (s == GameState::Play && stage.director.Idle()) {
        if (!watch.paused && options.pauseAtPlatform >= 0 && platform >= options.pauseAtPlatform) {
            watch.paused = true;
            stage.scene.state->Value(GameState::Hold_Tutorial);
            stage.director.After(1.0f, GameState::Play);
            watch.eventAt = engine::Time::time() + 1.0f;
        }
    }
    if (options.speedUps && watch.eventAt < 0 && ball.source && ball.source->speed() > 1.01f)
        watch.eventAt = engine::Time::time();
}

// Frames until the run ends (after the result screen's replay, when asked for), the frame limit
// or the time limit.
void PlayFrames(const HeadlessRunOptions& options, RunStage& stage, HandDevice& device, bool native,
                double timeLimit, RunWatch& watch, RunReport& report) {
    PlayScene& scene = stage.scene;
    RunDirector& director = stage.director;
    GameStateAsset* state = scene.state;
    const int64_t limit = options.maxFrames > 0 ? options.maxFrames : INT64_MAX;
    int64_t& frame = watch.frames;
    for (; frame < limit && engine::Time::timeAsDouble() < timeLimit; ++frame) {
        const double dt = options.frameTime ? options.frameTime(frame) : 1.0 / 60.0;
        engine::Time::UseSimulatedClock(dt);
        device.Advance(dt, native);
        engine::Engine::Step();
        stage.Tick();

        const GameState s = state->Value();
        WatchState(s, *scene.ball, watch, report);
        if (s == GameState::End) {
            if (!options.replay || watch.restarted) break;
            // The result screen's replay: the pre-run screen again, then a fresh start.
            watch.restarted = true;
            state->Value(GameState::LoadSong);
            state->Value(GameState::Tutorial);
            director.Tick();
            director.After(0.5f, GameState::Start);
            watch.eventAt = engine::Time::time() + 0.5f;
            watch.seen = GameState::Tutorial;
            continue;
        }
        PlayScriptedMoments(options, s, stage, watch);

        // The music clock against what is heard, while the ball follows the music.
        const std::optional<double> error =
            s == GameState::Play && director.Idle() ? scene.MusicClockError(native) : std::nullopt;
        if (error) {
            watch.errors.push_back(*error);
            if (watch.eventAt >= 0 && engine::Time::time() >= watch.eventAt &&
                engine::Time::time() < watch.eventAt + 3.0f)
                watch.errorsAfterEvent.push_back(*error);
        }
        if (options.onFrame) options.onFrame(scene, frame);
    }
}

void FillReport(RunReport& report, PlayScene& scene, ListNoteDataAsset& timeline, const RunWatch& watch) {
    const BallControl* ball = scene.ball;
    report.score = ValueOf(Named<IntAsset>("run.score"));
    report.stars = ValueOf(ball->starCount);
    report.perfectHits = ValueOf(Named<IntAsset>("run.perfect.count"));
    report.normalHits = ValueOf(Named<IntAsset>("run.normal.count"));
    report.diamonds = ValueOf(ball->lastSongDiamondPlayed);
    report.musicNotes = ValueOf(Named<IntAsset>("run.music.notes"));
    report.musicNotesPlaced = scene.MusicNotesPlaced();
    report.deaths = watch.deaths;
    report.revivesUsed = watch.revives;
    report.rounds = ValueOf(ball->roundCount);
    report.frames = watch.frames;
    report.completed = ball->songCompleted;
    report.lastPlatform = ValueOf(ball->currentNote);
    report.endNoteIndex = ValueOf(timeline.EndNoteIndex);
    for (int i = 0; i <= report.endNoteIndex && i < timeline.Count(); ++i)
        report.flyingNotes += timeline.Item(i).isFlyingNote ? 1 : 0;
    for (const auto& [id, count] : scene.SoundsPlayed())
        report.sounds[id] = count;
    report.musicClockError = ClockErrorStats::FromSeconds(watch.errors);
    report.musicClockErrorAfterEvent = ClockErrorStats::FromSeconds(watch.errorsAfterEvent);
    if (scene.state->Value() != GameState::End)
        report.error = "the run did not reach its end within the frame limit";
}

// Nothing of this run lives on into the next: its scene, its player and its music player go.
void TakeDown(RunStage& stage, const RunMusic& music) {
    if (music.music) music.music->Stop();
    if (music.native) SP::Pause();
    stage.TakeDown();
    if (music.music) engine::GameObject::Destroy(music.musicObject);
    engine::Engine::Step();
    engine::Input::SetSource(nullptr);
    // The synthesizer leaves while the device it renders into is still open.
    if (music.midiObject) {
        engine::GameObject::Destroy(music.midiObject);
        engine::Engine::Step();
    }
}

} // namespace

RunReport HeadlessRun::Play(const HeadlessRunOptions& options) {
    RunReport report;
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    HandDevice device;
    ListNoteDataAsset* timeline = ChartTimeline::Asset();
    if (!timeline) {
        report.error = "the level timeline is missing from the asset catalogue";
        return report;
    }
    report.error = LoadLevel(options, *timeline, report);
    if (!report.error.empty()) return report;
    RunMusic music;
    report.error = StartMusic(options, music);
    if (!report.error.empty()) return report;

    // The scene and its player.
    engine::HeadlessInput touches;
    RunPlayer player;
    PreparePlayer(options, touches, player);
    RunStage stage(music.music, player);
    PlayScene& scene = stage.scene;
    engine::Engine::Step(); // the scene wakes
    WaitForWholeSwing(device, music.native);
    // A song loaded by the loading screen is on its pre-run screen already: the scene's parts take
    // it up. Alone, the run enters the loading and the pre-run state itself.
    if (const GameState s = scene.state->Value();
        s == GameState::Tutorial || s == GameState::FirstTime_Tutorial) {
        scene.TakeUpState();
    } else {
        scene.state->Value(GameState::LoadSong);
        scene.state->Value(GameState::Tutorial);
    }
    stage.director.Tick();

    const double songSeconds = ValueOf(timeline->EndNoteTime) * (options.endless ? 12 : 1) + 30;
    // Without a frame limit the run may take a little over twice the song's time, at any frame rate.
    const double timeLimit = engine::Time::timeAsDouble() + songSeconds * 2.2 + 50;
    RunWatch watch;
    PlayFrames(options, stage, device, music.native, timeLimit, watch, report);
    FillReport(report, scene, *timeline, watch);
    TakeDown(stage, music);
    return report;
}

std::function<double(int64_t)>
HeadlessRun::FrameTimes(double step, std::optional<std::pair<double, double>> jitterMs, uint32_t seed) {
    if (!jitterMs) return [step](int64_t) { return step; };
    auto draw = std::make_shared<std::mt19937>(seed);
    const double low = jitterMs->first / 1000, high = jitterMs->second / 1000;
    return [draw, low, high](int64_t) { return std::uniform_real_distribution<double>(low, high)(*draw); };
}
