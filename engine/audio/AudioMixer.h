#pragma once
// The mixer behind the audio device: pre-allocated voices that play clips, generators that
// render into the mix (a synthesizer, the music library), the master volume with a limiter that
// keeps the mix from clipping, the output spectrum and the device clock. The main thread talks to it only
// through a lock-free command queue and reads back atomics; the audio callback never locks and never
// allocates.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBlock.h"
#include "engine/audio/SpscQueue.h"

namespace engine {

class AudioClip;

class AudioMixer {
public:
    static constexpr int kVoices = 64;
    static constexpr int kGenerators = 8;
    static constexpr int kSpectrumSize = 2048;
    // The master bus's limiter: the highest sample value it lets out, and how fast its gain
    // comes back after a peak.
    static constexpr float kLimiterCeiling = 0.98f;
    static constexpr float kLimiterReleaseSeconds = 0.08f;
    // Longest stretch mixed in one pass; longer requests are mixed in several passes.
    static constexpr int kMaxPassFrames = 1024;

    struct VoiceSettings {
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
    };

    static AudioMixer& Instance();

    // ---- main thread ----
    // A voice for an audio source to keep; -1 when all are taken.
    int AcquireVoice();
    void ReleaseVoice(int voice);
    // Each command returns its sequence number; AppliedSequence() tells when the mix has it.
    // The clip sounds from output frame `soundsFrom` (DeliveredFrames' count; one already mixed
    // means at once).
    uint64_t Play(int voice, std::shared_ptr<const AudioClip> clip, double startFrame, VoiceSettings settings,
                  uint64_t soundsFrom = 0);
    uint64_t Stop(int voice);
    uint64_t SetPaused(int voice, bool paused);
    uint64_t SetSettings(int voice, VoiceSettings settings);
    uint64_t SetPosition(int voice, double frame);
    // Plays a clip once on a free voice on top of everything else, from output frame `soundsFrom`
    // on (as Play). False when every voice sounds.
    bool PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                     uint64_t soundsFrom = 0);
    int AddGenerator(AudioGenerator generator);
    void RemoveGenerator(int id);
    uint64_t AppliedSequence() const { return applied.load(std::memory_order_acquire); }
    // What the mix last published for a voice.
    bool VoicePlaying(int voice) const;
    double VoicePosition(int voice) const;
    void SetMasterVolume(float volume) { masterVolume.store(volume, std::memory_order_relaxed); }
    float MasterVolume() const { return masterVolume.load(std::memory_order_relaxed); }
    // The newest kSpectrumSize samples of output channel 0, oldest first.
    void CopyRecentOutput(float* out) const;
    // When no callback runs concurrently (no device, or a manual one), commands apply at once.
    void SetDirect(bool direct) { directMode = direct; }
    // Back to silence: every voice stopped, generators removed, nothing pending.
    void Clear();

    // ---- audio callback (or the manual renderer) ----
    void Mix(float* out, int frames, int channels, int sampleRate);
    uint64_t DeliveredFrames() const { return delivered.load(std::memory_order_acquire); }

private:
    enum class CommandType { Play, Stop, Pause, Resume, Settings, Position, AddGenerator, RemoveGenerator };
    struct Command {
        CommandType type = CommandType::Stop;
        int index = 0;
        const AudioClip* clip = nullptr;
        AudioGenerator* generator = nullptr;
        double position = 0;
        VoiceSettings settings;
        uint64_t soundsFrom = 0;
        uint64_t sequence = 0;
    };
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0;
        VoiceSettings settings;
        uint64_t soundsFrom = 0; // the output frame it starts at
        bool active = false;
        bool paused = false;
    };
    struct Published {
        std::atomic<double> position{0};
        std::atomic<bool> playing{false};
    };
    struct Retired {
        uint64_t sequence;
        std::shared_ptr<const void> object;
    };

    static Command MakeCommand(CommandType type, int index);
    uint64_t Send(Command command);
    void Apply(const Command& command);
    void Retire(std::shared_ptr<const void> object, uint64_t sequence);
    void SweepRetired();
    void MixVoice(Voice& voice, float* out, int frames, int channels, int sampleRate);
    void Limit(float* out, int frames, int channels, int sampleRate);

    // Main-thread bookkeeping.
    enum class Owner { Free, Source, OneShot };
    std::array<Owner, kVoices> owners{};
    std::array<uint64_t, kVoices> oneShotSequence{};
    std::array<std::shared_ptr<const AudioClip>, kVoices> retained;
    std::array<std::unique_ptr<AudioGenerator>, kGenerators> generatorsOwned;
    std::vector<Retired> retired;
    uint64_t nextSequence = 1;
    bool directMode = true;

    // Shared between the two sides.
    SpscQueue<Command, 4096> commands;
    std::array<Published, kVoices> published;
    std::atomic<uint64_t> applied{0};
    std::atomic<float> masterVolume{1.f};
    std::array<std::atomic<float>, kSpectrumSize> recent{};
    std::atomic<uint32_t> recentWrite{0};
    std::atomic<uint64_t> delivered{0};

    // Callback side.
    std::array<Voice, kVoices> voices{};
    std::array<AudioGenerator*, kGenerators> generators{};
    std::array<float, kMaxPassFrames * 8> scratch{};
    float limiterGain = 1.f;
};

} // namespace engine
