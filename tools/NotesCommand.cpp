// orbalo-content notes FILE [--difficulty D] [-o OUT]: the notes the game generates from a
// content file, as JSON, through the game's own loading path.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "content/ContentNoteGenerator.h"
#include "content/NoteGeneration.h"
#include "tools/ChartFile.h"
#include "tools/Command.h"

namespace {

// Serves both directions: DifficultyNamed searches it by name, NameOf by value. The map sorts by
// spelling, so iteration does not follow the order of difficulty.
const std::map<std::string, Difficulty> DifficultyNames{{"SuperEasy", Difficulty::SuperEasy},
                                                        {"Easy", Difficulty::Easy},
                                                        {"Normal", Difficulty::Normal},
                                                        {"Advanced", Difficulty::Advanced},
                                                        {"SuperHard", Difficulty::SuperHard}};

// Ignores case, so "superhard" finds SuperHard, but needs the whole name: "hard" gives nullopt.
// The sizes are compared first because std::equal gets no end for name and would read past a
// shorter one.
std::optional<Difficulty> DifficultyNamed(std::string name) {
    for (const auto& [known, d] : DifficultyNames)
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values, which a plain char can hold for
                // non-ASCII bytes, hence the casts.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return d;
    return std::nullopt;
}

std::string NameOf(Difficulty difficulty) {
    for (const auto& [name, d] : DifficultyNames)
        if (d == difficulty) return name;
    return "?";
}

// The list as nlohmann::json(notes).dump(1) writes it, one note at a time: the JSON tree or
// even the text of a large chart would take many times the memory of its notes.
bool WriteNotesJson(std::FILE* out, const std::vector<NoteData>& notes) {
    // dump(1) writes an empty array as "[]" on one line, so the bracket lines below would not
    // match it.
    if (notes.empty()) return std::fputs("[]\n", out) >= 0;
    bool ok = std::fputs("[\n", out) >= 0;
    std::string text;
    for (size_t i = 0; i < notes.size() && ok; ++i) {
        // Each note is dumped as if it stood at the top level, one space short of its depth inside
        // the array. A space goes in front and after each newline, so a closing "}" on its own
        // line becomes " }".
        const std::string note = nlohmann::json(notes[i]).dump(1);
        text.assign(1, ' ');
        for (char c : note) {
            text += c;
            if (c == '\n') text += ' ';
        }
        // The comma follows every note but the last: of three notes, 0 and 1 get one and 2 does
        // not.
        text += i + 1 < notes.size() ? ",\n" : "\n";
        // A short write clears ok, which ends the loop, skips the closing bracket and makes the
        // function return false.
        ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    }
    return ok && std::fputs("]\n", out) >= 0;
}

// The two callbacks report failure through exitCode, a local captured by reference and returned
// straight after LoadFileContent, so they have to run before that call returns.
int RunNotes(const std::string& file, Difficulty difficulty, const ToolOutput& output) {
    const std::string out = output.Name().empty() ? "-" : output.Name();
    if (auto problem = ToolFiles::CheckOutputFolder(out)) {
        std::cerr << "error: " << *problem << "\n";
        return 1;
    }
    return WithChartFile(file, [&](std::span<const uint8_t> bytes) {
        int exitCode = 0;
        NoteGeneration::LoadFileContent(
            bytes, difficulty,
            [&](std::vector<NoteData> notes) {
                // An empty list is only a warning: "[]" is still written and the exit code stays
                // 0.
                if (notes.empty())
                    std::cerr << "warning: " << file << " has no " << NameOf(difficulty)
                              << " notes (note numbers "
                              << int(ContentNoteGenerator::lowestNotes[int(difficulty)]) << " to "
                              << int(ContentNoteGenerator::highestNotes[int(difficulty)]) << ")\n";
                std::string error;
                if (!ToolFiles::WriteOutputWith(
                        out, [&](std::FILE* stream) { return WriteNotesJson(stream, notes); }, error)) {
                    std::cerr << "error: " << error << "\n";
                    exitCode = 1;
                }
            },
            [&](const std::string& message) {
                std::cerr << "error: " << file << ": " << message << "\n";
                exitCode = 1;
            });
        return exitCode;
    });
}

} // namespace

void RegisterNotesCommand(ToolCommands& commands) {
    commands.Add("notes", "Print the notes of a content file as JSON", [](CLI::App& cmd) {
        auto file = std::make_shared<std::string>();
        cmd.add_option("file", *file, "content file (- for standard input)")->required();
        auto difficulty = std::make_shared<Difficulty>(Difficulty::Advanced);
        // The dereference relies on the check below: CLI11 runs validators before this callback,
        // so a name DifficultyNamed does not know is rejected first.
        cmd.add_option_function<std::string>(
               "--difficulty,-d",
               [difficulty](const std::string& name) { *difficulty = *DifficultyNamed(name); },
               "SuperEasy, Easy, Normal, Advanced (default) or SuperHard")
            ->check(CLI::Validator(
                [](std::string& name) -> std::string {
                    // An empty string tells CLI11 the value is accepted; other text is the error
                    // message.
                    return DifficultyNamed(name)
                               ? ""
                               : "must be one of SuperEasy, Easy, Normal, Advanced, SuperHard";
                },
                "DIFFICULTY"));
        auto output = std::make_shared<ToolOutput>();
        // No positional output here, so a second bare argument is not taken as a file to write.
        output->Add(cmd, "JSON file to write (default: standard output)", false);
        return [file, difficulty, output] { return RunNotes(*file, *difficulty, *output); };
    });
}
