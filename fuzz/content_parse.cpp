// Fuzzes the content reader on plain bytes: parse, merge and note generation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        BinaryContentFile file(bytes);
        file.CombinedTrack();
        file.getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent::None,
                                    BinaryContentHelper::MidiMetaEvent::Tempo, true);
    } catch (const ContentFormatError&) {
    }
    try {
        // The generator parses again on its own, as the game does.
        ContentNoteGenerator().GenerateNotes(bytes, Difficulty::Advanced, nullptr, nullptr, nullptr);
    } catch (const ContentFormatError&) {
    }
    return 0;
}
