// orbalo-content decrypt IN OUT: a content file back to its plain MIDI bytes.
#include <iostream>
#include <memory>

#include "content/CryptoHelper.h"
#include "engine/Files.h"
#include "tools/Command.h"

namespace {

int RunDecrypt(const std::string& in, const std::string& out) {
    auto cipher = engine::Files::ReadAll(in);
    if (!cipher) {
        std::cerr << "error: cannot read " << in << "\n";
        return 1;
    }
    try {
        const auto plain = CryptoHelper::DeCryptContentFile(
            std::span(reinterpret_cast<const uint8_t*>(cipher->data()), cipher->size()));
        if (!engine::Files::WriteAtomic(
                out, std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size())))
            return 1;
        std::cerr << "decrypted " << plain.size() << " bytes into " << out << "\n";
    } catch (const CryptoError& e) {
        std::cerr << "error: " << in << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

ToolCommand decrypt("decrypt", "Decrypt a content file into a plain MIDI file", [](CLI::App& cmd) {
    auto in = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    cmd.add_option("input", *in, "content file")->required();
    cmd.add_option("output", *out, "plain MIDI file to write")->required();
    return [in, out] { return RunDecrypt(*in, *out); };
});

} // namespace
