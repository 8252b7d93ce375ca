// End-to-end sync of the window: reads the sound the device wrote (SDL's disk driver,
// interleaved stereo floats) and the window's frame log (ORBALO_FRAME_LOG), lines the song's
// music file up with the written sound by correlation, and measures for every landing drawn
// the offset between the moment the frame showed the ball on the platform and the moment the
// platform's note sounded in the written sound (positive: the picture comes after the music).
// The landing sounds are found in what is left of the written sound once the music is taken out,
// and timed against the same notes. Only landings at the song's own speed are counted.
// bench/window_sync.sh runs the window and this.
//
//   bench_window_sync WRITTEN.raw FRAMES.log MUSIC.mp3
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/audio/AudioDecoder.h"

namespace {

struct Frame {
    double playing = 0; // the sound frame heard when the frame was presented
    double clock = -1, delay = 0, speed = 1;
};
struct Landing {
    std::size_t frame;
    double note;
};

std::vector<float> Mono(const std::string& bytes) {
    const std::size_t frames = bytes.size() / (2 * sizeof(float));
    std::vector<float> out(frames);
    const auto* samples = reinterpret_cast<const float*>(bytes.data());
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
    return out;
}

// Normalised correlation of `piece` against `sound` from `at`.
double Correlation(const std::vector<float>& sound, long at, const float* piece, long length) {
    if (at < 0 || at + length > static_cast<long>(sound.size())) return -1;
    double xy = 0, xx = 0, yy = 0;
    for (long i = 0; i < length; ++i) {
        xy += double(sound[at + i]) * piece[i];
        xx += double(sound[at + i]) * sound[at + i];
        yy += double(piece[i]) * piece[i];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : -1;
}

struct Summary {
    double mean = 0, p95 = 0, worst = 0;
    std::size_t count = 0;
};

Summary Summarise(const std::vector<double>& offsets) {
    Summary s;
    s.count = offsets.size();
    if (offsets.empty()) return s;
    for (double o : offsets)
        s.mean += o;
    s.mean /= offsets.size();
    std::vector<double> spread;
    for (double o : offsets)
        spread.push_back(std::fabs(o - s.mean));
    std::sort(spread.begin(), spread.end());
    s.p95 = spread[std::min(spread.size() - 1, static_cast<std::size_t>(0.95 * spread.size()))];
    s.worst = spread.back();
    return s;
}

void Print(const char* what, const Summary& s) {
    std::printf("%-16s %4zu landings  mean %+7.2f ms  p95 spread %6.2f ms  max spread %6.2f ms  %s\n", what,
                s.count, s.mean, s.p95, s.worst,
                s.count > 0 && std::fabs(s.mean) <= 5 && s.p95 < 10 ? "(goal met)" : "(goal missed)");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_window_sync WRITTEN.raw FRAMES.log MUSIC.mp3\n");
        return 2;
    }
    const std::vector<float> written = Mono(engine::Files::ReadAll(argv[1]).value_or(""));
    std::ifstream log(argv[2]);
    engine::AudioDecoder decoder;
    if (written.empty() || !log || !decoder.Open(argv[3], true)) {
        std::fprintf(stderr, "cannot read the written sound, the frame log or the music\n");
        return 1;
    }
    std::vector<float> music;
    std::vector<float> block(4096);
    for (int64_t got; (got = decoder.Read(block.data(), 4096)) > 0;)
        music.insert(music.end(), block.begin(), block.begin() + got);
    double rate = 44100;
    std::vector<Frame> frames;
    std::vector<Landing> landings;
    for (std::string line; std::getline(log, line);) {
        std::istringstream in(line);
        std::string kind, key;
        in >> kind;
        if (kind == "rate") {
            in >> rate;
        } else if (kind == "frame") {
            Frame f;
            long long nanos;
            in >> nanos >> f.playing;
            while (in >> key) {
                double value;
                in >> value;
                if (key == "clock") f.clock = value;
                if (key == "delay") f.delay = value;
                if (key == "speed") f.speed = value;
            }
            frames.push_back(f);
        } else if (kind == "land" && !frames.empty()) {
            int index;
            Landing l{frames.size() - 1, 0};
            in >> index >> l.note;
            landings.push_back(l);
        }
    }
    if (decoder.SampleRate() != static_cast<int>(rate)) {
        std::fprintf(stderr, "the music is at %d Hz, the device at %.0f Hz\n", decoder.SampleRate(), rate);
        return 1;
    }
    // Where the music file starts in the written sound: the game's own estimate from the frames
    // at speed 1, then the best correlation within 0.2 s of it, of a second of music from the
    // middle of the part played at speed 1.
    std::vector<double> guesses;
    double lastAtSpeed1 = 0;
    for (const Frame& f : frames)
        if (f.clock >= 0 && std::fabs(f.speed - 1) < 1e-3) {
            guesses.push_back(f.playing - (f.clock - f.delay) * rate);
            lastAtSpeed1 = f.clock - f.delay;
        }
    if (guesses.empty()) {
        std::fprintf(stderr, "no frame of the play loop at speed 1 in the log\n");
        return 1;
    }
    std::nth_element(guesses.begin(), guesses.begin() + guesses.size() / 2, guesses.end());
    const long guess = std::lround(guesses[guesses.size() / 2]);
    const long piece = static_cast<long>(rate);
    const long from = std::clamp(std::lround(lastAtSpeed1 * rate / 2), 0L,
                                 std::max(0L, static_cast<long>(music.size()) - piece));
    const long search = static_cast<long>(0.2 * rate);
    long start = guess;
    double best = -2;
    for (long lag = -search; lag <= search; ++lag) {
        const double c = Correlation(written, guess + lag + from, music.data() + from, piece);
        if (c > best) best = c, start = guess + lag;
    }
    std::printf("music starts at written frame %ld (the game's estimate %+.2f ms off), correlation %.3f\n",
                start, 1000.0 * (guess - start) / rate, best);
    // The music taken out (its level fitted over the part at speed 1) leaves the effects; their
    // energy summed for the landing sounds' onsets.
    double xy = 0, yy = 0;
    const long fitted = std::min(static_cast<long>(lastAtSpeed1 * rate), static_cast<long>(music.size()));
    for (long i = std::max(0L, -start); i < fitted && start + i < static_cast<long>(written.size()); ++i)
        xy += double(written[start + i]) * music[i], yy += double(music[i]) * music[i];
    const double level = yy > 0 ? xy / yy : 0;
    std::vector<double> energy(written.size() + 1, 0.0);
    for (std::size_t at = 0; at < written.size(); ++at) {
        const long i = static_cast<long>(at) - start;
        const double e =
            written[at] - (i >= 0 && i < static_cast<long>(music.size()) ? level * music[i] : 0.0);
        energy[at + 1] = energy[at] + e * e;
    }
    auto energyOf = [&](long from, long to) { return energy[to] - energy[from]; };
    std::vector<double> drawn, sounded;
    for (const Landing& l : landings) {
        const Frame& f = frames[l.frame];
        if (f.clock < 0 || std::fabs(f.speed - 1) > 1e-3) continue;
        const double noteAt = start + (l.note - f.delay) * rate; // the note in the written sound
        // The frame showed the ball (f.clock - l.note) past the platform.
        const double landedAt = f.playing - (f.clock - l.note) * rate;
        drawn.push_back(1000.0 * (landedAt - noteAt) / rate);
        // The landing sound's onset: where the effects' energy in the next 3 ms rises most over
        // the 10 ms before, within 60 ms either side of the note.
        const long shortly = std::lround(0.003 * rate), before = std::lround(0.01 * rate);
        const long a = std::lround(noteAt - 0.06 * rate), b = std::lround(noteAt + 0.06 * rate);
        if (a - before < 0 || b + shortly >= static_cast<long>(written.size())) continue;
        long onset = a;
        double rise = 0;
        for (long i = a; i < b; ++i) {
            const double r = (energyOf(i, i + shortly) / shortly) / (energyOf(i - before, i) / before + 1e-9);
            if (r > rise) rise = r, onset = i;
        }
        if (rise > 4) sounded.push_back(1000.0 * (onset - noteAt) / rate);
    }
    std::printf("%zu landings logged, %zu at speed 1\n", landings.size(), drawn.size());
    Print("landing drawn", Summarise(drawn));
    Print("landing sound", Summarise(sounded));
    return 0;
}
