// Tempo and length detection on generated music at known tempos.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/native/BeatDetector.h"
#include "audio/native/nativecpp.h"
#include "tests/nativecpp/GeneratedMusic.h"
#include "tests/support/FreshRuntime.h"

namespace fs = std::filesystem;

namespace {

struct BeatFile {
    std::string name;
    int bpm;
    fs::path path;
};

// The one-minute files are made once per run of this binary and removed at its end.
class BeatFiles : public ::testing::Environment {
public:
    static const std::vector<BeatFile>& All() {
        static BeatFiles* files = [] {
            auto* env = new BeatFiles;
            ::testing::AddGlobalTestEnvironment(env);
            env->Make();
            return env;
        }();
        return files->files;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

private:
    void Make() {
        dir = testsupport::MakeTempDir("orbalo-beats");
        for (int bpm : {90, 120, 150}) {
            for (const char* kind : {"clicks", "drums"}) {
                std::vector<float> mono = std::string(kind) == "clicks" ? music::ClickTrack(bpm, 60.0)
                                                                        : music::DrumPattern(bpm, 60.0);
                for (const char* ext : {".wav", ".mp3"}) {
                    std::string name = std::string(kind) + std::to_string(bpm) + ext;
                    fs::path path = dir / name;
                    if (std::string(ext) == ".mp3")
                        music::WriteMp3(path, mono);
                    else
                        music::WriteWav(path, mono);
                    files.push_back({name, bpm, path});
                }
            }
        }
    }
    fs::path dir;
    std::vector<BeatFile> files;
};

class BeatDetectionTest : public testsupport::FreshRuntime {};

// Field `index` of the library's "|"-separated answer.
std::string Field(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find('|', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return text.substr(start, text.find('|', start) - start);
}

TEST_F(BeatDetectionTest, FindsTempoAndLengthOfClicksAndDrumsInWavAndMp3) {
    for (const BeatFile& file : BeatFiles::All()) {
        SCOPED_TRACE(file.name);
        const std::string answer = DetectBeat(file.path.c_str());
        ASSERT_EQ(Field(answer, 0), "beat") << answer;
        EXPECT_NEAR(std::stoi(Field(answer, 4)), file.bpm, 1) << answer;
        EXPECT_NEAR(std::stoi(Field(answer, 2)), 60000, 10) << answer;
        EXPECT_NEAR(std::stod(Field(answer, 5)), file.bpm, 0.1) << answer;
    }
}

TEST_F(BeatDetectionTest, UnreadableFilesAnswerWithAnError) {
    const fs::path text = dataDir / "song.mp3";
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("no music here", f);
    std::fclose(f);
    for (const fs::path& path : {dataDir / "missing.wav", text, fs::path()}) {
        const std::string answer = DetectBeat(path.c_str());
        EXPECT_EQ(answer.rfind("error|", 0), 0u) << path << ": " << answer;
    }
}

} // namespace
