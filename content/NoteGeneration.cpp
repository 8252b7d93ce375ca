/*
 * Decrypts a content file into a local buffer and runs a note generator over it, ignoring the
 * callback that also receives a float.
 */
#include "content/NoteGeneration.h"

#include "content/ContentNoteGenerator.h"
#include "content/CryptoHelper.h"

void NoteGeneration::LoadFileContent(std::span<const uint8_t> data, Difficulty difficulty,
                                     const std::function<void(std::vector<NoteData>)>& callbackNoteData,
                                     const std::function<void(const std::string&)>& errorLog) {
    const std::vector<uint8_t> plain = CryptoHelper::DeCryptContentFile(data);
    ContentNoteGenerator().GenerateNotes(
        plain, difficulty, [](float, const std::vector<NoteData>&) {},
        [&](std::vector<NoteData> notes) {
            // Calling an empty std::function throws, so this check and the one below let a caller
            // leave out either callback.
            if (callbackNoteData) callbackNoteData(std::move(notes));
        },
        [&](const std::string& message) {
            if (errorLog) errorLog(message);
        });
}
