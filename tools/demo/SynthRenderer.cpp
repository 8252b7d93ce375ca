/*
 * Turns an arrangement into stereo samples with FluidSynth. Render builds a new synthesizer from
 * fixed settings, loads the bank, gives the channels their programs and mix, and turns each note
 * into an on and an off event in sample time. It then alternates between rendering up to an event
 * and sending that event, and at the end scales the buffers to a common peak. Each render has its
 * own settings, synthesizer and buffers.
 */
#include "tools/demo/SynthRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "tools/demo/ChartMaker.h"

namespace {

// The synthesizer's entry points the renderer uses.
struct FluidApi {
// The :: picks the library's function rather than the member of the same name, so type and default
// value both follow the library's header.
#define ORBALO_FLUID(name) decltype(&::name) name = &::name
    ORBALO_FLUID(new_fluid_settings);
    ORBALO_FLUID(delete_fluid_settings);
    ORBALO_FLUID(fluid_settings_setnum);
    ORBALO_FLUID(fluid_settings_setint);
    ORBALO_FLUID(new_fluid_synth);
    ORBALO_FLUID(delete_fluid_synth);
    ORBALO_FLUID(fluid_synth_sfload);
    ORBALO_FLUID(fluid_synth_program_change);
    ORBALO_FLUID(fluid_synth_cc);
    ORBALO_FLUID(fluid_synth_noteon);
    ORBALO_FLUID(fluid_synth_noteoff);
    ORBALO_FLUID(fluid_synth_write_float);
    ORBALO_FLUID(fluid_set_log_function);
#undef ORBALO_FLUID
};

const FluidApi& Fluid() {
    static const FluidApi api;
    // The bank loader reports every preset it cannot map; the tool's own lines say enough.
    static const bool quiet = [] {
        // Errors and panics are not in the list, so they keep their handler.
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            api.fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)quiet;
    return api;
}

// One note yields two of these. The off event carries the note too, since releasing it takes its
// channel and pitch.
struct SynthEvent {
    long sample;
    bool on;
    ArrangedNote note;
};

// Mixer settings per channel: volume, pan, reverb send.
struct ChannelMix {
    int channel, volume, pan, reverb;
};
// Channels count from 0, so 9 is General MIDI's drum channel; a pan of 64 is the centre.
constexpr ChannelMix Mix[] = {
    {0, 112, 60, 40}, {1, 72, 40, 70}, {2, 100, 64, 10}, {3, 58, 88, 60}, {9, 104, 64, 20}};

} // namespace

SynthRenderer::SynthRenderer(std::string soundFontPath) : soundFontPath(std::move(soundFontPath)) {
    // The first synthesizer fills the library's shared tables: make it here, before renders run
    // side by side.
    const FluidApi& fluid = Fluid();
    fluid_settings_t* settings = fluid.new_fluid_settings();
    fluid.delete_fluid_synth(fluid.new_fluid_synth(settings));
    fluid.delete_fluid_settings(settings);
}

// Works from the song's start instead of adding up steps, so rounding errors do not pile up. With
// 500000 microseconds per beat and 480 ticks per beat, tick 480 is 0.5 s, sample 22050.
long SynthRenderer::SampleOf(const Arrangement& arrangement, uint32_t tick) {
    double secondsPerTick = ChartMaker::MicrosecondsPerBeat(arrangement.bpm) / 1e6 / arrangement.ticksPerBeat;
    return std::lround(tick * secondsPerTick * Pcm::SampleRate);
}

Pcm SynthRenderer::Render(const Arrangement& arrangement, double tailSeconds,
                          const Progress& progress) const {
    const FluidApi& fluid = Fluid();
    // Declared before the synthesizer and so destroyed after it: the synthesizer uses these
    // settings for as long as it lives.
    std::unique_ptr<fluid_settings_t, decltype(fluid.delete_fluid_settings)> settings(
        fluid.new_fluid_settings(), fluid.delete_fluid_settings);
    fluid.fluid_settings_setnum(settings.get(), "synth.sample-rate", Pcm::SampleRate);
    fluid.fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    fluid.fluid_settings_setint(settings.get(), "synth.cpu-cores",
                                1); // one thread: the same samples every time
    fluid.fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid.fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid.fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    std::unique_ptr<fluid_synth_t, decltype(fluid.delete_fluid_synth)> synth(
        fluid.new_fluid_synth(settings.get()), fluid.delete_fluid_synth);
    if (!synth) throw std::runtime_error("the synthesizer did not start");
    if (fluid.fluid_synth_sfload(synth.get(), soundFontPath.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the instrument bank " + soundFontPath);
    // Programs are chosen after the load, because the presets come from the bank; the index in
    // programs is the channel.
    for (size_t channel = 0; channel < arrangement.programs.size(); ++channel)
        fluid.fluid_synth_program_change(synth.get(), static_cast<int>(channel),
                                         arrangement.programs[channel]);
    for (const ChannelMix& mix : Mix) {
        fluid.fluid_synth_cc(synth.get(), mix.channel, 7, mix.volume);
        fluid.fluid_synth_cc(synth.get(), mix.channel, 10, mix.pan);
        fluid.fluid_synth_cc(synth.get(), mix.channel, 91, mix.reverb);
    }

    std::vector<SynthEvent> events;
    for (const ArrangedNote& note : arrangement.notes) {
        events.push_back({SampleOf(arrangement, note.tick), true, note});
        events.push_back({SampleOf(arrangement, note.tick + note.length), false, note});
    }
    // Note-offs first at equal times, so a repeated pitch sounds again.
    std::stable_sort(events.begin(), events.end(), [](const SynthEvent& a, const SynthEvent& b) {
        return a.sample != b.sample ? a.sample < b.sample : (!a.on && b.on);
    });

    long total = SampleOf(arrangement, arrangement.endTick) + std::lround(tailSeconds * Pcm::SampleRate);
    Pcm pcm;
    pcm.left.assign(static_cast<size_t>(total), 0.0f);
    pcm.right.assign(static_cast<size_t>(total), 0.0f);
    long cursor = 0;
    // Advances to a sample in blocks of at most 4096 frames, so progress is reported along the
    // way. An end at or before the cursor renders nothing, so events at one sample are sent back
    // to back; an end past the total is cut to stay inside the buffers.
    auto renderTo = [&](long end) {
        end = std::min(end, total);
        while (cursor < end) {
            int frames = static_cast<int>(std::min<long>(end - cursor, 4096));
            fluid.fluid_synth_write_float(synth.get(), frames, pcm.left.data() + cursor, 0, 1,
                                          pcm.right.data() + cursor, 0, 1);
            cursor += frames;
            if (progress) progress(static_cast<double>(cursor) / static_cast<double>(total));
        }
    };
    for (const SynthEvent& event : events) {
        renderTo(event.sample);
        if (event.on)
            fluid.fluid_synth_noteon(synth.get(), event.note.channel, event.note.pitch, event.note.velocity);
        else
            fluid.fluid_synth_noteoff(synth.get(), event.note.channel, event.note.pitch);
    }
    // Fills what lies after the last event, where the sound dies away.
    renderTo(total);

    float peak = 0.0f;
    for (size_t i = 0; i < pcm.left.size(); ++i)
        peak = std::max({peak, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
    // Silence is left alone, which also avoids dividing by zero. One gain for both sides keeps the
    // stereo balance: a peak of 0.5 gives 1.78.
    if (peak > 0.0f) {
        float gain = 0.89f / peak;
        for (size_t i = 0; i < pcm.left.size(); ++i)
            pcm.left[i] *= gain, pcm.right[i] *= gain;
    }
    return pcm;
}
