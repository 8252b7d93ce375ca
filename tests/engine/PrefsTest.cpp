#include <csignal>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
namespace fs = std::filesystem;

class PrefsTest : public testsupport::FreshRuntime {
protected:
    // Forgets everything in memory, as a new process would, and reopens the same folder.
    void Restart() {
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
    }
    template <class F> pid_t Child(F body) {
        pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(0);
        }
        return pid;
    }
};

TEST_F(PrefsTest, ValuesSurviveARestartOfTheProcess) {
    pid_t pid = Child([] {
        Prefs::SetInt("FirstGameImpression", 3);
        Prefs::SetFloat("volume", 0.25f);
        Prefs::SetString("last.browsing.path", "/home/player/Music/it's \"quoted\"; DROP TABLE prefs;");
        Prefs::SetInt("deleted", 1);
        Prefs::Save();
        Prefs::DeleteKey("deleted");
        Prefs::SetInt("unsaved", 9); // never saved: must not survive
        Prefs::Save();
        Prefs::SetInt("after", 1);
    });
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    Restart();
    EXPECT_EQ(Prefs::GetInt("FirstGameImpression"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("last.browsing.path"),
              "/home/player/Music/it's \"quoted\"; DROP TABLE prefs;");
    EXPECT_FALSE(Prefs::HasKey("deleted"));
    EXPECT_TRUE(Prefs::HasKey("unsaved"));
    EXPECT_FALSE(Prefs::HasKey("after"));
    // A key read with another kind gives the fallback, not a converted value.
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
    EXPECT_EQ(Prefs::GetString("FirstGameImpression", "none"), "none");
}

TEST_F(PrefsTest, KillDuringSaveKeepsTheOldOrTheNewValue) {
    Prefs::SetString("progress", "old");
    ASSERT_TRUE(Prefs::Save());
    Restart();
    for (int round = 0; round < 5; ++round) {
        pid_t pid = Child([round] {
            for (int i = 0;; ++i) {
                // A large value makes each save span many pages of the database file.
                std::string chunk = fmt::format("r{}v{};", round, i);
                std::string value;
                while (value.size() < 200000)
                    value += chunk;
                Prefs::SetString("progress", value);
                Prefs::SetString("tag", chunk);
                Prefs::Save();
            }
        });
        usleep(20000 + round * 15000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        Restart();
        LogCapture capture;
        std::string value = Prefs::GetString("progress");
        EXPECT_TRUE(capture.Errors().empty()) << "the database must open cleanly after a kill";
        ASSERT_FALSE(value.empty());
        if (value == "old") continue;
        std::string chunk = value.substr(0, value.find(';') + 1);
        for (size_t at = 0; at + chunk.size() <= value.size(); at += chunk.size())
            ASSERT_EQ(value.compare(at, chunk.size(), chunk), 0) << "torn value at " << at;
        EXPECT_EQ(chunk, Prefs::GetString("tag")) << "the value and its tag come from the same save";
    }
}

TEST_F(PrefsTest, DamagedDatabaseIsSetAsideAndDefaultsAreUsed) {
    fs::path db = Prefs::DatabasePath();
    std::ofstream(db, std::ios::binary) << std::string(4096, '\x5a');
    LogCapture capture;
    EXPECT_EQ(Prefs::GetInt("FirstGameImpression", 7), 7);
    ASSERT_TRUE(capture.Contains(LogLevel::Error, db.string()));
    EXPECT_TRUE(fs::exists(fs::path(db.string() + ".damaged")));
    Prefs::SetInt("FirstGameImpression", 1);
    EXPECT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("FirstGameImpression"), 1);
}

TEST_F(PrefsTest, UnwritableDataFolderKeepsValuesInMemory) {
    // A regular file where a folder should be: cannot be created, even by root.
    std::ofstream(dataDir / "blocker") << "x";
    fs::path folder = dataDir / "blocker" / "orbalo";
    engine::Paths::SetDataDir(folder);
    LogCapture capture;
    Prefs::SetInt("EnterTutorial", 1);
    EXPECT_EQ(Prefs::GetInt("EnterTutorial"), 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, folder.string()));
}
