// orbalo-content encrypt IN [OUT | -o OUT]: a plain MIDI file becomes a content file. "-" reads
// standard input or writes standard output.
#include <iostream>
#include <memory>

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "content/CryptoHelper.h"
#include "tools/Command.h"
#include "tools/ToolFiles.h"

namespace {

// Why the game could not play this file, or nothing: the reader's own refusal, a file without
// tracks or without notes, and whatever the note generation refuses (a zero division, a zero
// tempo).
std::optional<std::string> Unplayable(const std::vector<uint8_t>& bytes) {
    try {
        BinaryContentFile file(bytes);
        if (file.tracks.empty()) {
            const int count = bytes.size() >= 12 ? int16_t(bytes[10] << 8 | bytes[11]) : 0;
            return "the file has no tracks (its header says " + std::to_string(count) +
                   "): the game would build no platforms from it";
        }
    } catch (const ContentFormatError& e) {
        return std::string(e.what()) + " (" + e.InnerMessage() + ")";
    }
    std::optional<std::string> refusal;
    size_t notes = 0;
    ContentNoteGenerator().GenerateNotes(
        bytes, Difficulty::Advanced, {}, [&](std::vector<NoteData> all) { notes = all.size(); },
        [&](const std::string& message) { refusal = message; });
    if (!refusal && notes == 0)
        refusal = "the file has " + std::to_string(BinaryContentFile(bytes).tracks.size()) +
                  " track(s) but no notes: the game would build no platforms from it";
    return refusal;
}

int RunEncrypt(const std::string& in, const ToolOutput& output) {
    if (output.Name().empty()) {
        std::cerr << "orbalo-content encrypt: an output is needed: OUT or -o OUT (- for standard output)\n";
        return 2;
    }
    if (auto problem = ToolFiles::CheckOutputFolder(output.Name())) {
        std::cerr << "error: " << *problem << "\n";
        return 1;
    }
    std::string error;
    auto plain = ToolFiles::ReadInput(in, error, BinaryContentFile::MaxContentBytes);
    if (!plain) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    const std::vector<uint8_t> bytes(plain->begin(), plain->end());
    // Refuse what the game could not read back, before it ships.
    if (auto refusal = Unplayable(bytes)) {
        std::cerr << "error: " << in << ": " << *refusal << "\n";
        return 1;
    }
    try {
        const auto cipher = CryptoHelper::EnCryptContentFile(bytes);
        if (!ToolFiles::WriteOutput(
                output.Name(), std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()),
                error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
    } catch (const CryptoError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    if (output.Name() != "-")
        std::cerr << "encrypted " << bytes.size() << " bytes into " << output.Name() << "\n";
    return 0;
}

} // namespace

void RegisterEncryptCommand(ToolCommands& commands) {
    commands.Add("encrypt", "Encrypt a plain MIDI file into a content file", [](CLI::App& cmd) {
        auto in = std::make_shared<std::string>();
        auto output = std::make_shared<ToolOutput>();
        cmd.add_option("input", *in, "plain MIDI file (- for standard input)")->required();
        output->Add(cmd, "content file to write", true);
        return [in, output] { return RunEncrypt(*in, *output); };
    });
}
