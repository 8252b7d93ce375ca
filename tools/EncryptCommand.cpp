// orbalo-content encrypt IN OUT: a plain MIDI file becomes a content file.
#include <iostream>
#include <memory>

#include "content/BinaryContentFile.h"
#include "content/CryptoHelper.h"
#include "engine/Files.h"
#include "tools/Command.h"

namespace {

int RunEncrypt(const std::string& in, const std::string& out) {
    auto plain = engine::Files::ReadAll(in);
    if (!plain) {
        std::cerr << "error: cannot read " << in << "\n";
        return 1;
    }
    const std::vector<uint8_t> bytes(plain->begin(), plain->end());
    try {
        // Refuse what the game could not read back, before it ships.
        BinaryContentFile check(bytes);
    } catch (const ContentFormatError& e) {
        std::cerr << "error: " << in << ": " << e.what() << " (" << e.InnerMessage() << ")\n";
        return 1;
    }
    try {
        const auto cipher = CryptoHelper::EnCryptContentFile(bytes);
        if (!engine::Files::WriteAtomic(
                out, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size())))
            return 1;
    } catch (const CryptoError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "encrypted " << bytes.size() << " bytes into " << out << "\n";
    return 0;
}

ToolCommand encrypt("encrypt", "Encrypt a plain MIDI file into a content file", [](CLI::App& cmd) {
    auto in = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    cmd.add_option("input", *in, "plain MIDI file")->required();
    cmd.add_option("output", *out, "content file to write")->required();
    return [in, out] { return RunEncrypt(*in, *out); };
});

} // namespace
