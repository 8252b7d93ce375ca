/*
 * Turns MIDI files into timed events and plays them through FluidSynth, rendered from a generator
 * callback of the audio device. Load converts ticks to seconds with the file's tempo map, returns
 * the note-on times of one track and passes the events of all tracks to the sequencer, or keeps
 * them until Init has built one. Init shares the synthesizer state with the callback by reference
 * count, and Release gives up the service's share. Without a sequencer the transport calls do
 * nothing.
 */
#include "audio/Ruvo_Midi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fluidsynth.h>
#include <map>
#include <stdexcept>

#include "audio/MidiSequencer.h"
#include "content/BinaryContentFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Settings.h"
#include "engine/audio/AudioDevice.h"

namespace {

using MidiChannelEvent = BinaryContentHelper::MidiChannelEvent;
using MidiMetaEvent = BinaryContentHelper::MidiMetaEvent;

constexpr int kVoices = 40;
// FluidSynth's own default output gain: full master volume sounds as loud as the synthesizer
// was tuned to.
constexpr float kSynthGain = 0.2f;
// The MIDI default until a file sets a tempo: 60,000,000 / 500,000 = 120 quarter notes per minute.
constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000;

// Turns absolute ticks into seconds through every tempo change of the file.
class TempoMap {
public:
    TempoMap(const BinaryContentFile& file, int ticksPerQuarter) : ticksPerQuarter(ticksPerQuarter) {
        // Tempo events may sit in any track, so all tracks are merged here, sorted by tick. When
        // several share a tick, the first one met wins.
        std::map<uint64_t, uint32_t> changes;
        for (const auto& track : file.tracks)
            for (const BinaryContentEvent* event : track.midiEvents)
                if (event->midiMetaEvent == MidiMetaEvent::Tempo &&
                    !changes.contains(event->deltaTimeFromStart))
                    changes[event->deltaTimeFromStart] = TempoOf(*event);
        uint64_t tick = 0;
        double seconds = 0;
        uint32_t tempo = kDefaultMicrosecondsPerQuarter;
        // Each segment stores the seconds elapsed at its start, counted with the tempo before it.
        // At 480 ticks per quarter, a change at tick 960 after the default tempo starts at 960 *
        // 500000 / 1e6 / 480 = 1.0 second.
        for (const auto& [at, value] : changes) {
            seconds += SecondsFor(at - tick, tempo);
            tick = at;
            // A tempo of zero would make time stand still, so the previous tempo carries on.
            tempo = value > 0 ? value : tempo;
            segments.push_back({tick, seconds, tempo});
        }
        // Seconds relies on a segment starting at tick 0. The one added here uses the default
        // tempo, the same one the loop used to time the stretch before the first change.
        if (segments.empty() || segments.front().tick != 0)
            segments.insert(segments.begin(), {0, 0, kDefaultMicrosecondsPerQuarter});
    }

    double Seconds(uint64_t tick) const {
        // Finds the first segment that starts after the tick; the one before it applies, so a tick
        // exactly on a change already belongs to the new tempo. If the tempo becomes 250000 at
        // tick 960 (1.0 second), tick 1440 gives 1.0 + 0.25 = 1.25 seconds.
        auto next = std::upper_bound(segments.begin(), segments.end(), tick,
                                     [](uint64_t t, const Segment& s) { return t < s.tick; });
        const Segment& segment = *(next - 1);
        return segment.seconds + SecondsFor(tick - segment.tick, segment.tempo);
    }

private:
    struct Segment {
        uint64_t tick;
        double seconds;
        uint32_t tempo;
    };
    static uint32_t TempoOf(const BinaryContentEvent& event) {
        return static_cast<uint32_t>(event.Parameters[0].AsInteger());
    }
    double SecondsFor(uint64_t ticks, uint32_t tempo) const {
        // The cast comes first so that the product is formed in floating point and cannot wrap.
        // ticksPerQuarter must be positive, which Load checks before building the map.
        return static_cast<double>(ticks) * tempo / 1e6 / ticksPerQuarter;
    }
    int ticksPerQuarter;
    std::vector<Segment> segments;
};

// Events come out track by track, so the list as a whole is not in time order.
std::vector<MidiSequencer::Event> SongOf(const BinaryContentFile& file, const TempoMap& tempo) {
    std::vector<MidiSequencer::Event> song;
    for (const auto& track : file.tracks) {
        for (const BinaryContentEvent* eventPointer : track.midiEvents) {
            const BinaryContentEvent& event = *eventPointer;
            // Meta events make no sound, and the tempo changes among them are already worked into
            // the seconds.
            if (event.midiMetaEvent != MidiMetaEvent::None) continue;
            MidiSequencer::Event out;
            out.seconds = tempo.Seconds(event.deltaTimeFromStart);
            out.channel = event.channel;
            out.data1 = event.parameter1;
            out.data2 = event.parameter2;
            switch (event.midiChannelEvent) {
            case MidiChannelEvent::Note_On:
                out.kind = MidiSequencer::Kind::NoteOn;
                break;
            case MidiChannelEvent::Note_Off:
                out.kind = MidiSequencer::Kind::NoteOff;
                break;
            case MidiChannelEvent::Controller:
                out.kind = MidiSequencer::Kind::Controller;
                break;
            case MidiChannelEvent::Program_Change:
                out.kind = MidiSequencer::Kind::ProgramChange;
                break;
            case MidiChannelEvent::Pitch_Bend:
                out.kind = MidiSequencer::Kind::PitchBend;
                // Scales the bend to MIDI's 14-bit range, centred on 8192: 0 gives 8192, 0.5 gives
                // 12288, and 1.0 would give 16384, so it is clamped to 16383.
                out.bend = std::clamp(
                    static_cast<int32_t>(std::lround(event.Parameters[1].AsReal() * 8192.0)) + 8192, 0,
                    16383);
                break;
            default:
                continue; // aftertouch carries no values in the reader's model
            }
            song.push_back(out);
        }
    }
    return song;
}

// The setting takes precedence over the fallback; a relative path is resolved against the resource
// directory and an absolute one is used as it is.
std::string BankPath(const std::string& fallback) {
    std::filesystem::path path = engine::Settings::GetOr("midi.soundfont", fallback);
    if (path.is_relative()) path = engine::Paths::ResourceDir() / path;
    return path.string();
}

} // namespace

// Lives as long as either the service or the audio callback's generator holds it, so the
// callback never renders into a freed synthesizer.
struct Ruvo_Midi::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::unique_ptr<MidiSequencer> sequencer;
    // Atomic because the audio callback reads it while other threads may hold the same state.
    std::atomic<float> gain{1};

    ~Synth() {
        // Torn down in reverse order of creation: the sequencer was given the synthesizer's
        // pointer, and FluidSynth needs the settings to outlive the synthesizer.
        sequencer.reset();
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

Ruvo_Midi::Ruvo_Midi() = default;
Ruvo_Midi::~Ruvo_Midi() {
    Release();
}

void Ruvo_Midi::Init() {
    int sampleRate = SAMPLE_RATE;
    if (engine::AudioDevice::IsOpen()) {
        // The synthesizer renders at the rate the device plays, so that song time stays true; its
        // stereo output is folded onto however many channels the device has.
        sampleRate = engine::AudioDevice::SampleRate();
        bufferSize = engine::AudioDevice::BufferSize();
    }
    auto state = std::make_shared<Synth>();
    state->settings = new_fluid_settings();
    fluid_settings_setnum(state->settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(state->settings, "synth.polyphony", kVoices);
    // The bank is large; load each instrument's samples when a note first needs them.
    fluid_settings_setint(state->settings, "synth.dynamic-sample-loading", 1);
    state->synth = new_fluid_synth(state->settings);
    // On failure the local state is the only owner, so returning frees it. No generator has been
    // added, sequencer stays null and a pending song is kept.
    if (!state->synth ||
        fluid_synth_sfload(state->synth, BankPath(bankFilePath).c_str(), 1) == FLUID_FAILED) {
        engine::Log::Warning("Ruvo_Midi: the instrument bank could not be loaded");
        Internal_SetReady(false);
        return;
    }
    fluid_synth_set_gain(state->synth, kSynthGain * masterVolume);
    state->sequencer = std::make_unique<MidiSequencer>(state->synth, sampleRate, bufferSize);
    state->gain = gain;
    synth = state;
    sequencer = state->sequencer.get();
    // A song loaded early goes in before the generator is added, so the first rendered block
    // already finds it.
    if (!pendingSong.empty()) sequencer->Load(std::move(pendingSong));
    pendingSong.clear();
    // Capturing the shared pointer by value makes the callback a second owner. It must not capture
    // this, since the service can go first.
    generatorId = engine::AudioDevice::AddGenerator([state](const engine::AudioBlock& block) {
        state->sequencer->Render(block.samples, block.frames, block.channels,
                                 state->gain.load(std::memory_order_relaxed), block.firstFrame);
    });
    Internal_SetReady(true);
}

void Ruvo_Midi::OnDestroy() {
    Release();
    Ruvo_ServiceT<Ruvo_Midi>::OnDestroy();
}

// Runs from both OnDestroy and the destructor; resetting the id and the pointers makes the second
// call harmless.
void Ruvo_Midi::Release() {
    // The generator keeps its own hold on the synthesizer until the mixer has let go of it.
    if (generatorId >= 0) engine::AudioDevice::RemoveGenerator(generatorId);
    generatorId = -1;
    sequencer = nullptr;
    synth.reset();
}

// An empty result means an unreadable file, one without timing or tracks, or a first note track
// without note-ons.
std::vector<float> Ruvo_Midi::Load(const std::vector<uint8_t>& bytes, int32_t /*bpm*/) {
    std::vector<float> noteOns;
    try {
        const BinaryContentFile file(bytes);
        const int ticksPerQuarter = file.mheader.deltaTicksPerQuarterNote;
        if (ticksPerQuarter <= 0 || file.tracks.empty()) {
            engine::Log::Warning("Ruvo_Midi: the MIDI file has no timing or no tracks");
            return noteOns;
        }
        const TempoMap tempo(file, ticksPerQuarter);
        // The first note track: the one after the tempo track, or the only one.
        const auto& first = file.tracks.size() > 1 ? file.tracks[1] : file.tracks[0];
        for (const BinaryContentEvent* event : first.midiEvents)
            if (event->midiMetaEvent == MidiMetaEvent::None &&
                event->midiChannelEvent == MidiChannelEvent::Note_On)
                noteOns.push_back(static_cast<float>(tempo.Seconds(event->deltaTimeFromStart)));
        // SongOf finishes before anything is replaced, so if it throws, the earlier song stays in
        // place.
        if (sequencer)
            sequencer->Load(SongOf(file, tempo));
        else
            pendingSong = SongOf(file, tempo); // played once the synthesizer is up
    } catch (const ContentFormatError& error) {
        engine::Log::Warning(std::string("Ruvo_Midi: cannot read the MIDI file: ") + error.what() + " " +
                             error.InnerMessage());
        // Drops times gathered before the failure, so the caller never gets a partial list.
        noteOns.clear();
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("Ruvo_Midi: cannot read the MIDI file: ") + error.what());
        noteOns.clear();
    }
    return noteOns;
}

void Ruvo_Midi::Play() {
    if (!sequencer) return;
    // Rewinding is what sets this apart from UnPause, which goes on from the current position.
    sequencer->Time(0);
    sequencer->Start();
}

void Ruvo_Midi::Stop() {
    if (!sequencer) return;
    sequencer->Stop();
    sequencer->Time(0);
}

void Ruvo_Midi::Pause() {
    if (sequencer) sequencer->Stop();
}

void Ruvo_Midi::UnPause() {
    if (sequencer) sequencer->Start();
}

bool Ruvo_Midi::IsPlaying() const {
    return sequencer && sequencer->Running();
}

float Ruvo_Midi::time() const {
    return sequencer ? static_cast<float>(sequencer->Time()) : 0.0f;
}

void Ruvo_Midi::time(float seconds) {
    if (sequencer) sequencer->Time(seconds);
}

float Ruvo_Midi::speed() const {
    return sequencer ? static_cast<float>(sequencer->Speed()) : 1.0f;
}

void Ruvo_Midi::speed(float value) {
    if (sequencer) sequencer->Speed(value);
}

float Ruvo_Midi::volume() const {
    return masterVolume;
}

void Ruvo_Midi::volume(float value) {
    // The value is remembered even without a synthesizer, and Init applies it later. A volume of
    // 0.5 gives a synthesizer gain of 0.2 * 0.5 = 0.1; the separate gain field is handed to Render
    // instead.
    masterVolume = std::clamp(value, 0.0f, 1.0f);
    if (synth) fluid_synth_set_gain(synth->synth, kSynthGain * masterVolume);
}
