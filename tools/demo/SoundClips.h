#pragma once
// The short sound effects the game plays during a run and on the menu, synthesised from a few
// sine, triangle and noise voices so that they match the demo songs and need no recording:
// landings ("hit", "perfect"), pick-ups ("diamond", "diamond.add", "star"), the fall ("die"), the
// second chance ("revive") and buttons ("tap"). Each is written as 16-bit mono WAV at 44.1 kHz
// to resources/sounds/<id>.wav; the sound-effect group in resources/assets/audio.json lists them.
//
//   SoundClips::WriteAll(resources / "sounds", report);   // part of build-demo
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class SoundClips {
public:
    static constexpr int sampleRate = 44100;

    // The ids, in the order they are written.
    static const std::vector<std::string>& Ids();
    // The clip's samples (mono, -1..1, peak at about -3 dBFS); empty for an unknown id. The same
    // id always gives the same samples.
    static std::vector<float> Render(const std::string& id);
    // A 16-bit PCM mono WAV file of the samples.
    static std::string Wav(const std::vector<float>& samples, int rate = sampleRate);
    // Writes every clip into folder (created when missing); throws std::runtime_error when a
    // file cannot be written.
    static void WriteAll(const std::filesystem::path& folder,
                         const std::function<void(const std::string&)>& report);
};
