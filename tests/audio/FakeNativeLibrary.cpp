/*
 * Stands in for the native sound library by giving SP a table of functions that note their calls
 * as text and answer from fields a test can set. Install has to run first, since it points the
 * table at the shared instance.
 */
#include "tests/audio/FakeNativeLibrary.h"

#include <sstream>

namespace audiotest {
namespace {

// The functions in the table capture nothing, so they reach the instance through this pointer. It
// is null until Install runs.
FakeNativeLibrary* fake = nullptr;

template <typename T> void Note(const char* name, T value) {
    std::ostringstream text;
    text << name << " " << value;
    fake->calls.push_back(text.str());
}
void Note(const char* name) {
    fake->calls.emplace_back(name);
}

} // namespace

FakeNativeLibrary& FakeNativeLibrary::Install() {
    static FakeNativeLibrary instance;
    // Clears the calls and settings left by an earlier test. The object itself stays the same, so
    // references from earlier Install calls remain valid.
    instance = FakeNativeLibrary{};
    fake = &instance;
    SP::UseLibrary(SP::Library{
        [](void (*f)(const char*)) {
            fake->logFunc = f;
            Note("SetLogFunc");
        },
        [] { Note("VerboseLog"); },
        [](int32_t rate, int32_t frames) {
            // Joins both numbers into one entry, such as "Init2 44100 512".
            Note("Init2", std::to_string(rate) + " " + std::to_string(frames));
        },
        [](const char* path) { Note("OpenFile", path); },
        [] { return int32_t(fake->ready); },
        [] { return int32_t(fake->error); },
        [] { Note("Play"); },
        [] { Note("Pause"); },
        [](int32_t play) { Note("SetPlayPause", play); },
        [](float seconds) { Note("Seek", seconds); },
        [] {
            // Position reads are counted instead of noted, which keeps frequent polling out of the
            // call list.
            ++fake->positionReads;
            return fake->position;
        },
        [] { return fake->duration; },
        [] { return int32_t(fake->playing); },
        [](float volume) { Note("SetVolume", volume); },
        [](float speed) { Note("SetPlayingSpeed", speed); },
        [](int32_t preserve) { Note("SetPreservePitch", preserve); },
        [](const char* path) {
            Note("DetectBeat", path);
            return fake->beatText;
        },
        [] { Note("OnBackground"); },
        [] { Note("OnForeground"); },
        nullptr, // no beat list
    });
    return instance;
}

// Matches only at the start of an entry, in call order: "Play" finds Play but not SetPlayPause,
// while "Set" finds every setter.
std::vector<std::string> FakeNativeLibrary::Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : calls)
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

} // namespace audiotest
