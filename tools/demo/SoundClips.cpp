#include "tools/demo/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

#include "engine/Files.h"
#include "tools/demo/DemoRandom.h"

namespace {

enum class Wave { Sine, Triangle, Bell, SoftSquare };

double Shape(Wave wave, double phase) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(phase);
    case Wave::Triangle:
        return (2.0 / std::numbers::pi) * std::asin(std::sin(phase));
    case Wave::Bell: // a struck metal bar: the fundamental with an inharmonic overtone
        return std::sin(phase) + 0.35 * std::sin(2.756 * phase) + 0.12 * std::sin(5.404 * phase);
    case Wave::SoftSquare:
        return std::tanh(3.0 * std::sin(phase)) * 0.8;
    }
    return 0;
}

// One voice of a clip. Times in seconds; the pitch glides exponentially from `from` to `to`
// over `glide`; the level rises over `attack`, then falls by e every `decay`, and is cut (with
// a short release) after `length` when given.
struct Tone {
    double start = 0;
    double from = 440, to = 0, glide = 0;
    double attack = 0.002, decay = 0.1;
    double level = 1;
    Wave wave = Wave::Sine;
    double length = 0;
};

// Filtered noise: a click, a thump or a hiss.
struct Noise {
    double start = 0, length = 0.01;
    double attack = 0.0005, decay = 0.005;
    double level = 0.5;
    double cutoffHz = 4000;
    uint64_t seed = 1;
};

struct Recipe {
    double seconds = 0;
    std::vector<Tone> tones = {};
    std::vector<Noise> noises = {};
};

constexpr double release = 0.003;

void AddTone(std::vector<float>& out, const Tone& tone) {
    const double rate = SoundClips::sampleRate;
    const size_t first = static_cast<size_t>(tone.start * rate);
    const double to = tone.to > 0 ? tone.to : tone.from;
    double phase = 0;
    for (size_t n = first; n < out.size(); ++n) {
        const double t = static_cast<double>(n - first) / rate;
        const double glided = tone.glide > 0 ? std::min(1.0, t / tone.glide) : 1.0;
        const double frequency = tone.from * std::pow(to / tone.from, glided);
        phase += 2.0 * std::numbers::pi * frequency / rate;
        double envelope = std::min(1.0, t / std::max(tone.attack, 1e-5)) * std::exp(-t / tone.decay);
        if (tone.length > 0 && t > tone.length) envelope *= std::max(0.0, 1.0 - (t - tone.length) / release);
        if (t > tone.attack && envelope < 1e-5) break;
        out[n] += static_cast<float>(tone.level * envelope * Shape(tone.wave, phase));
    }
}

void AddNoise(std::vector<float>& out, const Noise& noise) {
    const double rate = SoundClips::sampleRate;
    const size_t first = static_cast<size_t>(noise.start * rate);
    const size_t end = std::min(out.size(), first + static_cast<size_t>((noise.length + release) * rate));
    DemoRandom random(noise.seed);
    // One-pole low-pass: the higher the cut-off, the brighter the noise.
    const double smoothing = 1.0 - std::exp(-2.0 * std::numbers::pi * noise.cutoffHz / rate);
    double filtered = 0;
    for (size_t n = first; n < end; ++n) {
        const double t = static_cast<double>(n - first) / rate;
        filtered += smoothing * ((random.Unit() * 2.0 - 1.0) - filtered);
        double envelope = std::min(1.0, t / std::max(noise.attack, 1e-5)) * std::exp(-t / noise.decay);
        if (t > noise.length) envelope *= std::max(0.0, 1.0 - (t - noise.length) / release);
        out[n] += static_cast<float>(noise.level * envelope * filtered);
    }
}

// Note frequencies used below (equal temperament, A4 = 440 Hz).
constexpr double A5 = 880.0, B5 = 987.77, Cs6 = 1108.73, E6 = 1318.51, A6 = 1760.0, C7 = 2093.0, E7 = 2637.02,
                 G7 = 3135.96, A7 = 3520.0;

const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        // A wooden knock as the ball lands: a falling triangle blip over a short click.
        {"hit",
         {0.16,
          {{.from = 660, .to = 440, .glide = 0.03, .attack = 0.001, .decay = 0.035, .wave = Wave::Triangle},
           {.from = 1320, .attack = 0.001, .decay = 0.02, .level = 0.4}},
          {{.length = 0.01, .decay = 0.004, .level = 0.5, .cutoffHz = 4000, .seed = 11}}}},
        // A landing in the middle of the platform: two bright bell notes a fourth apart.
        {"perfect",
         {0.45,
          {{.from = E6, .decay = 0.09, .wave = Wave::Bell},
           {.start = 0.06, .from = A6, .decay = 0.14, .level = 0.9, .wave = Wave::Bell},
           {.start = 0.06, .from = A7, .decay = 0.05, .level = 0.2}}}},
        // The diamond picked up: a quick rising sparkle of three bells.
        {"diamond",
         {0.4,
          {{.from = C7, .decay = 0.08, .level = 0.8, .wave = Wave::Bell},
           {.start = 0.045, .from = E7, .decay = 0.09, .level = 0.8, .wave = Wave::Bell},
           {.start = 0.09, .from = G7, .decay = 0.13, .level = 0.9, .wave = Wave::Bell}},
          {{.length = 0.12, .attack = 0.001, .decay = 0.04, .level = 0.08, .cutoffHz = 9000, .seed = 23}}}},
        // The diamond balance grows: a two-note coin.
        {"diamond.add",
         {0.36,
          {{.from = B5, .decay = 0.05, .level = 0.6, .wave = Wave::SoftSquare, .length = 0.07},
           {.start = 0.07, .from = E6, .decay = 0.12, .level = 0.7, .wave = Wave::SoftSquare}}}},
        // A star marker reached: an arpeggiated major chord that rings.
        {"star",
         {0.8,
          {{.from = A5, .attack = 0.02, .decay = 0.25, .level = 0.5},
           {.start = 0.03, .from = Cs6, .attack = 0.02, .decay = 0.25, .level = 0.5},
           {.start = 0.06, .from = E6, .attack = 0.02, .decay = 0.25, .level = 0.5},
           {.start = 0.09, .from = A6, .attack = 0.02, .decay = 0.25, .level = 0.5},
           {.start = 0.09, .from = A7, .decay = 0.2, .level = 0.3, .wave = Wave::Bell}}}},
        // The ball falls: a long falling sweep over a low thump.
        {"die",
         {0.7,
          {{.from = 520, .to = 90, .glide = 0.5, .attack = 0.005, .decay = 0.25, .wave = Wave::Triangle}},
          {{.length = 0.25, .attack = 0.002, .decay = 0.08, .level = 0.5, .cutoffHz = 300, .seed = 37}}}},
        // A second chance: a rising sweep that lands on two bells.
        {"revive",
         {0.75,
          {{.from = 220,
            .to = 880,
            .glide = 0.35,
            .attack = 0.01,
            .decay = 0.3,
            .level = 0.8,
            .wave = Wave::Triangle},
           {.start = 0.33, .from = A6, .decay = 0.18, .level = 0.6, .wave = Wave::Bell},
           {.start = 0.4, .from = E7, .decay = 0.2, .level = 0.4, .wave = Wave::Bell}}}},
        // A button: a very short soft blip.
        {"tap", {0.07, {{.from = 1500, .to = 1100, .glide = 0.02, .attack = 0.0005, .decay = 0.012}}}},
    };
    return recipes;
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

const std::vector<std::string>& SoundClips::Ids() {
    static const std::vector<std::string> ids = {"hit",  "perfect", "diamond", "diamond.add",
                                                 "star", "die",     "revive",  "tap"};
    return ids;
}

std::vector<float> SoundClips::Render(const std::string& id) {
    auto found = Recipes().find(id);
    if (found == Recipes().end()) return {};
    const Recipe& recipe = found->second;
    std::vector<float> out(static_cast<size_t>(recipe.seconds * sampleRate), 0.0f);
    for (const Tone& tone : recipe.tones)
        AddTone(out, tone);
    for (const Noise& noise : recipe.noises)
        AddNoise(out, noise);
    // Peak at about -3 dBFS, and a short fade so the clip never ends on a click.
    float peak = 0;
    for (float s : out)
        peak = std::max(peak, std::abs(s));
    const float gain = peak > 0 ? 0.707f / peak : 0.0f;
    const size_t fade = std::min(out.size(), static_cast<size_t>(0.005 * sampleRate));
    for (size_t n = 0; n < out.size(); ++n) {
        out[n] *= gain;
        const size_t left = out.size() - n;
        if (left <= fade) out[n] *= static_cast<float>(left - 1) / static_cast<float>(fade);
    }
    return out;
}

std::string SoundClips::Wav(const std::vector<float>& samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4); // format chunk size
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, static_cast<uint32_t>(rate), 4);
    PutLittleEndian(out, static_cast<uint32_t>(rate) * 2, 4); // bytes per second
    PutLittleEndian(out, 2, 2);                               // bytes per frame
    PutLittleEndian(out, 16, 2);                              // bits per sample
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (float s : samples) {
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutLittleEndian(out, static_cast<uint32_t>(static_cast<int16_t>(value)) & 0xFFFF, 2);
    }
    return out;
}

void SoundClips::WriteAll(const std::filesystem::path& folder,
                          const std::function<void(const std::string&)>& report) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    size_t bytes = 0;
    std::string names;
    for (const std::string& id : Ids()) {
        const std::string wav = Wav(Render(id));
        if (!engine::Files::WriteAtomic(folder / (id + ".wav"), wav))
            throw std::runtime_error("cannot write " + (folder / (id + ".wav")).string());
        bytes += wav.size();
        names += (names.empty() ? "" : ", ") + id;
    }
    report("sounds: " + names + " (" + std::to_string(Ids().size()) + " clips, " +
           std::to_string(bytes / 1024) + " KB)");
}
