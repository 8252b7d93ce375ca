/*
 * Keeps a time-sorted event list with a parallel list of frame numbers, and feeds the events to
 * FluidSynth between pieces of rendered audio. Load and seeking change the song and cursor under
 * the mutex and leave flags behind; Render acts on those flags, so the calls to the synthesizer
 * are made from Render's thread. The position advances only while running, and Time derives
 * seconds from it without taking the lock.
 */
#include "audio/MidiSequencer.h"

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>

// A rate of zero or less falls back to 44100, since Time divides by it. The scratch buffers hold
// at least 64 frames; right takes its size from left, which works because left is declared first.
MidiSequencer::MidiSequencer(fluid_synth_t* synth, int sampleRate, int maxFrames)
    : synth(synth), sampleRate(sampleRate > 0 ? sampleRate : 44100),
      left(static_cast<size_t>(std::max(maxFrames, 64))), right(left.size()) {}

void MidiSequencer::Load(std::vector<Event> events) {
    // The stable sort keeps events of equal time in their given order, so a program change listed
    // before a note at the same moment still precedes it.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.seconds < b.seconds; });
    std::vector<int64_t> eventFrames;
    eventFrames.reserve(events.size());
    // Seconds become whole frames, with negative times moved to 0: at 44100 Hz, 0.5 s is frame
    // 22050. Done before locking, because Render gives silence while the lock is held.
    for (const Event& event : events)
        eventFrames.push_back(static_cast<int64_t>(std::llround(std::max(0.0, event.seconds) * sampleRate)));
    running = false;
    std::lock_guard lock(mutex);
    song = std::move(events);
    frames = std::move(eventFrames);
    SeekLocked(0);
}

void MidiSequencer::Start() {
    running = true;
}

void MidiSequencer::Stop() {
    running = false;
    // Only a request; the next Render that gets the lock releases the notes.
    releaseNotes = true;
}

double MidiSequencer::Time() const {
    return static_cast<double>(position.load()) / sampleRate;
}

void MidiSequencer::Time(double seconds) {
    const auto frame = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * sampleRate));
    std::lock_guard lock(mutex);
    SeekLocked(frame);
}

// The caller must hold the mutex. lower_bound finds the first event at or after the frame, so
// events exactly there still play: with frames 0, 100, 100, 200 a seek to 100 sets the cursor to
// 1.
void MidiSequencer::SeekLocked(int64_t frame) {
    cursor = static_cast<size_t>(std::lower_bound(frames.begin(), frames.end(), frame) - frames.begin());
    position = frame;
    releaseNotes = true;
    chase = true;
}

void MidiSequencer::Chase() {
    // Channels sound as the song set them up to the new position: everything back to its
    // defaults, then every program, controller and bend before the position again.
    fluid_synth_system_reset(synth);
    // Notes are skipped, or all earlier ones would sound at once. The cost grows with the number
    // of events before the cursor.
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

void MidiSequencer::RenderSynth(float* out, int count, int channels, float gain) {
    while (count > 0) {
        // Long requests are cut to the scratch size: 1200 frames with 512-frame buffers render as
        // 512, 512 and 176.
        const int n = std::min(count, static_cast<int>(left.size()));
        fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
        for (int i = 0; i < n; ++i) {
            float* frame = out + static_cast<size_t>(i) * channels;
            // Samples are added to what out already holds. Mono gets the average of both sides;
            // with more than two channels, those after the second stay untouched.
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

void MidiSequencer::Render(float* out, int count, int channels, float gain) {
    if (count <= 0 || channels <= 0) return;
    std::unique_lock lock(mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return; // the main thread is replacing the song or seeking: this block stays silent
    // Read after the lock is won, so a skipped block leaves the request pending for the next one.
    if (releaseNotes.exchange(false)) fluid_synth_all_notes_off(synth, -1);
    if (chase) {
        chase = false;
        Chase();
    }
    if (!running) {
        RenderSynth(out, count, channels, gain); // let released notes fade
        return;
    }
    int64_t now = position.load();
    const int64_t end = now + count;
    while (now < end) {
        // Sends everything due by now, so the next event lies strictly ahead and each pass renders
        // at least one frame. For a 512-frame block with an event at frame 200, 200 frames are
        // rendered, the event is sent, then the other 312 follow.
        while (cursor < song.size() && frames[cursor] <= now)
            Dispatch(song[cursor++]);
        const int64_t next = cursor < song.size() ? std::min(end, frames[cursor]) : end;
        const int n = static_cast<int>(next - now);
        RenderSynth(out, n, channels, gain);
        out += static_cast<size_t>(n) * channels;
        now = next;
    }
    // Stored once per block, so Time moves in block-sized steps. It keeps growing after the last
    // event, as nothing here stops at the song's end.
    position = now;
}
