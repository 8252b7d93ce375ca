/*
 * Synthesises mono test music, encodes it to files and measures rendered stereo. The click
 * functions end in AddBurst, which mixes into a buffer of fixed length, and DrumPattern mixes its
 * own sounds the same way. Both writers duplicate the mono signal into two channels. The measuring
 * functions take interleaved stereo and count in frames, so frame i has its left sample at index 2
 * * i.
 */
#include "support/GeneratedMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lame/lame.h>
#include <random>
#include <sndfile.h>
#include <stdexcept>

namespace music {
namespace {

using audiotest::kPi;

// Adds to what is already there, so overlapping bursts sum, and whatever would pass the end of the
// buffer is cut off.
void AddBurst(std::vector<float>& out, size_t at, double hz, double decaySeconds, float amplitude) {
    // After five decay times the burst is down to e^-5, under 1% of its start, so stopping there
    // makes no audible click. A decay of 0.006 s lasts 0.03 s, about 1323 samples.
    const size_t length = static_cast<size_t>(decaySeconds * 5 * kRate);
    for (size_t i = 0; i < length && at + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        out[at + i] +=
            static_cast<float>(amplitude * std::sin(2 * kPi * hz * t) * std::exp(-t / decaySeconds));
    }
}

} // namespace

std::vector<float> Clicks(const std::vector<double>& times, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    for (double t : times)
        AddBurst(out, static_cast<size_t>(std::llround(t * kRate)), 1000, 0.006, 0.8f);
    return out;
}

std::vector<float> ClickTrack(double bpm, double seconds) {
    std::vector<double> times;
    // Stopping 0.05 s early leaves room for the last 0.03 s burst. At 120 bpm and 2 s the clicks
    // fall at 0, 0.5, 1 and 1.5.
    for (double t = 0; t < seconds - 0.05; t += 60.0 / bpm)
        times.push_back(t);
    return Clicks(times, seconds);
}

std::vector<float> DrumPattern(double bpm, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    // The fixed seed makes repeated calls with the same arguments give the same noise.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.f, 1.f);
    const double beat = 60.0 / bpm;
    // n counts half beats. At 120 bpm they are 0.25 s apart; n = 6 is beat 3 of the bar, a snare,
    // and n = 5 has only the hi-hat. Positions come from n rather than a running sum, so rounding
    // does not build up.
    for (int n = 0; n * beat / 2 < seconds; ++n) {
        const size_t at = static_cast<size_t>(std::llround(n * beat / 2 * kRate));
        const bool onBeat = n % 2 == 0;
        const int beatInBar = (n / 2) % 4;
        if (onBeat && (beatInBar == 0 || beatInBar == 2)) { // kick: a falling low sine
            for (size_t i = 0; i < static_cast<size_t>(0.25 * kRate) && at + i < out.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                // This is the integral of a frequency that falls from 120 Hz to 50 Hz, namely 50 +
                // 70 * exp(-t / 0.04). Multiplying the changing frequency by t would give a
                // different pitch curve.
                double phase = 2 * kPi * (50 * t + 70 * 0.04 * (1 - std::exp(-t / 0.04)));
                out[at + i] += static_cast<float>(0.8 * std::sin(phase) * std::exp(-t / 0.08));
            }
        }
        if (onBeat && (beatInBar == 1 || beatInBar == 3)) { // snare: noise over a body tone
            for (size_t i = 0; i < static_cast<size_t>(0.2 * kRate) && at + i < out.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                out[at + i] += static_cast<float>((0.45 * noise(rng) + 0.3 * std::sin(2 * kPi * 190 * t)) *
                                                  std::exp(-t / 0.05));
            }
        }
        // Snare and hi-hat draw from one generator, so changing the length of either alters all
        // the noise after it.
        float previous = 0; // hi-hat: differentiated noise is bright
        for (size_t i = 0; i < static_cast<size_t>(0.04 * kRate) && at + i < out.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            float white = noise(rng);
            out[at + i] += static_cast<float>(0.2 * (white - previous) * std::exp(-t / 0.01));
            previous = white;
        }
    }
    // Sounds overlap: a kick near 0.8 with a hi-hat near 0.4 could reach 1.2, beyond what 16-bit
    // samples can hold.
    for (float& s : out)
        s = std::clamp(s, -1.f, 1.f);
    return out;
}

void WriteWav(const std::filesystem::path& path, const std::vector<float>& mono, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::vector<float> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    // The count is in frames, hence mono.size() although the buffer holds twice as many floats.
    sf_writef_float(file, stereo.data(), static_cast<sf_count_t>(mono.size()));
    sf_close(file);
}

void WriteMp3(const std::filesystem::path& path, const std::vector<float>& mono, int rate) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 160);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) throw std::runtime_error("mp3 encoder setup failed");
    std::vector<unsigned char> bytes;
    // Must hold the encoder's worst case for one chunk, 1.25 * 8192 + 7200 = 17440 bytes; 65536
    // leaves ample room.
    std::vector<unsigned char> buffer(1 << 16);
    const size_t chunk = 8192;
    for (size_t at = 0; at < mono.size(); at += chunk) {
        int n = static_cast<int>(std::min(chunk, mono.size() - at));
        int got = lame_encode_buffer_ieee_float(lame, mono.data() + at, mono.data() + at, n, buffer.data(),
                                                static_cast<int>(buffer.size()));
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + std::max(0, got));
    }
    // The encoder holds back samples between calls; without the flush the end of the music would
    // be lost.
    int got = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + std::max(0, got));
    // The first frame is a placeholder for the encoder tag, which knows the exact length.
    size_t tag = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    // The tag overwrites bytes in place, so the frames after it keep their positions.
    if (tag > 0 && tag <= bytes.size()) std::copy(buffer.begin(), buffer.begin() + tag, bytes.begin());
    lame_close(lame);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

double PeakFrequency(const std::vector<float>& stereo, double lo, double hi, double step, int rate) {
    auto strongest = [&](double from, double to, double by) {
        // Starting below zero lets the first frequency win even in silence, where the result is
        // therefore lo. On a tie the lower frequency stays.
        double best = from, bestMagnitude = -1;
        for (double hz = from; hz <= to; hz += by) {
            double m = Magnitude(stereo, hz, rate);
            if (m > bestMagnitude) {
                bestMagnitude = m;
                best = hz;
            }
        }
        return best;
    };
    // A coarse pass finds the peak's neighbourhood, a fine pass its top.
    const double coarse = strongest(lo, hi, 1.0);
    // The margin of 1.5 Hz exceeds the coarse step, so a top between two coarse points is still
    // covered. For a 440.3 Hz tone the coarse pass gives 440 and the fine pass searches 438.5 to
    // 441.5.
    return strongest(std::max(lo, coarse - 1.5), std::min(hi, coarse + 1.5), step);
}

std::vector<size_t> Onsets(const std::vector<float>& stereo, float threshold, size_t gap) {
    std::vector<size_t> found;
    // Starting with a full gap lets a sound in the very first frame count as an onset.
    size_t quiet = gap;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (std::fabs(stereo[2 * i]) > threshold) {
            // A loud frame resets the count, so the brief quiet around a wave's zero crossings
            // does not start a new onset as long as it is shorter than the gap.
            if (quiet >= gap) found.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

std::vector<float> Slice(const std::vector<float>& stereo, size_t begin, size_t end) {
    // The end is limited first and the beginning then to the end, so the range stays valid: frames
    // 150 to 200 of a 100-frame signal give an empty result.
    end = std::min(end, stereo.size() / 2);
    begin = std::min(begin, end);
    return {stereo.begin() + static_cast<std::ptrdiff_t>(2 * begin),
            stereo.begin() + static_cast<std::ptrdiff_t>(2 * end)};
}

} // namespace music
