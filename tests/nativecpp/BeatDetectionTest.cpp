// Tempo and length detection on generated music at known tempos.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "audio/native/BeatDetector.h"
#include "audio/native/nativecpp.h"
#include "support/GeneratedMusic.h"
#include "tests/support/FreshRuntime.h"

namespace fs = std::filesystem;

namespace {

// Checks the beat detector against songs whose tempo and beats are known in advance, through both
// DetectBeat's text answer and the numbers of BeatDetector::Analyse. The tempo and length test
// shares files that BeatFiles makes on first use; most others write their own into dataDir through
// WriteSong or music::WriteWav. Text answers are taken apart with Field, which needs field 0
// checked first, because an error answer holds a message where a beat answer holds numbers.
// GetBeatTimes takes no path, so it has to follow the DetectBeat call whose beats it is to give.
struct BeatFile {
    std::string name;
    int bpm;
    fs::path path;
};

// The one-minute files are made once per run of this binary and removed at its end.
class BeatFiles : public ::testing::Environment {
public:
    // The static pointer is set on the first call, so a run that filters out the tests using these
    // files never spends time making them.
    static const std::vector<BeatFile>& All() {
        static BeatFiles* files = [] {
            // googletest owns the environment once it is registered and deletes it, so nothing
            // here may. Registration happens inside a running test, too late for SetUp to be
            // called; that is why Make is called by hand, while TearDown still runs at the end.
            auto* env = new BeatFiles;
            ::testing::AddGlobalTestEnvironment(env);
            env->Make();
            return env;
        }();
        return files->files;
    }
    void TearDown() override {
        // The error_code overload keeps a folder that cannot be deleted from throwing after the
        // tests are done.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

private:
    // Three tempos, two kinds and two formats give twelve files, from clicks90.wav to
    // drums150.mp3. Both formats get the same samples, so a file that fails in one of them only
    // points to reading rather than detection.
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
    // Skips `index` separators, then cuts up to the next one. In "a|bc|d", index 1 moves start to
    // 2, the next separator is at 4, and the result is "bc".
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find('|', start);
        // A field that does not exist reads as empty, and std::stoi or std::stod then throws on
        // it, which fails the test.
        if (start == std::string::npos) return "";
        ++start;
    }
    // For the last field find gives npos; npos - start is still longer than what remains, so
    // substr stops at the end of the text.
    return text.substr(start, text.find('|', start) - start);
}

TEST_F(BeatDetectionTest, FindsTempoAndLengthOfClicksAndDrumsInWavAndMp3) {
    for (const BeatFile& file : BeatFiles::All()) {
        SCOPED_TRACE(file.name);
        const std::string answer = DetectBeat(file.path.c_str());
        // An assertion, since the conversions below would throw on an error answer. It ends the
        // whole test, so later files go unchecked after a failure here.
        ASSERT_EQ(Field(answer, 0), "beat") << answer;
        EXPECT_NEAR(std::stoi(Field(answer, 4)), file.bpm, 1) << answer;
        EXPECT_NEAR(std::stoi(Field(answer, 2)), 60000, 10) << answer;
        EXPECT_NEAR(std::stod(Field(answer, 5)), file.bpm, 0.1) << answer;
    }
}

// Writes `mono` after `leadIn` seconds of silence as a WAV file in the test's folder.
fs::path WriteSong(const fs::path& dir, const std::string& name, std::vector<float> mono, double leadIn = 0) {
    // The track is a copy, so the caller's stays as it was. Every beat moves later by leadIn,
    // which makes leadIn itself the expected first beat of a track that starts on one.
    mono.insert(mono.begin(), static_cast<size_t>(leadIn * music::kRate), 0.f);
    const fs::path path = dir / name;
    music::WriteWav(path, mono);
    return path;
}

TEST_F(BeatDetectionTest, ReportsTheExactTempoAndTheFirstBeatAfterALeadIn) {
    struct Case {
        const char* kind;
        double bpm, leadIn;
    } cases[] = {
        {"drums", 127.6, 0.3},
        {"drums", 200, 1.1},
        {"clicks", 60, 0.45},
        {"clicks", 200, 2.0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind) + std::to_string(c.bpm) + ".wav";
        SCOPED_TRACE(name);
        const auto mono =
            std::string(c.kind) == "clicks" ? music::ClickTrack(c.bpm, 40) : music::DrumPattern(c.bpm, 40);
        BeatDetector::Result result;
        std::string error;
        ASSERT_TRUE(BeatDetector::Analyse(WriteSong(dataDir, name, mono, c.leadIn).string(), result, error))
            << error;
        // The tolerance grows with the tempo: 0.2 % is 0.12 BPM at 60 and 0.4 BPM at 200. The
        // whole-number tempo below must be exact, so 127.6 has to be reported as 128.
        EXPECT_NEAR(result.exactBpm, c.bpm, c.bpm * 0.002);
        EXPECT_EQ(result.bpm, static_cast<int>(std::lround(c.bpm)));
        EXPECT_NEAR(result.firstBeat, c.leadIn, 0.02);
        EXPECT_GT(result.confidence, 0.5);
    }
}

TEST_F(BeatDetectionTest, BeatsOfAThreeMinuteSongStayOnTheBeatToTheEnd) {
    const double bpm = 127.6, leadIn = 0.3, period = 60 / bpm;
    const fs::path path = WriteSong(dataDir, "long.wav", music::DrumPattern(bpm, 180), leadIn);
    const std::string answer = DetectBeat(path.c_str());
    ASSERT_EQ(Field(answer, 0), "beat") << answer;
    std::vector<float> beats(1000);
    // The buffer's pointer and its capacity of 1000 are read before resize runs; the returned
    // count then trims the vector to the beats written. A period of 0.4702 s puts about 382 beats
    // in 180 s, well within the buffer, and the check for more than 370 leaves room for a few
    // missed ones.
    beats.resize(static_cast<size_t>(GetBeatTimes(beats.data(), static_cast<int32_t>(beats.size()))));
    ASSERT_GT(beats.size(), 370u);
    EXPECT_EQ(std::stoul(Field(answer, 3)), beats.size());
    for (float beat : beats) {
        // k is the nearest true beat. A beat at 1.25 s gives 2.02, so k is 2, the true time is
        // 1.240 s and the error is 10 ms. Skipped beats pass unseen here; the count above and the
        // last beat below cover those.
        const double k = std::round((beat - leadIn) / period);
        EXPECT_NEAR(beat, leadIn + k * period, 0.025) << "beat " << k;
    }
    EXPECT_GT(beats.back(), 180 + leadIn - 2 * period);
    // The platforms of a song are laid out from the exact tempo and the first beat alone: the
    // grid they make must still be on the beat after three minutes.
    const double exact = std::stod(Field(answer, 5)), first = std::stod(Field(answer, 6));
    // The last grid beat inside 180 s is number 382, near 179.92 s. Tempo errors add up over that
    // distance: being off by 0.02 BPM moves it by about 28 ms, already past the 25 ms allowed.
    const double lastOfGrid = first + std::floor((180 - first) / (60 / exact)) * (60 / exact);
    const double k = std::round((lastOfGrid - leadIn) / period);
    EXPECT_NEAR(lastOfGrid, leadIn + k * period, 0.025);
}

TEST_F(BeatDetectionTest, SilenceNoiseAndShortFilesGiveAClearAnswer) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::normal_distribution<float> hiss(0.f, 0.2f);
    std::vector<float> noise(30 * music::kRate);
    for (float& s : noise)
        s = hiss(rng);
    struct Case {
        const char* name;
        std::vector<float> mono;
    } cases[] = {
        {"silence.wav", std::vector<float>(30 * music::kRate, 0.f)},
        {"noise.wav", noise},
        {"short.wav", music::DrumPattern(120, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = DetectBeat(WriteSong(dataDir, c.name, c.mono).c_str());
        // Either outcome is accepted: an error that carries a message, or a beat whose confidence
        // is low. An error has no field 7 to read, hence the continue.
        if (Field(answer, 0) == "error") {
            EXPECT_FALSE(Field(answer, 1).empty()) << answer;
            continue;
        }
        ASSERT_EQ(Field(answer, 0), "beat") << answer;
        EXPECT_LT(std::stod(Field(answer, 7)), 0.3) << "noise is not music: " << answer;
    }
}

// Files at rates far below the usual ones (telephone and toy recordings) are analysed within the
// band they have.
TEST_F(BeatDetectionTest, LowSampleRatesAreAnalysedWithinTheirBand) {
    for (int rate : {4000, 8000, 11025}) {
        SCOPED_TRACE(rate);
        const fs::path path = dataDir / ("drums" + std::to_string(rate) + ".wav");
        // The drums resampled to the file's rate (linearly; the aliasing is part of such files).
        const std::vector<float> drums = music::DrumPattern(120, 40);
        // Multiplying before the integer division keeps the length exact to within one sample;
        // dividing rate by kRate first would give 0.
        std::vector<float> mono(drums.size() * static_cast<size_t>(rate) / music::kRate);
        for (size_t i = 0; i < mono.size(); ++i) {
            const double at = static_cast<double>(i) * music::kRate / rate;
            // j stops at the last but one sample so that drums[j + 1] exists. Position 5.5 gives j
            // = 5 and a value halfway between samples 5 and 6.
            const auto j = std::min(static_cast<size_t>(at), drums.size() - 2);
            mono[i] =
                static_cast<float>(drums[j] + (at - static_cast<double>(j)) * (drums[j + 1] - drums[j]));
        }
        music::WriteWav(path, mono, rate);
        const std::string answer = DetectBeat(path.c_str());
        ASSERT_EQ(Field(answer, 0), "beat") << answer;
        EXPECT_NEAR(std::stod(Field(answer, 5)), 120, 2) << answer;
    }
}

// Chords that change on every beat, with a loud hi-hat on every off-beat: the off-beats have the
// stronger onsets, but the beat is where the harmony moves.
TEST_F(BeatDetectionTest, ChordsChangingOnTheBeatOutweighLouderOffBeats) {
    const double bpm = 100, period = 60 / bpm, leadIn = 0.5, seconds = 30;
    const int rate = music::kRate;
    std::vector<float> mono(static_cast<size_t>(seconds * rate), 0.f);
    const double chords[4][3] = {
        {261.63, 329.63, 392.0}, {349.23, 440.0, 523.25}, {392.0, 493.88, 587.33}, {220.0, 261.63, 329.63}};
    std::mt19937 noise(7);
    std::normal_distribution<float> hiss(0.f, 1.f);
    int beat = 0;
    // A chord is added only if it ends before the song does, which keeps the writes below inside
    // mono. The last starts at 29.3 s and ends at 29.9 s.
    for (double at = leadIn; at + period < seconds; at += period, ++beat) {
        const auto start = static_cast<size_t>(at * rate), length = static_cast<size_t>(period * rate);
        for (size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The 10 ms rise avoids a hard click at the start of the chord. Three tones of 0.06
            // reach 0.18 at most, well under the hi-hat's noise.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-1.5 * t);
            for (double f : chords[beat % 4])
                mono[start + i] += static_cast<float>(0.06 * envelope * std::sin(6.283185307179586 * f * t));
        }
        const auto offBeat = static_cast<size_t>((at + period / 2) * rate);
        for (size_t i = 0; i < static_cast<size_t>(0.04 * rate); ++i)
            mono[offBeat + i] += 0.4f * hiss(noise) * std::exp(-80.f * static_cast<float>(i) / rate);
    }
    BeatDetector::Result result;
    std::string error;
    ASSERT_TRUE(BeatDetector::Analyse(WriteSong(dataDir, "chords.wav", mono).string(), result, error))
        << error;
    EXPECT_NEAR(result.exactBpm, bpm, 1);
    EXPECT_NEAR(result.firstBeat, leadIn, 0.03);
    size_t onTheBeat = 0;
    for (double b : result.beats) {
        // Adding 0.25 before the wrap and taking it off after keeps a slightly early beat near 0
        // instead of near 1: -0.02 becomes 10.23, then 0.23, then -0.02. An off-beat gives 0.5.
        // The 10 keeps fmod's argument positive for beats before the lead-in ends.
        const double phase = std::fmod((b - leadIn) / period + 10.25, 1.0) - 0.25; // -0.25 .. 0.75
        onTheBeat += std::abs(phase) < 0.1;
    }
    EXPECT_GE(onTheBeat, result.beats.size() * 9 / 10) << "of " << result.beats.size() << " beats";
}

// Rendered accompaniments (bossa nova with a long lead-in, a jazz waltz, a fast swing, a slow
// foxtrot) whose true beats come from the notes they were rendered from: with the learned model
// and with the hand-built detector that stands in when the model cannot be read.
TEST_F(BeatDetectionTest, FindsTheBeatsOfRenderedSongs) {
    std::ifstream in(fs::path(ORBALO_TEST_SONGS_DIR) / "truth.json");
    const auto truth = nlohmann::json::parse(in);
    // With no songs listed, the loops below would pass without checking anything.
    ASSERT_FALSE(truth.empty());
    // A null here would make the "learned" round run the hand-built detector unnoticed.
    ASSERT_NE(BeatModel::Shipped(), nullptr);
    for (const BeatModel* model : {BeatModel::Shipped(), static_cast<const BeatModel*>(nullptr)})
        for (const auto& [name, song] : truth.items()) {
            SCOPED_TRACE(name + (model ? " (learned)" : " (hand-built)"));
            BeatDetector::Result result;
            std::string error;
            ASSERT_TRUE(BeatDetector::Analyse((fs::path(ORBALO_TEST_SONGS_DIR) / name).string(), result,
                                              error, model))
                << error;
            const auto trueBeats = song["beats"].get<std::vector<double>>();
            EXPECT_NEAR(result.exactBpm, song["bpm"].get<double>(), song["bpm"].get<double>() * 0.01);
            EXPECT_NEAR(result.firstBeat, trueBeats.front(), 0.02);
            size_t found = 0;
            // Counts true beats with a detected one within 70 ms. Extra detected beats do not
            // lower the count; the tempo check guards against a doubled tempo.
            for (double beat : trueBeats)
                found += std::any_of(result.beats.begin(), result.beats.end(),
                                     [beat](double b) { return std::abs(b - beat) <= 0.07; });
            EXPECT_GE(found, trueBeats.size() * 9 / 10) << "of " << trueBeats.size() << " beats";
        }
}

TEST_F(BeatDetectionTest, UnreadableFilesAnswerWithAnError) {
    const fs::path text = dataDir / "song.mp3";
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("no music here", f);
    std::fclose(f);
    for (const fs::path& path : {dataDir / "missing.wav", text, fs::path()}) {
        const std::string answer = DetectBeat(path.c_str());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(answer.rfind("error|", 0), 0u) << path << ": " << answer;
    }
}

} // namespace
