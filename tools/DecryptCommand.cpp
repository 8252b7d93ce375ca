// orbalo-content decrypt IN [OUT | -o OUT]: a content file back to its plain MIDI bytes. "-"
// reads standard input or writes standard output.
#include <iostream>
#include <memory>

#include "content/CryptoHelper.h"
#include "tools/ChartFile.h"
#include "tools/Command.h"
#include "tools/ToolFiles.h"

namespace {

// Decrypts wholly in memory and writes only afterwards, so input that cannot be read or decrypted
// leaves the output untouched. A missing output name is a usage error and returns 2; each later
// failure returns 1.
int RunDecrypt(const std::string& in, const ToolOutput& output) {
    if (output.Name().empty()) {
        std::cerr << "orbalo-content decrypt: an output is needed: OUT or -o OUT (- for standard output)\n";
        return 2;
    }
    // Comes before ReadInput, so an unusable output folder ends the run before standard input is
    // consumed.
    if (auto problem = ToolFiles::CheckOutputFolder(output.Name())) {
        std::cerr << "error: " << *problem << "\n";
        return 1;
    }
    std::string error;
    auto cipher = ToolFiles::ReadInput(in, error, MaxChartFileBytes);
    if (!cipher) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    try {
        const auto plain = CryptoHelper::DeCryptContentFile(
            std::span(reinterpret_cast<const uint8_t*>(cipher->data()), cipher->size()));
        if (!ToolFiles::WriteOutput(
                output.Name(), std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()),
                error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        // With "-" the plain bytes went to standard output, and success stays silent.
        if (output.Name() != "-")
            std::cerr << "decrypted " << plain.size() << " bytes into " << output.Name() << "\n";
    } catch (const CryptoError& e) {
        std::cerr << "error: " << in << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

void RegisterDecryptCommand(ToolCommands& commands) {
    commands.Add("decrypt", "Decrypt a content file into a plain MIDI file", [](CLI::App& cmd) {
        // The setup lambda returns before the command line is parsed, while CLI11 keeps references
        // to these strings. The returned closure shares ownership, which keeps them alive until
        // RunDecrypt reads them.
        auto in = std::make_shared<std::string>();
        auto output = std::make_shared<ToolOutput>();
        cmd.add_option("input", *in, "content file (- for standard input)")->required();
        output->Add(cmd, "plain MIDI file to write", true);
        return [in, output] { return RunDecrypt(*in, *output); };
    });
}
