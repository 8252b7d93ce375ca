// Fuzzes the whole load of a content file: decryption, then parse and note generation. The first
// byte picks how the rest is used: as a content file as it arrives (mostly failing the padding
// check), or as plain bytes encrypted first, so that the reader behind decryption gets exercised.
#include <cstddef>
#include <cstdint>
#include <span>

#include "content/ContentFormatError.h"
#include "content/CryptoHelper.h"
#include "content/NoteGeneration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    try {
        std::vector<uint8_t> content;
        if (data[0] & 1)
            content = CryptoHelper::EnCryptContentFile(rest);
        else
            content.assign(rest.begin(), rest.end());
        NoteGeneration::LoadFileContent(
            content, Difficulty(data[0] >> 1 & 3), [](std::vector<NoteData>) {}, [](const std::string&) {});
    } catch (const CryptoError&) {
    } catch (const ContentFormatError&) {
    }
    return 0;
}
