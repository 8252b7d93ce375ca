#pragma once
// Plays one clip at a time (play, pause, resume, stop, seek, volume, pitch, loop) and any number
// of one-shots on top of each other. Lives on the main thread; owns one voice of the mixer.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioClip;

class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::shared_ptr<const AudioClip>& clip() const { return currentClip; }
    // Changing the clip stops what plays.
    void clip(std::shared_ptr<const AudioClip> value);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // True while the clip sounds (not paused, not finished).
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void time(float seconds);

    float volume() const { return settings.volume; }
    void volume(float value);
    // Playback rate; changes the pitch with the speed.
    float pitch() const { return settings.pitch; }
    void pitch(float value);
    bool loop() const { return settings.loop; }
    void loop(bool value);

    // The clip once, on its own voice, mixed over whatever this source and others play.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);
    // The same, starting exactly at output frame `deviceFrame` (AudioDevice::DeliveredFrames'
    // count, heard when HeardFrame reaches it); a frame already mixed starts it at once.
    void PlayOneShotAt(std::shared_ptr<const AudioClip> oneShot, double deviceFrame, float volumeScale = 1.f);

private:
    // The last play, pause, stop or seek holds until the mixer has applied it.
    bool Pending() const { return AudioMixer::Instance().AppliedSequence() < lastSequence; }

    int voice = -1;
    std::shared_ptr<const AudioClip> currentClip;
    AudioMixer::VoiceSettings settings;
    bool started = false; // Play was called since the last Stop or clip change
    bool paused = false;
    bool shadowPlaying = false;
    double shadowFrame = 0;
    uint64_t lastSequence = 0;
};

} // namespace engine
