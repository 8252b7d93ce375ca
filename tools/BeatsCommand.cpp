// orbalo-content beats FILE... [--json] [--beats]: what the game's beat detection finds in music
// files (tempo, first beat, length, confidence, and every beat with --beats), for checking a
// song before importing it. Exit code 1 when any file could not be analysed.
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "audio/native/BeatDetector.h"
#include "tools/Command.h"

namespace {

struct BeatsOptions {
    std::vector<std::string> files;
    bool json = false;
    bool beats = false;
};

nlohmann::json AsJson(const std::string& file, const BeatDetector::Result& result, bool withBeats) {
    nlohmann::json entry{{"file", file},
                         {"bpm", result.exactBpm},
                         {"firstBeat", result.firstBeat},
                         {"durationMs", result.durationMs},
                         {"confidence", result.confidence}};
    if (withBeats) entry["beats"] = result.beats;
    return entry;
}

void PrintText(const std::string& file, const BeatDetector::Result& result, bool withBeats) {
    std::printf("%s: %.2f bpm, first beat %.3f s, %.3f s long, confidence %.2f\n", file.c_str(),
                result.exactBpm, result.firstBeat, result.durationMs / 1000.0, result.confidence);
    if (!withBeats) return;
    for (size_t i = 0; i < result.beats.size(); ++i)
        std::printf("%s%.3f", i ? " " : "  beats: ", result.beats[i]);
    std::printf("\n");
}

int RunBeats(const BeatsOptions& options) {
    nlohmann::json all = nlohmann::json::array();
    int exitCode = 0;
    const size_t count = options.files.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& file = options.files[i];
        if (count > 1) std::cerr << "[" << i + 1 << "/" << count << "] " << file << "\n";
        BeatDetector::Result result;
        std::string error;
        if (!BeatDetector::Analyse(file, result, error)) {
            exitCode = 1;
            if (options.json)
                all.push_back({{"file", file}, {"error", error}});
            else
                std::cerr << "error: " << file << ": " << error << "\n";
            continue;
        }
        if (options.json)
            all.push_back(AsJson(file, result, options.beats));
        else
            PrintText(file, result, options.beats);
    }
    if (options.json) std::cout << all.dump(1) << "\n";
    return exitCode;
}

} // namespace

void RegisterBeatsCommand(ToolCommands& commands) {
    commands.Add("beats", "Detect the tempo, first beat and beats of music files", [](CLI::App& cmd) {
        auto options = std::make_shared<BeatsOptions>();
        cmd.add_option("files", options->files, "music files (MP3, WAV, OGG, FLAC)")->required();
        cmd.add_flag("--json", options->json, "one JSON array with an object per file on standard output");
        cmd.add_flag("--beats", options->beats, "list every beat time (seconds)");
        return [options] { return RunBeats(*options); };
    });
}
