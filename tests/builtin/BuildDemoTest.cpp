// build-demo itself: the same plan gives the same files, byte for byte, music included, and the
// music starts at its first sample (the encoder's delay is marked for the decoder to skip).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Files.h"
#include "tests/builtin/BuiltinContent.h"
#include "tests/support/FreshRuntime.h"
#include "tools/demo/DemoBuilder.h"

namespace {

// A few bars are enough to go through every step of a song.
const char* ShortPlan = R"({
  "ticksPerBeat": 480, "contentPath": "/Vantora/content",
  "scales": {"minor": [0, 2, 3, 5, 7, 8, 10]},
  "localSongRow": {"id": 100000, "contentType": "LocalGenerate"},
  "songs": [{
    "id": 1, "assetId": "short_song", "title": "Short Song", "author": "Test", "seed": 99, "bpm": 150, "key": 60,
    "scale": "minor", "programs": {"lead": 80, "chords": 89, "bass": 38, "arp": 46},
    "progressions": {"verse": [1, 6], "chorus": [4, 5], "outro": [1]},
    "form": ["verse:2", "chorus:2", "outro:1"], "flyingRuns": true
  }]
})";

// Build writes the plan and builds it into a folder of its own, so two runs in one test can be
// compared file by file. The member built holds the songs of the latest run only.
class BuildDemo : public testsupport::FreshRuntime {
protected:
    std::filesystem::path Build(const std::string& folder) {
        DemoOptions options;
        options.plan = dataDir / "plan.json";
        options.resources = dataDir / folder;
        options.only = "short_song";
        options.jobs = 1;
        // The stream is a temporary, closed at the end of this statement, so the plan is fully on
        // disk before the builder reads it.
        std::ofstream(options.plan) << ShortPlan;
        built = DemoBuilder::Build(options);
        return options.resources / "content";
    }
    // A missing file reads as an empty string. That is why the test also checks that the bytes
    // aren't empty: two missing files would otherwise compare as equal.
    std::string Read(const std::filesystem::path& file) { return engine::Files::ReadAll(file).value_or(""); }
    std::vector<BuiltSong> built;
};

TEST_F(BuildDemo, GivesTheSameFilesTwiceAndMusicThatStartsOnTime) {
    std::filesystem::path first = Build("first");
    std::filesystem::path second = Build("second");
    for (const char* name : {"short_song.bin", "short_song.mp3"}) {
        std::string bytes = Read(first / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, Read(second / name)) << name;
    }
    ASSERT_EQ(built.size(), 1u);
    EXPECT_FALSE(built[0].chart.flyingGroups.empty());

    // Decoded, the music is exactly as long as what was rendered: no encoder delay in front.
    builtin::DecodedMusic music = builtin::DecodeMp3(first / "short_song.mp3");
    // Half a sample of tolerance allows only for rounding in seconds times rate; a single extra
    // sample of delay would fail.
    EXPECT_NEAR(static_cast<double>(music.mono.size()), built[0].musicSeconds * music.sampleRate, 0.5);
}

TEST_F(BuildDemo, RefusesABadPlanAndWritesNothing) {
    struct Case {
        std::string from, to, reason;
    };
    // Each case breaks one thing in the good plan and names a piece of text the error message must
    // contain.
    const std::vector<Case> cases = {
        {"\"assetId\": \"short_song\"", "\"assetId\": \"../short_song\"", "plain file name"},
        {"\"bpm\": 150", "\"bpm\": 0", "tempo"},
        {"\"verse\": [1, 6]", "\"verse\": [1, 9]", "chord degrees"},
        {"\"lead\": 80", "\"lead\": 200", "programs"},
        {"\"outro\": [1]", "\"coda\": [1]", "no progression for outro"},
        {"[0, 2, 3, 5, 7, 8, 10]", "[0, 2, 3]", "seven steps"},
        {"\"form\"", "\"forms\"", "form"},
    };
    for (const Case& bad : cases) {
        DemoOptions options;
        options.plan = dataDir / "plan.json";
        options.resources = dataDir / "out";
        options.music = false;
        std::string plan = builtin::Replace(ShortPlan, bad.from, bad.to);
        // If the text to replace were no longer in the plan, the builder would get a good plan and
        // the case would test nothing.
        ASSERT_NE(plan, ShortPlan) << bad.from;
        std::ofstream(options.plan) << plan;
        try {
            DemoBuilder::Build(options);
            ADD_FAILURE() << bad.reason << ": accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(bad.reason), std::string::npos) << e.what();
        }
        // All cases share this folder, so it must still not exist after each one: a plan has to be
        // refused before any output is created.
        EXPECT_FALSE(std::filesystem::exists(dataDir / "out")) << bad.reason;
    }
    DemoOptions options;
    options.plan = dataDir / "plan.json";
    options.resources = dataDir / "out";
    // The plan itself is good here; a song name it doesn't hold is refused just as early, with no
    // folder left behind.
    options.only = "no_such_song";
    std::ofstream(options.plan) << ShortPlan;
    EXPECT_THROW(DemoBuilder::Build(options), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "out"));
}

} // namespace
