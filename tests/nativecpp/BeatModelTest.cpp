// The learned beat activation: where it rises on a click track, and what happens without a
// usable model file.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/native/BeatDetector.h"
#include "audio/native/BeatModel.h"
#include "audio/native/NativeLog.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "support/GeneratedMusic.h"
#include "tests/support/FreshRuntime.h"

namespace fs = std::filesystem;

namespace {

// Tests the learned model on its own, then the way loading fails. The first test turns a click
// track into onsets with ReadOnsets, feeds them to the shipped model and compares the peaks of its
// activation with the clicks. The second points the resource folder at a temporary one, puts
// unusable model files there and collects the log lines in Warnings. Resource folder and log
// function outlive a test, so TearDown resets both.
class BeatModelTest : public testsupport::FreshRuntime {
protected:
    void TearDown() override {
        engine::Paths::SetResourceDir({});
        NativeLog::SetFunc(nullptr);
        FreshRuntime::TearDown();
    }
    fs::path WriteWav(const std::string& name, std::vector<float> mono, double leadIn) {
        mono.insert(mono.begin(), static_cast<size_t>(leadIn * music::kRate), 0.f);
        const fs::path path = dataDir / name;
        music::WriteWav(path, mono);
        return path;
    }
};

// The log callback captures nothing, so the lines need a place that it can reach without one. They
// stay between cases until cleared.
std::vector<std::string>& Warnings() {
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(BeatModelTest, TheActivationOfAClickTrackPeaksOnTheClicks) {
    const BeatModel* model = BeatModel::Shipped();
    ASSERT_NE(model, nullptr) << "the game ships its beat model";
    const double bpm = 112, leadIn = 0.7, period = 60 / bpm, seconds = 20;
    BeatDetector::Result result;
    std::string error;
    const auto envelope = BeatDetector::ReadOnsets(
        WriteWav("clicks.wav", music::ClickTrack(bpm, seconds), leadIn).string(), result, error);
    ASSERT_TRUE(envelope) << error;
    const std::vector<float> activation = model->Activation(*envelope);
    // One activation value per onset frame: the peak search relies on it when it turns an index
    // into a time with the envelope.
    ASSERT_EQ(activation.size(), envelope->onset.size());
    // Every local peak above one half lies on a click (within 20 ms), and every click but the
    // first and last has one.
    std::vector<double> peaks;
    // With >= on the left and > on the right, a top of two equal values counts once, at its later
    // frame. The first and last frames lack a neighbour and are left out.
    for (size_t i = 1; i + 1 < activation.size(); ++i)
        if (activation[i] > 0.5f && activation[i] >= activation[i - 1] && activation[i] > activation[i + 1])
            peaks.push_back(envelope->Time(static_cast<double>(i)));
    for (double peak : peaks) {
        const double k = std::round((peak - leadIn) / period);
        EXPECT_NEAR(peak, leadIn + k * period, 0.02) << "peak at " << peak << " s";
    }
    // 20 / 0.5357 is 37.3, so clicks is 37 and k runs from 1 to 35, from 1.24 s to 19.45 s. The
    // loop above finds stray peaks; this one finds clicks without a peak.
    const int clicks = static_cast<int>(seconds / period);
    for (int k = 1; k + 1 < clicks; ++k) {
        const double click = leadIn + k * period;
        EXPECT_TRUE(
            std::any_of(peaks.begin(), peaks.end(), [&](double p) { return std::abs(p - click) <= 0.02; }))
            << "no peak on the click at " << click << " s";
    }
}

TEST_F(BeatModelTest, AMissingOrDamagedModelFileFallsBackToTheHandBuiltDetectorWithAWarning) {
    NativeLog::SetFunc([](const char* line) { Warnings().emplace_back(line); });
    // Has to be read before SetResourceDir below, which moves the lookup to a folder that holds no
    // model yet.
    const std::string shipped = engine::Resources::Text(BeatModel::kResourceName).value_or("");
    ASSERT_FALSE(shipped.empty());
    const fs::path resources = dataDir / "resources";
    fs::create_directories(resources / "models");
    engine::Paths::SetResourceDir(resources);
    // The last case has the expected kind of header but only three input weights for nine inputs
    // and two channels, so it gets as far as the size check.
    const struct {
        const char* what;
        std::string text; // empty: no file
    } cases[] = {
        {"missing", ""},
        {"cut short", shipped.substr(0, shipped.size() / 2)},
        {"not a model", R"({"format": "something else", "version": 1})"},
        {"a layer of the wrong size", R"({"format": "orbalo-beat-tcn", "version": 1, "frameRate": 86.1,
            "inputs": 9, "channels": 2, "kernel": 3, "dilations": [], "blocks": [],
            "input": {"weight": [1, 2, 3], "bias": [0, 0]}, "output": {"weight": [1, 1], "bias": [0]}})"},
    };
    const fs::path file = resources / std::string(BeatModel::kResourceName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Warnings().clear();
        // Clears away the previous case's file; removing one that does not exist is no error, so
        // the "missing" case may come first.
        fs::remove(file);
        if (!c.text.empty()) std::ofstream(file) << c.text;
        EXPECT_FALSE(BeatModel::FromResource(BeatModel::kResourceName));
        // Exactly one warning per failed load. It is an assertion because the next line reads
        // element 0.
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_NE(Warnings()[0].find("using the hand-built beat detector"), std::string::npos)
            << Warnings()[0];
    }
    // Without the model the hand-built detector still answers.
    BeatDetector::Result result;
    std::string error;
    ASSERT_TRUE(BeatDetector::Analyse(WriteWav("drums.wav", music::DrumPattern(127, 30), 0.4).string(),
                                      result, error, nullptr))
        << error;
    EXPECT_NEAR(result.exactBpm, 127, 0.5);
    EXPECT_NEAR(result.firstBeat, 0.4, 0.02);
}

} // namespace
