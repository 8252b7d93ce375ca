/*
 * Turns the calls on one source into mixer commands and answers questions about its state.
 * Commands may take effect only at the next mix, so the source keeps shadow values and the number
 * of its last command; isPlaying and time use the shadows until that number is applied, then read
 * what the mixer published.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioSource::AudioSource() : voice(AudioMixer::Instance().AcquireVoice()) {}

AudioSource::~AudioSource() {
    // One-shots sit on voices of their own and play on after the source is gone.
    AudioMixer::Instance().ReleaseVoice(voice);
}

void AudioSource::clip(std::shared_ptr<const AudioClip> value) {
    if (value == currentClip) return;
    Stop();
    currentClip = std::move(value);
}

void AudioSource::Play() {
    if (!currentClip) return;
    // A stopped source starts where time() put it; a started one starts over.
    double from = started ? 0.0 : shadowFrame;
    lastSequence = AudioMixer::Instance().Play(voice, currentClip, from, settings);
    started = true;
    paused = false;
    shadowPlaying = true;
    shadowFrame = from;
}

void AudioSource::Pause() {
    if (!started || paused) return;
    // Must come before the paused flag and the new command, since either makes time() return the
    // shadow instead of the live position.
    shadowFrame = time() * static_cast<double>(currentClip->frequency());
    lastSequence = AudioMixer::Instance().SetPaused(voice, true);
    paused = true;
    shadowPlaying = false;
}

void AudioSource::UnPause() {
    if (!started || !paused) return;
    lastSequence = AudioMixer::Instance().SetPaused(voice, false);
    paused = false;
    shadowPlaying = true;
}

void AudioSource::Stop() {
    if (voice < 0) return;
    lastSequence = AudioMixer::Instance().Stop(voice);
    started = false;
    paused = false;
    shadowPlaying = false;
    shadowFrame = 0;
}

bool AudioSource::isPlaying() const {
    if (!started || paused) return false;
    return Pending() ? shadowPlaying : AudioMixer::Instance().VoicePlaying(voice);
}

float AudioSource::time() const {
    if (!currentClip || currentClip->frequency() <= 0) return 0.f;
    double frame = shadowFrame;
    if (started && !paused && !Pending())
        frame = std::min<double>(AudioMixer::Instance().VoicePosition(voice), currentClip->samples());
    return static_cast<float>(frame / currentClip->frequency());
}

void AudioSource::time(float seconds) {
    if (!currentClip) return;
    double frame = std::clamp<double>(seconds, 0.0, currentClip->length()) * currentClip->frequency();
    shadowFrame = frame;
    if (started) lastSequence = AudioMixer::Instance().SetPosition(voice, frame);
}

void AudioSource::volume(float value) {
    settings.volume = std::clamp(value, 0.f, 1.f);
    // The number is not kept: settings alter neither the playing state nor the position, so
    // readings need not wait for them.
    AudioMixer::Instance().SetSettings(voice, settings);
}

void AudioSource::pitch(float value) {
    // At 0 the mixer's step is 0 and the voice stays on its frame.
    settings.pitch = std::max(0.f, value);
    AudioMixer::Instance().SetSettings(voice, settings);
}

void AudioSource::loop(bool value) {
    settings.loop = value;
    AudioMixer::Instance().SetSettings(voice, settings);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    // The one-shot takes volume and pitch as they are now; later changes to the source do not
    // reach it.
    AudioMixer::Instance().PlayOneShot(std::move(oneShot), settings.volume * volumeScale, settings.pitch);
}

void AudioSource::PlayOneShotAt(std::shared_ptr<const AudioClip> oneShot, double deviceFrame,
                                float volumeScale) {
    // Rounds to the nearest whole frame; zero or less becomes 0, which means at once.
    const uint64_t frame = deviceFrame > 0 ? static_cast<uint64_t>(std::llround(deviceFrame)) : 0;
    AudioMixer::Instance().PlayOneShot(std::move(oneShot), settings.volume * volumeScale, settings.pitch,
                                       frame);
}

} // namespace engine
