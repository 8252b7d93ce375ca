/*
 * Sums playing clips and generator output into one limited block of samples. Calls on the main
 * thread turn into numbered commands, which Mix takes from the queue before it fills a block, or
 * which Send applies itself in direct mode. Mix then adds voices and generators pass by pass, runs
 * the limiter over the whole result and publishes positions, recent samples and the frame count
 * through atomics. The callback side holds raw pointers, so the main thread owns the clips and
 * generators and keeps a replaced one until the applied number reaches the command that replaced
 * it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"

namespace engine {

AudioMixer& AudioMixer::Instance() {
    static AudioMixer mixer;
    return mixer;
}

// ---- main thread -------------------------------------------------------------------------

AudioMixer::Command AudioMixer::MakeCommand(CommandType type, int index) {
    Command command;
    command.type = type;
    command.index = index;
    return command;
}

int AudioMixer::AcquireVoice() {
    SweepRetired();
    for (int i = 0; i < kVoices; ++i) {
        if (owners[i] == Owner::Free) {
            owners[i] = Owner::Source;
            return i;
        }
    }
    Log::Warning("Audio: every voice is in use");
    return -1;
}

void AudioMixer::ReleaseVoice(int voice) {
    if (voice < 0 || voice >= kVoices) return;
    // The Stop goes into the queue before the voice is marked free, so a new owner's Play comes
    // after it and is not cut off.
    Stop(voice);
    owners[voice] = Owner::Free;
}

uint64_t AudioMixer::Send(Command command) {
    // Numbers start at 1 and rise by one per command, which leaves 0 for calls that were refused
    // and so sent nothing.
    command.sequence = nextSequence++;
    if (directMode) {
        Apply(command);
        applied.store(command.sequence, std::memory_order_release);
    } else if (!commands.Push(command)) {
        // Only a stalled device lets the queue fill up; losing a command beats blocking the frame.
        Log::Warning("Audio: command queue full, a command was dropped");
    }
    SweepRetired();
    return command.sequence;
}

void AudioMixer::Retire(std::shared_ptr<const void> object, uint64_t sequence) {
    if (object) retired.push_back({sequence, std::move(object)});
}

void AudioMixer::SweepRetired() {
    uint64_t done = AppliedSequence();
    // An object retired with number 12 goes once the applied number is 12 or more. Erasing here
    // keeps its destruction on the main thread instead of in the callback.
    std::erase_if(retired, [done](const Retired& r) { return r.sequence <= done; });
}

uint64_t AudioMixer::Play(int voice, std::shared_ptr<const AudioClip> clip, double startFrame,
                          VoiceSettings settings, uint64_t soundsFrom) {
    if (voice < 0 || voice >= kVoices || !clip) return 0;
    Command command = MakeCommand(CommandType::Play, voice);
    command.clip = clip.get();
    command.position = startFrame;
    command.settings = settings;
    command.soundsFrom = soundsFrom;
    // The mixer takes its share of the clip before the command is sent, because the command
    // carries only a raw pointer. The displaced share is held in a local until the command has its
    // number.
    std::shared_ptr<const AudioClip> previous = std::exchange(retained[voice], std::move(clip));
    uint64_t sequence = Send(command);
    // The callback may still read the old clip until it has taken this command.
    Retire(std::move(previous), sequence);
    return sequence;
}

uint64_t AudioMixer::Stop(int voice) {
    if (voice < 0 || voice >= kVoices) return 0;
    uint64_t sequence = Send(MakeCommand(CommandType::Stop, voice));
    Retire(std::exchange(retained[voice], nullptr), sequence);
    return sequence;
}

uint64_t AudioMixer::SetPaused(int voice, bool paused) {
    if (voice < 0 || voice >= kVoices) return 0;
    return Send(MakeCommand(paused ? CommandType::Pause : CommandType::Resume, voice));
}

uint64_t AudioMixer::SetSettings(int voice, VoiceSettings settings) {
    if (voice < 0 || voice >= kVoices) return 0;
    Command command = MakeCommand(CommandType::Settings, voice);
    command.settings = settings;
    return Send(command);
}

uint64_t AudioMixer::SetPosition(int voice, double frame) {
    if (voice < 0 || voice >= kVoices) return 0;
    Command command = MakeCommand(CommandType::Position, voice);
    command.position = frame;
    return Send(command);
}

bool AudioMixer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                             uint64_t soundsFrom) {
    if (!clip) return false;
    SweepRetired();
    uint64_t done = AppliedSequence();
    for (int i = 0; i < kVoices; ++i) {
        // The playing flag stays false until the callback has taken the Play, so the flag alone
        // would make a one-shot that was just queued look finished. With number 20 queued and 19
        // applied, the voice still counts as busy.
        bool finished = owners[i] == Owner::OneShot && oneShotSequence[i] <= done && !VoicePlaying(i);
        if (owners[i] == Owner::Free || finished) {
            owners[i] = Owner::OneShot;
            oneShotSequence[i] = Play(i, std::move(clip), 0, {volume, pitch, false}, soundsFrom);
            return true;
        }
    }
    Log::Warning("Audio: every voice is in use, a one-shot was skipped");
    return false;
}

int AudioMixer::AddGenerator(AudioGenerator generator) {
    if (!generator) return -1;
    for (int i = 0; i < kGenerators; ++i) {
        if (generatorsOwned[i]) continue;
        // The generator lives on the heap, so the raw pointer in the command stays valid when
        // ownership moves from this slot to the retired list.
        generatorsOwned[i] = std::make_unique<AudioGenerator>(std::move(generator));
        Command command = MakeCommand(CommandType::AddGenerator, i);
        command.generator = generatorsOwned[i].get();
        Send(command);
        return i;
    }
    Log::Warning("Audio: no free generator slot");
    return -1;
}

void AudioMixer::RemoveGenerator(int id) {
    if (id < 0 || id >= kGenerators || !generatorsOwned[id]) return;
    uint64_t sequence = Send(MakeCommand(CommandType::RemoveGenerator, id));
    // The slot is empty from here on. A generator added to it next is queued behind the removal,
    // so the callback sees the two in the right order.
    Retire(std::shared_ptr<const void>(std::move(generatorsOwned[id])), sequence);
}

bool AudioMixer::VoicePlaying(int voice) const {
    return voice >= 0 && voice < kVoices && published[voice].playing.load(std::memory_order_acquire);
}

double AudioMixer::VoicePosition(int voice) const {
    return voice >= 0 && voice < kVoices ? published[voice].position.load(std::memory_order_relaxed) : 0.0;
}

void AudioMixer::CopyRecentOutput(float* out) const {
    // The write index names the slot to be overwritten next, which is also the oldest sample. With
    // 100 here, out[0] is recent[100], out[1948] wraps to recent[0] and the newest, recent[99],
    // lands in out[2047].
    uint32_t write = recentWrite.load(std::memory_order_acquire);
    for (int i = 0; i < kSpectrumSize; ++i)
        out[i] = recent[(write + i) % kSpectrumSize].load(std::memory_order_relaxed);
}

void AudioMixer::Clear() {
    // Only called while no callback runs.
    while (commands.Pop()) {
    }
    for (int i = 0; i < kVoices; ++i) {
        voices[i] = Voice{};
        published[i].playing.store(false);
        published[i].position.store(0);
        // Voices held by a source stay taken, since the source keeps its index and can play on it
        // again.
        if (owners[i] == Owner::OneShot) owners[i] = Owner::Free;
        retained[i].reset();
    }
    generators.fill(nullptr);
    for (auto& g : generatorsOwned)
        g.reset();
    retired.clear();
    // Counts every number given out so far as applied, so nobody goes on waiting for a command
    // that was just thrown away. The numbering itself carries on.
    applied.store(nextSequence - 1);
    masterVolume.store(1.f);
    for (auto& s : recent)
        s.store(0.f);
    recentWrite.store(0);
    delivered.store(0);
    limiterGain = 1.f;
}

// ---- audio callback ------------------------------------------------------------------------

void AudioMixer::Apply(const Command& command) {
    switch (command.type) {
    case CommandType::Play: {
        Voice& v = voices[command.index];
        v.clip = command.clip;
        v.position = std::max(0.0, command.position);
        v.settings = command.settings;
        v.soundsFrom = command.soundsFrom;
        v.active = true;
        v.paused = false;
        // The position goes out before the release store of the flag, so a thread that sees this
        // flag set also sees the start position.
        published[command.index].position.store(v.position, std::memory_order_relaxed);
        published[command.index].playing.store(true, std::memory_order_release);
        break;
    }
    case CommandType::Stop:
        voices[command.index].active = false;
        voices[command.index].clip = nullptr;
        published[command.index].playing.store(false, std::memory_order_release);
        break;
    // The voice stays active with its clip and position, which is what lets Resume go on from the
    // same frame.
    case CommandType::Pause:
        voices[command.index].paused = true;
        published[command.index].playing.store(false, std::memory_order_release);
        break;
    case CommandType::Resume:
        voices[command.index].paused = false;
        // Publishes the active state rather than plain true: resuming a voice that was stopped or
        // has run out does not make it look as if it sounds.
        published[command.index].playing.store(voices[command.index].active, std::memory_order_release);
        break;
    case CommandType::Settings:
        voices[command.index].settings = command.settings;
        break;
    case CommandType::Position:
        voices[command.index].position = std::max(0.0, command.position);
        published[command.index].position.store(voices[command.index].position, std::memory_order_relaxed);
        break;
    case CommandType::AddGenerator:
        generators[command.index] = command.generator;
        break;
    case CommandType::RemoveGenerator:
        generators[command.index] = nullptr;
        break;
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, int channels, int sampleRate) {
    const AudioClip& clip = *v.clip;
    // Clip frames to advance per output frame. A 22050 Hz clip at pitch 1.5 on a 44100 Hz device
    // moves 0.75 frames each time.
    const double step = static_cast<double>(v.settings.pitch) * clip.frequency() / sampleRate;
    const int clipChannels = clip.channels();
    const float gain = v.settings.volume;
    for (int f = 0; f < frames; ++f) {
        const int64_t have = clip.samples();
        int64_t index = static_cast<int64_t>(v.position);
        if (index >= have) {
            // Position and active flag stay as they are, so the rest of this stretch is silent for
            // the voice and the next call tries the same frame again.
            if (!clip.IsComplete()) return; // a streamed clip that has not decoded this far yet
            if (v.settings.loop && have > 0) {
                // The remainder keeps the fraction, so the loop does not drift: position 1000.5 in
                // a clip of 1000 frames becomes 0.5.
                v.position = std::fmod(v.position, static_cast<double>(have));
                index = static_cast<int64_t>(v.position);
            } else {
                v.active = false;
                return;
            }
        }
        const double frac = v.position - static_cast<double>(index);
        // The last frame blends into frame 0 when a complete clip loops; otherwise it is its own
        // neighbour, which avoids a read past the end.
        int64_t next = index + 1 < have ? index + 1 : (v.settings.loop && clip.IsComplete() ? 0 : index);
        // Linear interpolation: at position 10.25 the result is 0.75 of frame 10 plus 0.25 of
        // frame 11.
        float left = static_cast<float>(clip.Sample(index, 0) * (1 - frac) + clip.Sample(next, 0) * frac);
        float right =
            clipChannels > 1
                ? static_cast<float>(clip.Sample(index, 1) * (1 - frac) + clip.Sample(next, 1) * frac)
                : left;
        if (channels == 1) {
            // The average keeps a mono clip at its own level, because left and right are equal
            // there.
            out[f] += gain * 0.5f * (left + right);
        } else {
            out[f * channels] += gain * left;
            out[f * channels + 1] += gain * right;
        }
        v.position += step;
    }
}

void AudioMixer::Limit(float* out, int frames, int channels, int sampleRate) {
    // The master bus never clips: where the mix (after the master volume) would pass the
    // ceiling, the gain drops at once to what keeps that sample under it, then recovers over
    // kLimiterReleaseSeconds. No look-ahead, so the limiter adds no delay to what is heard.
    const float master = masterVolume.load(std::memory_order_relaxed);
    // Share of the remaining distance to 1 that the gain regains per frame, so recovery takes the
    // same time at any sample rate. At 44100 Hz it is about 0.00028, which closes some 63 % of the
    // gap in 3528 frames (0.08 s).
    const float release = 1.f - std::exp(-1.f / (kLimiterReleaseSeconds * static_cast<float>(sampleRate)));
    float gain = limiterGain;
    for (int f = 0; f < frames; ++f) {
        float* frame = out + static_cast<size_t>(f) * channels;
        float peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(frame[c] * master));
        gain += (1.f - gain) * release;
        // One gain serves all channels of the frame, which keeps the stereo balance. A peak of 1.4
        // sets it to 0.98 / 1.4 = 0.7.
        if (peak * gain > kLimiterCeiling) gain = kLimiterCeiling / peak;
        for (int c = 0; c < channels; ++c)
            frame[c] = std::clamp(frame[c] * master * gain, -kLimiterCeiling, kLimiterCeiling);
    }
    // Carried into the next block, so a recovery under way does not jump at the block boundary.
    limiterGain = gain;
}

void AudioMixer::Mix(float* out, int frames, int channels, int sampleRate) {
    uint64_t last = applied.load(std::memory_order_relaxed);
    while (auto command = commands.Pop()) {
        Apply(*command);
        last = command->sequence;
    }
    // Stored after the whole batch: a reader that sees this number with an acquire load also sees
    // what those commands published.
    applied.store(last, std::memory_order_release);

    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * channels);
    // The scratch buffer bounds the pass as well: its 8192 floats hold 1024 frames for up to 8
    // channels, and more channels shorten the pass.
    const int passFrames = std::min(kMaxPassFrames, static_cast<int>(scratch.size()) / std::max(1, channels));
    for (int done = 0; done < frames; done += passFrames) {
        const int n = std::min(passFrames, frames - done);
        float* pass = out + static_cast<size_t>(done) * channels;
        // Device frame number of the pass's first frame. The delivered count moves only at the end
        // of Mix, so the passes already done are added here.
        const uint64_t first = delivered.load(std::memory_order_relaxed) + done;
        for (int i = 0; i < kVoices; ++i) {
            Voice& v = voices[i];
            if (!v.active || v.paused || !v.clip) continue;
            // A voice scheduled later in this pass starts at its frame; one due after it waits.
            const uint64_t wait = v.soundsFrom > first ? v.soundsFrom - first : 0;
            if (wait >= static_cast<uint64_t>(n)) continue;
            // With first at 4096 and soundsFrom at 4196, the voice leaves 100 frames untouched and
            // fills the other 924 of a full pass.
            const int skip = static_cast<int>(wait);
            MixVoice(v, pass + static_cast<size_t>(skip) * channels, n - skip, channels, sampleRate);
            published[i].position.store(v.position, std::memory_order_relaxed);
            if (!v.active) published[i].playing.store(false, std::memory_order_release);
        }
        for (AudioGenerator* generator : generators) {
            if (!generator) continue;
            // Cleared for each generator, so one that adds to the buffer does not pick up the
            // output of the one before it.
            std::memset(scratch.data(), 0, sizeof(float) * static_cast<size_t>(n) * channels);
            (*generator)(AudioBlock{scratch.data(), n, channels, sampleRate, first});
            for (int s = 0; s < n * channels; ++s)
                pass[s] += scratch[s];
        }
    }

    // Runs after all passes, so the limiter sees the full sum and the samples kept for the
    // spectrum are those the device gets.
    Limit(out, frames, channels, sampleRate);
    uint32_t write = recentWrite.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        recent[write].store(out[f * channels], std::memory_order_relaxed);
        write = (write + 1) % kSpectrumSize;
    }
    recentWrite.store(write, std::memory_order_release);
    delivered.store(delivered.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

} // namespace engine
