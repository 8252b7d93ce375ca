/*
 * Turns a time-sorted event list into sound, block by block. The main thread's calls only change
 * the song, the position and some flags; the synthesizer calls are all made from Render, which
 * picks those changes up at its next block. Song positions are counted in frames at sampleRate,
 * and the speed is how many song frames pass per rendered frame. Render also records which song
 * position each device block began at, and Time() looks that up for the frame now being heard.
 */
#include "audio/MidiSequencer.h"

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>

#include "engine/audio/AudioDevice.h"

// The minimum of 64 keeps the buffers from being empty, which RenderSynth needs for its loop to
// advance. right takes its size from left, so left must stay declared first.
MidiSequencer::MidiSequencer(fluid_synth_t* synth, int sampleRate, int maxFrames)
    : synth(synth), sampleRate(sampleRate > 0 ? sampleRate : 44100),
      left(static_cast<size_t>(std::max(maxFrames, 64))), right(left.size()) {}

void MidiSequencer::Load(std::vector<Event> events) {
    // Stable, so events at the same time keep their given order, such as a program change placed
    // before its note.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.seconds < b.seconds; });
    std::vector<int64_t> eventFrames;
    eventFrames.reserve(events.size());
    // Negative times become frame 0; 0.5 s at 44100 Hz becomes frame 22050. The result stays
    // ascending, as the binary search in SeekLocked requires.
    for (const Event& event : events)
        eventFrames.push_back(static_cast<int64_t>(std::llround(std::max(0.0, event.seconds) * sampleRate)));
    running = false;
    // Taken only after the sorting and converting, to keep short the time in which Render finds
    // the lock held and stays silent.
    std::lock_guard lock(mutex);
    song = std::move(events);
    frames = std::move(eventFrames);
    SeekLocked(0);
}

void MidiSequencer::Start() {
    running = true;
}

// Only sets flags; the next Render releases the notes.
void MidiSequencer::Stop() {
    running = false;
    releaseNotes = true;
}

double MidiSequencer::Time() const {
    const double heardFrame = engine::AudioDevice::HeardFrame();
    return heard.At(heardFrame, generation.load(), soughtFrame.load()).sourceFrame / sampleRate;
}

// Zero, negative and non-finite values fall back to 1, so in Render a step of 0 means stopped.
void MidiSequencer::Speed(double value) {
    speed = std::isfinite(value) && value > 0 ? value : 1.0;
}

void MidiSequencer::Time(double seconds) {
    const auto frame = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * sampleRate));
    std::lock_guard lock(mutex);
    SeekLocked(frame);
}

// The caller must hold the mutex. The cursor lands on the first event at or after the frame: with
// events at 0, 100, 100 and 200, seeking to 100 gives cursor 1, so both events at 100 still play.
void MidiSequencer::SeekLocked(int64_t frame) {
    cursor = static_cast<size_t>(std::lower_bound(frames.begin(), frames.end(), frame) - frames.begin());
    position = static_cast<double>(frame);
    soughtFrame = static_cast<double>(frame);
    generation.fetch_add(1);
    releaseNotes = true;
    chase = true;
}

void MidiSequencer::Chase() {
    // Channels sound as the song set them up to the new position: everything back to its
    // defaults, then every program, controller and bend before the position again.
    fluid_synth_system_reset(synth);
    // Notes are left out, or everything before the position would sound at once.
    for (size_t i = 0; i < cursor; ++i)
        if (song[i].kind != Kind::NoteOn && song[i].kind != Kind::NoteOff) Dispatch(song[i]);
}

void MidiSequencer::Dispatch(const Event& event) {
    switch (event.kind) {
    case Kind::NoteOn:
        fluid_synth_noteon(synth, event.channel, event.data1, event.data2);
        break;
    case Kind::NoteOff:
        fluid_synth_noteoff(synth, event.channel, event.data1);
        break;
    case Kind::Controller:
        fluid_synth_cc(synth, event.channel, event.data1, event.data2);
        break;
    case Kind::ProgramChange:
        fluid_synth_program_change(synth, event.channel, event.data1);
        break;
    case Kind::PitchBend:
        fluid_synth_pitch_bend(synth, event.channel, event.bend);
        break;
    }
}

// Adds to out in pieces no longer than the buffers: 1000 frames with 512-frame buffers go as 512
// and 488. Mono gets the average of both sides; beyond two channels, only the first two receive
// sound.
void MidiSequencer::RenderSynth(float* out, int count, int channels, float gain) {
    while (count > 0) {
        const int n = std::min(count, static_cast<int>(left.size()));
        fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
        for (int i = 0; i < n; ++i) {
            float* frame = out + static_cast<size_t>(i) * channels;
            if (channels == 1) {
                frame[0] += 0.5f * (left[i] + right[i]) * gain;
            } else {
                frame[0] += left[i] * gain;
                frame[1] += right[i] * gain;
            }
        }
        out += static_cast<size_t>(n) * channels;
        count -= n;
    }
}

void MidiSequencer::Render(float* out, int count, int channels, float gain, uint64_t deviceFrame) {
    if (count <= 0 || channels <= 0) return;
    std::unique_lock lock(mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return; // the main thread is replacing the song or seeking: this block stays silent
    // exchange reads and clears the flag in one step, so a release requested meanwhile is kept for
    // the next block. Channel -1 means all channels.
    if (releaseNotes.exchange(false)) fluid_synth_all_notes_off(synth, -1);
    if (chase) {
        chase = false;
        Chase();
    }
    double now = position.load();
    const double step = running ? speed.load() : 0.0;
    // Recorded before the position moves, since deviceFrame is the start of this block.
    heard.Record(deviceFrame, now, step, generation.load());
    if (step == 0) {
        RenderSynth(out, count, channels, gain); // let released notes fade
        return;
    }
    for (int done = 0; done < count;) {
        while (cursor < song.size() && static_cast<double>(frames[cursor]) <= now)
            Dispatch(song[cursor++]);
        // Render only up to the next event, so that it starts on its own frame. With now 100, the
        // event at 150 and step 1.5, that is ceil(33.3) = 34 frames, leaving now at 151 and the
        // event due. The lower bound of 1 keeps the loop advancing.
        int n = count - done;
        if (cursor < song.size())
            n = std::clamp(static_cast<int>(std::ceil((static_cast<double>(frames[cursor]) - now) / step)), 1,
                           n);
        RenderSynth(out + static_cast<size_t>(done) * channels, n, channels, gain);
        now += n * step;
        done += n;
    }
    // Written while the mutex is still held, so it cannot overwrite the position of a newer seek.
    position = now;
}
