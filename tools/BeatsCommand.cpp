// orbalo-content beats FILE... [--json] [--beats] [--hand-built] [--features DIR] [-o OUT]: what the
// game's beat detection finds in music files (tempo, first beat, length, confidence, and every
// beat with --beats), for checking a song before importing it. --hand-built leaves the learned
// model out; --features writes, per file, the beat model's input (DIR/<file name>.features: a text
// line "orbalo-beat-features FRAMES FEATURES FRAME_RATE FIRST_FRAME_TIME", then FRAMES x FEATURES
// little-endian 32-bit floats), for training it. Exit code 1 when any file could not be analysed.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "audio/native/BeatDetector.h"
#include "tools/Command.h"
#include "tools/ToolFiles.h"

namespace {

// The parser writes into these fields through references bound in RegisterBeatsCommand, so one
// object has to live from registration until the command has run.
struct BeatsOptions {
    std::vector<std::string> files;
    bool json = false;
    bool beats = false;
    bool handBuilt = false;
    std::string featuresDir;
    std::string output; // "-" or empty: standard output
};

// The "beats" key is present only when withBeats is set, so a reader of the JSON has to treat it
// as optional. Length stays in milliseconds here, while PrintText divides it by 1000.
nlohmann::json AsJson(const std::string& file, const BeatDetector::Result& result, bool withBeats) {
    nlohmann::json entry{{"file", file},
                         {"bpm", result.exactBpm},
                         {"firstBeat", result.firstBeat},
                         {"durationMs", result.durationMs},
                         {"confidence", result.confidence}};
    if (withBeats) entry["beats"] = result.beats;
    return entry;
}

void PrintText(std::FILE* out, const std::string& file, const BeatDetector::Result& result, bool withBeats) {
    std::fprintf(out, "%s: %.2f bpm, first beat %.3f s, %.3f s long, confidence %.2f\n", file.c_str(),
                 result.exactBpm, result.firstBeat, result.durationMs / 1000.0, result.confidence);
    if (!withBeats) return;
    // The first beat carries the "  beats: " label and later ones a single space, so the whole
    // list stays on one line. With no beats found, only the closing newline is printed.
    for (size_t i = 0; i < result.beats.size(); ++i)
        std::fprintf(out, "%s%.3f", i ? " " : "  beats: ", result.beats[i]);
    std::fprintf(out, "\n");
}

// Runs the detector only as far as its onset envelope, then turns that into the model's input. The
// result object is there because ReadOnsets asks for one; its contents are dropped. The output
// name keeps the extension, so song.mp3 becomes song.mp3.features and does not collide with
// song.ogg.
bool WriteFeatures(const std::string& file, const std::string& dir, std::string& error) {
    BeatDetector::Result result;
    const std::optional<OnsetEnvelope> envelope = BeatDetector::ReadOnsets(file, result, error);
    if (!envelope) return false;
    const std::vector<float> features = BeatModel::Features(*envelope);
    const std::filesystem::path path =
        std::filesystem::path(dir) / (std::filesystem::path(file).filename().string() + ".features");
    return ToolFiles::WriteOutputWith(
        path.string(),
        [&](std::FILE* out) {
            // Nine significant digits are enough to read a 32-bit float back exactly.
            std::fprintf(out, "orbalo-beat-features %zu %d %.9g %.9g\n", envelope->onset.size(),
                         BeatModel::kFeatures, envelope->frameRate, envelope->firstFrameTime);
            // A short write makes the callback return false, so a truncated file does not count as
            // written.
            return std::fwrite(features.data(), sizeof(float), features.size(), out) == features.size();
        },
        error);
}

// Why the name cannot be a music file to analyse, or nothing: the decoders would report a
// folder as an empty file and wait on a pipe.
std::optional<std::string> NotAMusicFile(const std::string& file) {
    // The error_code overload reports trouble through the status instead of throwing. Links are
    // followed, so a link to a regular file passes the checks below.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "a folder, not a music file";
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file (a device or pipe), not a music file";
    return std::nullopt;
}

// Handles the files one after another; a failure sets the exit code to 1 and moves on, so one bad
// file does not cost the results of the others.
int RunBeats(const BeatsOptions& options, std::FILE* out) {
    nlohmann::json all = nlohmann::json::array();
    int exitCode = 0;
    const size_t count = options.files.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& file = options.files[i];
        // Progress goes to standard error to keep it out of results written to standard output.
        if (count > 1) std::cerr << "[" << i + 1 << "/" << count << "] " << file << "\n";
        BeatDetector::Result result;
        std::string error;
        if (std::optional<std::string> problem = NotAMusicFile(file)) error = *problem;
        // The error text doubles as the state of this file: while it is empty the name has passed
        // the check and the next step may run.
        if (error.empty() && !options.featuresDir.empty() &&
            !WriteFeatures(file, options.featuresDir, error)) {
            exitCode = 1;
            std::cerr << "error: " << file << ": " << error << "\n";
            continue;
        }
        // A problem found earlier short-circuits the test, so Analyse is not called for such a
        // name and the earlier message is the one reported. A null model selects the hand-built
        // detector.
        if (!error.empty() ||
            !BeatDetector::Analyse(file, result, error, options.handBuilt ? nullptr : BeatModel::Shipped())) {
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
            PrintText(out, file, result, options.beats);
    }
    // The array can only be written once every file is done, whereas text results go out file by
    // file. A single file still gives an array, with one element.
    if (options.json) std::fputs((all.dump(1) + "\n").c_str(), out);
    return exitCode;
}

} // namespace

void RegisterBeatsCommand(ToolCommands& commands) {
    commands.Add("beats", "Detect the tempo, first beat and beats of music files", [](CLI::App& cmd) {
        auto options = std::make_shared<BeatsOptions>();
        cmd.add_option("files", options->files, "music files (MP3, WAV, OGG, FLAC)")->required();
        cmd.add_flag("--json", options->json, "one JSON array with an object per file on standard output");
        cmd.add_flag("--beats", options->beats, "list every beat time (seconds)");
        cmd.add_flag("--hand-built", options->handBuilt,
                     "the hand-built detector, without the learned model");
        cmd.add_option("--features", options->featuresDir, "folder to write each file's beat-model input to")
            ->check(CLI::ExistingDirectory);
        cmd.add_option("-o,--output", options->output,
                       "file to write the results to (- for standard output)");
        // Capturing the shared pointer by value keeps the options alive after this registration
        // function returns.
        return [options] {
            int exitCode = 0;
            std::string error;
            const std::string out = options->output.empty() ? "-" : options->output;
            if (!ToolFiles::WriteOutputWith(
                    out,
                    [&](std::FILE* stream) {
                        // The exit code travels through the captured variable. Returning true even
                        // after a failed file tells the writer that the output itself is good, so
                        // the results of the other files are kept.
                        exitCode = RunBeats(*options, stream);
                        return true;
                    },
                    error)) {
                // Failing to write the output gives exit code 1 whatever the analysis returned.
                std::cerr << "error: " << error << "\n";
                return 1;
            }
            return exitCode;
        };
    });
}
