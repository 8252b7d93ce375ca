// orbalo-content notes FILE [--difficulty D]: the notes the game generates from a content file,
// as JSON, through the game's own loading path.
#include <iostream>
#include <map>
#include <memory>

#include "content/NoteGeneration.h"
#include "tools/ChartFile.h"
#include "tools/Command.h"

namespace {

int RunNotes(const std::string& file, Difficulty difficulty) {
    return WithChartFile(file, [&](std::span<const uint8_t> bytes) {
        int exitCode = 0;
        NoteGeneration::LoadFileContent(
            bytes, difficulty,
            [](std::vector<NoteData> notes) { std::cout << nlohmann::json(notes).dump(1) << "\n"; },
            [&](const std::string& message) {
                std::cerr << "error: " << message << "\n";
                exitCode = 1;
            });
        return exitCode;
    });
}

ToolCommand notes("notes", "Print the notes of a content file as JSON", [](CLI::App& cmd) {
    auto file = std::make_shared<std::string>();
    auto difficulty = std::make_shared<Difficulty>(Difficulty::Advanced);
    cmd.add_option("file", *file, "content file")->required();
    const std::map<std::string, Difficulty> names{{"SuperEasy", Difficulty::SuperEasy},
                                                  {"Easy", Difficulty::Easy},
                                                  {"Normal", Difficulty::Normal},
                                                  {"Advanced", Difficulty::Advanced},
                                                  {"SuperHard", Difficulty::SuperHard}};
    cmd.add_option("--difficulty,-d", *difficulty, "SuperEasy, Easy, Normal, Advanced (default) or SuperHard")
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case));
    return [file, difficulty] { return RunNotes(*file, *difficulty); };
});

} // namespace
