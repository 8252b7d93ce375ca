/*
 * Plays clips through two groups, effects and music, reached by static calls that forward to the
 * one registered component. Awake registers that component and gives each group a source, so the
 * static playing calls only log a warning until it has run. Lookups by id go through a map that a
 * group builds from its list on first use.
 */
#include "audio/Ruvo_Audio.h"

#include <random>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace {
// The class-wide state; a runtime reset starts it afresh.
struct Ruvo_AudioState {
    Ruvo_Audio* _api = nullptr;
};
Ruvo_AudioState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

Ruvo_Audio* Ruvo_Audio::Api() {
    return state._api;
}

Ruvo_Audio::Ruvo_Audio() = default;
Ruvo_Audio::~Ruvo_Audio() = default;

namespace {

constexpr const char* kNotInited = "Ruvo_Audio not yet inited!";

std::string GroupMessage(const std::string& group, const std::string& text) {
    return "AudioGroup ~ " + group + " " + text;
}

} // namespace

bool Ruvo_Audio::AudioGroup::PlayClip(const Clip& clip, double deviceFrame) {
    if (!source) {
        engine::Log::Warning(GroupMessage(id, ".PlayClip() > error - AudioSource is null!"));
        return false;
    }
    if (!clip) {
        engine::Log::Warning(GroupMessage(id, ".PlayClip() > error - clip is null!"));
        return false;
    }
    // The looping branch reuses the source's single clip slot, so the old clip is stopped before
    // the new one goes in; it starts at once, whatever deviceFrame says.
    if (loop) {
        source->Stop();
        source->clip(clip);
        source->loop(true);
        source->Play();
    } else {
        source->PlayOneShotAt(clip, deviceFrame);
    }
    return true;
}

void Ruvo_Audio::AudioGroup::InitMap() {
    // The map is built once: entries added to the list after the first lookup are not found by id,
    // though PlayRandom still sees them.
    if (mapInited) return;
    mapInited = true;
    for (const Audio& audio : list) {
        // The first clip of an id wins; a later duplicate is reported and skipped.
        if (!map.emplace(audio.id, audio.clip).second)
            engine::Log::Warning(
                GroupMessage(id, ".InitMap() > error - duplicated Audio id <" + audio.id + ">"));
    }
}

Ruvo_Audio::Clip Ruvo_Audio::AudioGroup::GetClip(const std::string& clipId, bool dontWarnIfNotFound) {
    InitMap();
    if (auto found = map.find(clipId); found != map.end()) return found->second;
    if (!dontWarnIfNotFound)
        engine::Log::Warning(GroupMessage(id, ".Play() > error - Audio id <" + clipId + "> not found!"));
    return nullptr;
}

bool Ruvo_Audio::AudioGroup::Play(const std::string& clipId, double deviceFrame) {
    const Clip clip = GetClip(clipId, true);
    return clip && PlayClip(clip, deviceFrame);
}

bool Ruvo_Audio::AudioGroup::TryPlay(const std::string& clipId) {
    const Clip clip = GetClip(clipId, false);
    return clip && PlayClip(clip);
}

void Ruvo_Audio::AudioGroup::PlayRandom() {
    if (list.empty()) return;
    std::random_device random;
    const int draw = std::uniform_int_distribution<int>(0, 9999)(random);
    // The remainder maps the draw onto the list: a draw of 7 over 3 clips gives index 1. The empty
    // check above also keeps this from dividing by zero.
    PlayClip(list[static_cast<size_t>(draw) % list.size()].clip);
}

void Ruvo_Audio::Awake() {
    // The first instance wins; a later one removes itself before it makes any source.
    if (state._api && state._api != this) {
        engine::Component::Destroy(this);
        return;
    }
    state._api = this;
    if (!fx.source) {
        ownFxSource = std::make_unique<engine::AudioSource>();
        fx.source = ownFxSource.get();
    }
    if (!music.source) {
        ownMusicSource = std::make_unique<engine::AudioSource>();
        music.source = ownMusicSource.get();
    }
    // Both sources exist by now, so neither needs a null check here.
    for (AudioGroup* group : {&fx, &music}) {
        group->source->volume(group->volume);
    }
}

void Ruvo_Audio::Start() {
    if (state._api == this) music.PlayRandom();
}

void Ruvo_Audio::OnDestroy() {
    // A rejected duplicate must not unregister the live instance when it goes.
    if (state._api == this) state._api = nullptr;
}

void Ruvo_Audio::PlayFX(const Clip& clip) {
    if (!state._api) {
        engine::Log::Warning(kNotInited);
        return;
    }
    state._api->fx.PlayClip(clip);
}

void Ruvo_Audio::PlayMusic(const Clip& clip) {
    if (!state._api) {
        engine::Log::Warning(kNotInited);
        return;
    }
    state._api->music.PlayClip(clip);
}

void Ruvo_Audio::StopMusic() {
    if (!state._api) {
        engine::Log::Warning(kNotInited);
        return;
    }
    if (state._api->music.source) state._api->music.source->Stop();
}

void Ruvo_Audio::Play(const std::string& id) {
    if (!state._api) {
        engine::Log::Warning(kNotInited);
        return;
    }
    // Effects are searched first, so an id present in both groups plays as an effect. An entry
    // whose clip is null counts as not found.
    for (AudioGroup* group : {&state._api->fx, &state._api->music}) {
        if (const Clip clip = group->GetClip(id, false)) {
            group->PlayClip(clip);
            return;
        }
    }
    engine::Log::Warning("No FX or Music with id <" + id + "> ");
}
