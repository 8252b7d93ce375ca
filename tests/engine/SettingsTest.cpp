// Installation settings: a settings file that cannot be read as one gives defaults and an error
// line, and numeric settings out of range are refused with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;
namespace fs = std::filesystem;

namespace {

// Gives each test a resource folder with an empty but valid settings file, which a test may then
// replace.
class SettingsTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        // The base goes first; dataDir, used on the next line, comes from it.
        FreshRuntime::SetUp();
        engine::Paths::SetResourceDir(dataDir);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(File()) << "{}";
    }
    fs::path File() const { return dataDir / "settings.json"; }
};

TEST_F(SettingsTest, ASettingsFileThatIsNoFileGivesDefaultsAndAnErrorLine) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*make)(const fs::path&);
        const char* expected; // the start of the error line after the path
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         "is not a regular file"},
        {"broken JSON", [](const fs::path& p) { std::ofstream(p) << "{\"a\": "; }, "is not valid JSON"},
        {"a list", [](const fs::path& p) { std::ofstream(p) << "[1, 2]"; }, "does not hold an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier case may have left a folder with contents here, which a file stream could
        // not open for writing.
        fs::remove_all(File());
        c.make(File());
        // Each case starts from a reset runtime, names the folder again, and has its file in place
        // before the first setting is read.
        engine::Runtime::Reset();
        engine::Paths::SetResourceDir(dataDir);
        LogCapture capture;
        // This read is what brings out the error line, so the capture has to exist already.
        EXPECT_EQ(Settings::GetOr("content.host", "fallback"), "fallback");
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Settings file " + File().string() + " " + c.expected))
            << (capture.Errors().empty() ? "" : capture.Errors()[0]);
    }
}

TEST_F(SettingsTest, NumbersOutsideTheirRangeAreRefusedAndTheDefaultKept) {
    struct Case {
        const char* text;
        double expected;
    };
    // Both ends of the range are accepted. Text is refused if any of it is not part of the number,
    // such as the unit in "5s" or the leading blank in " 3".
    const Case cases[] = {
        {"2.5", 2.5}, {"0", 0},    {"86400", 86400}, {"1e308", 5}, {"nan", 5}, {"inf", 5},
        {"-1", 5},    {"-0.5", 5}, {"86401", 5},     {"5s", 5},    {"", 5},    {" 3", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings::Override("http.connectTimeoutSeconds", c.text);
        LogCapture capture;
        EXPECT_EQ(Settings::GetNumber("http.connectTimeoutSeconds", 5, 0, 86400), c.expected);
        // The default doubles as the mark of a refusal, so no accepted case may have the value 5.
        bool refused = c.expected == 5;
        EXPECT_EQ(
            capture.HasWarning("Setting http.connectTimeoutSeconds refused: not a number from 0 to 86400; "
                               "the default 5 is kept"),
            refused);
        // An empty text would be found in every line, so a character that the message does not
        // hold stands in for it.
        for (const std::string& line : capture.Warnings())
            EXPECT_EQ(line.find(c.text[0] ? c.text : "\x01"), std::string::npos)
                << "the value is never logged";
    }
    // Unset: the default, quietly.
    LogCapture capture;
    // A missing setting is no mistake, unlike a bad one, hence the default without a warning.
    EXPECT_EQ(Settings::GetNumber("no.such.setting", 7, 0, 10), 7);
    EXPECT_TRUE(capture.Warnings().empty());
}

} // namespace
