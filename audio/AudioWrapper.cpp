/*
 * Forwards each playback call to one of three back ends, chosen afresh by Active() on every call,
 * so a changed option counts from the next call on. Awake must run first: it claims the shared
 * instance, fills in the option assets and makes an engine source if none was wired. Speed,
 * preservePitch and CacheSeek look at the native switch instead of Active(). A back end that is
 * absent makes commands do nothing and queries return a neutral value.
 */
#include "audio/AudioWrapper.h"

#include <algorithm>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "audio/Ruvo_Midi.h"
#include "audio/SP.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"

namespace {
// The class-wide state; a runtime reset starts it afresh.
struct AudioWrapperState {
    AudioWrapper* instance = nullptr;
};
AudioWrapperState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

// Null until a player has woken, and again after that player is destroyed or the runtime resets.
AudioWrapper* AudioWrapper::Instance() {
    return state.instance;
}

// Constructor and destructor are defined here because ownSource needs the complete
// engine::AudioSource, which the header only declares.
AudioWrapper::AudioWrapper() = default;
AudioWrapper::~AudioWrapper() = default;

// A missing asset counts as switched off.
bool AudioWrapper::useNativeAudio() const {
    return _useNativeAudio && _useNativeAudio->Value();
}

bool AudioWrapper::MidiChosen() const {
    return musicImpactOption && musicImpactOption->Value() == MIDI_OPTION;
}

// MIDI is tested first, so option 4 wins even with the native switch on.
AudioWrapper::Backend AudioWrapper::Active() const {
    if (MidiChosen()) return Backend::Midi;
    return useNativeAudio() ? Backend::Native : Backend::Engine;
}

void AudioWrapper::Awake() {
    // A second player removes itself and returns before touching anything shared, so the first one
    // stays the instance.
    if (state.instance && state.instance != this) {
        engine::Component::Destroy(this);
        return;
    }
    state.instance = this;
    // Assets wired by the scene take precedence over the catalogue's.
    if (!musicImpactOption) musicImpactOption = AssetRegistry::Get<IntAsset>(MUSIC_IMPACT_ASSET);
    if (!_useNativeAudio) _useNativeAudio = AssetRegistry::Get<BoolAsset>(NATIVE_AUDIO_ASSET);
    // The player lives in the start-up scene and must outlive every scene load.
    engine::GameObject* keep = gameObject().parent() ? gameObject().parent() : &gameObject();
    engine::GameObject::DontDestroyOnLoad(keep);
    // ownSource owns only a source made here; one wired by the scene is merely pointed to.
    if (!mp3Source) {
        ownSource = std::make_unique<engine::AudioSource>();
        mp3Source = ownSource.get();
    }
    // Has to follow the asset lookup above, because useNativeAudio() answers false while
    // _useNativeAudio is null.
    if (useNativeAudio()) SP::Init(verboseLog);
}

// The check keeps a duplicate that destroyed itself in Awake from clearing the first player's
// registration.
void AudioWrapper::OnDestroy() {
    if (state.instance == this) state.instance = nullptr;
}

void AudioWrapper::OnApplicationPause(bool paused) {
    if (useNativeAudio()) SP::OnApplicationPause(paused);
}

namespace {
// May be null, so callers check the result before using it.
Ruvo_Midi* Midi() {
    return Ruvo_Midi::Api();
}
} // namespace

bool AudioWrapper::IsPlaying() {
    switch (Active()) {
    case Backend::Midi:
        return Midi() && Midi()->IsPlaying();
    case Backend::Native:
        return SP::isPlaying();
    case Backend::Engine:
        return mp3Source && mp3Source->isPlaying();
    }
    // The switch covers every Backend value; this return only serves a value outside the enum.
    return false;
}

void AudioWrapper::Play() {
    switch (Active()) {
    case Backend::Midi:
        if (Midi()) Midi()->Play();
        break;
    case Backend::Native:
        SP::Play();
        break;
    case Backend::Engine:
        if (mp3Source) mp3Source->Play();
        break;
    }
}

void AudioWrapper::Stop() {
    switch (Active()) {
    case Backend::Midi:
        if (Midi()) Midi()->Stop();
        break;
    case Backend::Native:
        break; // the library keeps its file; gameplay pauses or seeks instead
    case Backend::Engine:
        if (mp3Source) mp3Source->Stop();
        break;
    }
}

void AudioWrapper::Pause() {
    switch (Active()) {
    case Backend::Midi:
        if (Midi()) Midi()->Pause();
        break;
    case Backend::Native:
        SP::Pause();
        break;
    case Backend::Engine:
        if (mp3Source) mp3Source->Pause();
        break;
    }
}

void AudioWrapper::UnPause() {
    switch (Active()) {
    case Backend::Midi:
        if (Midi()) Midi()->UnPause();
        break;
    case Backend::Native:
        // Resuming on the native side is SetPlayPause(true), not the SP::Play() that Play() uses.
        SP::SetPlayPause(true);
        break;
    case Backend::Engine:
        if (mp3Source) mp3Source->UnPause();
        break;
    }
}

// Without a player the position reads 0, the same as the start of a song.
float AudioWrapper::time() {
    switch (Active()) {
    case Backend::Midi:
        return Midi() ? Midi()->time() : 0.0f;
    case Backend::Native:
        return SP::playingPosition();
    case Backend::Engine:
        return mp3Source ? mp3Source->time() : 0.0f;
    }
    return 0;
}

void AudioWrapper::time(float seconds) {
    switch (Active()) {
    case Backend::Midi:
        if (Midi()) Midi()->time(seconds);
        break;
    case Backend::Native:
        SP::playingPosition(seconds);
        break;
    case Backend::Engine:
        if (mp3Source) mp3Source->time(seconds);
        break;
    }
}

// Differs from time() only on the native back end.
float AudioWrapper::nativeTime() {
    switch (Active()) {
    case Backend::Midi:
        return Midi() ? Midi()->time() : 0.0f;
    case Backend::Native:
        return SP::nativePlayingPosition();
    case Backend::Engine:
        return mp3Source ? mp3Source->time() : 0.0f;
    }
    return 0;
}

float AudioWrapper::volume() {
    switch (Active()) {
    case Backend::Midi:
        return Midi() ? Midi()->volume() : 0.0f;
    case Backend::Native:
        return SP::volume();
    case Backend::Engine:
        return mp3Source ? mp3Source->volume() : 0.0f;
    }
    return 0;
}

// The value is passed on as given, with no clamping here.
void AudioWrapper::volume(float value) {
    switch (Active()) {
    case Backend::Midi:
        if (Midi()) Midi()->volume(value);
        break;
    case Backend::Native:
        SP::volume(value);
        break;
    case Backend::Engine:
        if (mp3Source) mp3Source->volume(value);
        break;
    }
}

// Does not ask the MIDI player: with option 4 the answer still comes from SP or the engine source,
// and is 1 when there is no source.
float AudioWrapper::speed() {
    if (useNativeAudio()) return SP::playingSpeed();
    return mp3Source ? mp3Source->pitch() : 1.0f;
}

// SP or the engine source gets the value unchanged, while the MIDI player gets it held to 1..4: a
// value of 0.5 plays the notes at 1, and 5 plays them at 4.
void AudioWrapper::speed(float value) {
    if (useNativeAudio())
        SP::playingSpeed(value);
    else if (mp3Source)
        mp3Source->pitch(value); // the engine source changes the pitch with the speed
    // The synthesised chart is what is heard when the MIDI player plays: it must speed up too,
    // or the ball runs ahead of the notes from the first speed-up on.
    if (MidiChosen() && Midi()) Midi()->speed(std::clamp(value, 1.0f, 4.0f));
}

bool AudioWrapper::preservePitch() {
    return useNativeAudio() ? SP::preservePitch() : true;
}

// Without the native switch the value is dropped.
void AudioWrapper::preservePitch(bool value) {
    if (useNativeAudio()) SP::preservePitch(value);
}

// Goes by the switch alone, so unlike time(seconds) it reaches SP even when MIDI is chosen, and
// does nothing when the switch is off.
void AudioWrapper::CacheSeek(float seconds) {
    if (useNativeAudio()) SP::playingPosition(seconds);
}
