/*
 * Checks that preferences written through Prefs come back after a restart, and that a store which
 * is killed mid-save, damaged, locked, unreadable or of a foreign shape costs the player no data
 * without an error in the log. The tests share one pattern: put the database file into some state,
 * call Restart so that nothing is held in memory, then start a LogCapture and make a Prefs call.
 * The store is opened by that first call and not by Restart, so the file may be changed in between
 * and the messages about opening it land in the capture.
 */
#include <csignal>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
namespace fs = std::filesystem;

// Gives the tests a restart within the process, child processes that can be killed or stripped of
// rights, and access to the database file that bypasses Prefs.
class PrefsTest : public testsupport::FreshRuntime {
protected:
    // Forgets everything in memory, as a new process would, and reopens the same folder.
    void Restart() {
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
    }
    // Forks and runs the body in the child; the parent gets the pid at once and has to call
    // waitpid itself, which lets a test kill the child while it works.
    template <class F> pid_t Child(F body) {
        pid_t pid = fork();
        if (pid == 0) {
            body();
            // _exit skips exit handlers and destructors, and keeps the child from returning into
            // the test runner as a second copy of it.
            _exit(0);
        }
        return pid;
    }
    // Runs SQL on the store through a connection of its own (a second program, or a hand edit).
    static void Sql(const fs::path& db, const char* sql) {
        sqlite3* handle = nullptr;
        // A failed ASSERT returns from this helper alone, so the calling test carries on after it.
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
    }
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs `body` in a child process that is not root (permissions mean nothing to root), and
    // returns its exit status: 0 when every check in it held.
    template <class F> int Unprivileged(F body) {
        pid_t pid = fork();
        if (pid == 0) {
            // The group is dropped first, because once the user id has changed the process no
            // longer has the right to change its group. Status 100 marks a failed drop, apart from
            // the small bit sums the bodies return.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
            // The fork copied the parent's memory, so the child starts over and opens the store
            // under its own reduced rights.
            engine::Runtime::Reset();
            engine::Paths::SetDataDir(dataDir);
            // A check that fails in the child is not seen by the parent's test runner, so the
            // result travels as the exit status.
            _exit(body());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // 200 stands for a child that ended by a signal and so has no exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
    }
};

TEST_F(PrefsTest, ValuesSurviveARestartOfTheProcess) {
    pid_t pid = Child([] {
        Prefs::SetInt("FirstGameImpression", 3);
        Prefs::SetFloat("volume", 0.25f);
        Prefs::SetString("last.browsing.path", "/home/player/Music/it's \"quoted\"; DROP TABLE prefs;");
        Prefs::SetInt("deleted", 1);
        // This first save puts "deleted" into the file, so the second one has to take out a row
        // that is already stored.
        Prefs::Save();
        Prefs::DeleteKey("deleted");
        Prefs::SetInt("unsaved", 9); // never saved: must not survive
        // Saves everything changed since the first save, "unsaved" included; "after" is set later
        // and is lost when the child ends.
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

// Kills a child that saves without pause, then checks that the file holds one complete save.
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
                // Whole chunks are appended, so the length is a multiple of the chunk: "r0v10;"
                // has 6 characters and is repeated 33334 times, giving 200004.
                while (value.size() < 200000)
                    value += chunk;
                Prefs::SetString("progress", value);
                Prefs::SetString("tag", chunk);
                Prefs::Save();
            }
        });
        // The wait grows from 20 ms in round 0 to 80 ms in round 4, so the kills fall at different
        // points of the saving.
        usleep(20000 + round * 15000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        Restart();
        LogCapture capture;
        std::string value = Prefs::GetString("progress");
        EXPECT_TRUE(capture.Errors().empty()) << "the database must open cleanly after a kill";
        ASSERT_FALSE(value.empty());
        // The child may die before its first save is complete. "old" was stored without a tag, so
        // there is nothing more to compare.
        if (value == "old") continue;
        // The text up to the first semicolon is the repeated chunk, for example "r2v7;", and the
        // rest of the value must consist of copies of it.
        std::string chunk = value.substr(0, value.find(';') + 1);
        for (size_t at = 0; at + chunk.size() <= value.size(); at += chunk.size())
            ASSERT_EQ(value.compare(at, chunk.size(), chunk), 0) << "torn value at " << at;
        EXPECT_EQ(chunk, Prefs::GetString("tag")) << "the value and its tag come from the same save";
    }
}

TEST_F(PrefsTest, DamagedDatabaseIsSetAsideAndDefaultsAreUsed) {
    fs::path db = Prefs::DatabasePath();
    // 4096 bytes of the letter Z lack the header that an SQLite file begins with.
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
    // The store cannot be created, yet the value is still held in memory and can be read back;
    // Save is what reports the failure.
    Prefs::SetInt("EnterTutorial", 1);
    EXPECT_EQ(Prefs::GetInt("EnterTutorial"), 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, folder.string()));
}

TEST_F(PrefsTest, RowsWithNoKeyOrNoValueAreSkippedAndTheRestLoad) {
    Prefs::SetInt("kept", 5);
    Prefs::SetString("name", "Ada");
    ASSERT_TRUE(Prefs::Save());
    Restart();
    fs::path db = Prefs::DatabasePath();
    // The columns are key, kind, ivalue, fvalue and svalue. SQLite accepts NULL in a text primary
    // key, so the first row goes in without a key; the second is text without svalue, the third an
    // integer without ivalue. Together they make the 3 in the warning.
    Sql(db, "INSERT INTO prefs VALUES (NULL, 0, 1, NULL, NULL);"
            "INSERT INTO prefs VALUES ('no text', 2, NULL, NULL, NULL);"
            "INSERT INTO prefs VALUES ('no number', 0, NULL, NULL, NULL);");
    LogCapture capture;
    EXPECT_EQ(Prefs::GetInt("kept"), 5);
    EXPECT_EQ(Prefs::GetString("name"), "Ada");
    EXPECT_FALSE(Prefs::HasKey("no text"));
    EXPECT_FALSE(Prefs::HasKey("no number"));
    EXPECT_TRUE(capture.HasWarning("Skipped 3 preferences with no key or no value in " + db.string()));
    EXPECT_TRUE(capture.Errors().empty());
    EXPECT_FALSE(fs::exists(db.string() + ".damaged"));
    // The next save keeps working on the same file.
    Prefs::SetInt("kept", 6);
    EXPECT_TRUE(Prefs::Save());
}

TEST_F(PrefsTest, AStoreInUseOrNoFileIsReportedAndLeftAlone) {
    engine::Settings::Override("prefs.busyTimeoutSeconds", "0.2");
    fs::path db = Prefs::DatabasePath();
    Prefs::SetInt("stars", 42);
    ASSERT_TRUE(Prefs::Save());
    Restart();
    // Restart resets the runtime, so the short wait is set again before the store is opened.
    engine::Settings::Override("prefs.busyTimeoutSeconds", "0.2");
    {
        // Another program holds the store for longer than the game waits.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
        // The open transaction shuts the game out until the ROLLBACK below, which also discards
        // the row 'x'.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 0, 1, NULL, NULL)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        LogCapture capture;
        EXPECT_EQ(Prefs::GetInt("stars", -1), -1);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "The preferences database " + db.string() +
                                                          " is in use by another program"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "moved"));
        // The game could not read the stored 42, so writing this 1 over it would lose the player's
        // value; Save has to fail instead.
        Prefs::SetInt("stars", 1);
        EXPECT_FALSE(Prefs::Save());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_FALSE(fs::exists(db.string() + ".damaged"));
    Restart();
    EXPECT_EQ(Prefs::GetInt("stars"), 42) << "the player's values are still in the live file";

    // A folder where the store should be is no damaged database either.
    Restart();
    fs::remove(db);
    // The folder gets something inside it, so the check below can tell that it was neither moved
    // nor emptied.
    fs::create_directories(db / "inside");
    LogCapture capture;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "The preferences database " + db.string()));
    EXPECT_TRUE(fs::is_directory(db / "inside"));
    EXPECT_FALSE(fs::exists(db.string() + ".damaged"));
}

TEST_F(PrefsTest, AStoreThePlayerCannotReadOrMoveIsLeftAlone) {
    fs::path db = Prefs::DatabasePath();
    Prefs::SetInt("stars", 42);
    ASSERT_TRUE(Prefs::Save());
    Restart();
    // Unreadable: reported with the path, not moved.
    chmod(db.c_str(), 0600);
    // Run as root, the test leaves the file to root, and mode 0600 is enough to shut out the
    // child. Otherwise the child is the file's owner, and its own access has to go too.
    if (geteuid() != 0) chmod(db.c_str(), 0);
    chmod(dataDir.c_str(), 0755);
    int status = Unprivileged([&] {
        LogCapture capture;
        // Each check has its own bit, so the status tells which ones failed: 5 would mean a wrong
        // value (1) and a claimed move (4).
        int failed = 0;
        if (Prefs::GetInt("stars", -1) != -1) failed |= 1;
        if (!capture.Contains(LogLevel::Error,
                              "The preferences database " + db.string() + " cannot be opened for writing"))
            failed |= 2;
        if (capture.Contains(LogLevel::Error, "moved")) failed |= 4;
        return failed;
    });
    EXPECT_EQ(status, 0);
    chmod(db.c_str(), 0644);
    EXPECT_FALSE(fs::exists(db.string() + ".damaged"));
    Restart();
    EXPECT_EQ(Prefs::GetInt("stars"), 42);

    // Damaged in a folder the player cannot write: the message never says it was moved.
    Restart();
    std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    // The child must be able to read the file to find the damage; it is the folder's rights that
    // stop the move.
    chmod(db.c_str(), 0644);
    if (geteuid() != 0) chmod(dataDir.c_str(), 0555);
    status = Unprivileged([&] {
        LogCapture capture;
        int failed = 0;
        if (Prefs::GetInt("stars", -1) != -1) failed |= 1;
        if (!capture.Contains(LogLevel::Error, "is damaged")) failed |= 2;
        if (!capture.Contains(LogLevel::Error, "could not be moved aside")) failed |= 4;
        if (capture.Contains(LogLevel::Error, "moved to")) failed |= 8;
        return failed;
    });
    // Makes the folder writable again before the result is checked.
    chmod(dataDir.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Bytes(db), std::string(4096, '\x5a'));
}

// Damages the store seven times in a row and expects the five newest copies to remain, so those of
// rounds 0 and 1 are gone.
TEST_F(PrefsTest, EachDamagedStoreIsKeptUnderItsOwnNameAHandfulAtMost) {
    fs::path db = Prefs::DatabasePath();
    std::vector<std::string> damages;
    for (int round = 0; round < 7; ++round) {
        Restart();
        std::string bytes;
        if (round == 1) {
            // A real store with a torn page behind a good header.
            Prefs::SetString("long", std::string(20000, 'q'));
            ASSERT_TRUE(Prefs::Save());
            Restart();
            bytes = Bytes(db);
            ASSERT_GT(bytes.size(), 3 * 4096u);
            // Overwrites bytes 4196 to 12287 and leaves the first 4096 as they were, so the file
            // still looks like a database at its start.
            std::fill(bytes.begin() + 4096 + 100, bytes.begin() + 3 * 4096, '\xff');
        } else {
            // A different letter in each of these rounds makes every damaged file recognisable by
            // its content.
            bytes = std::string(4096, char('a' + round));
        }
        std::ofstream(db, std::ios::binary | std::ios::trunc) << bytes;
        damages.push_back(bytes);
        LogCapture capture;
        // Opens the store. In round 1 the key had really been saved, but nothing is taken over
        // from a damaged file.
        EXPECT_FALSE(Prefs::HasKey("long")) << round;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "is damaged")) << round;
        // The text may go on after ".damaged", which leaves room for a distinct name for each
        // copy.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "; it was moved to " + db.string() + ".damaged"))
            << round;
        EXPECT_TRUE(Prefs::Save()) << "a fresh store replaces it";
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().filename().string().starts_with("prefs.db.damaged"))
            kept.push_back(Bytes(entry.path()));
    EXPECT_EQ(kept.size(), 5u);
    // The newest ones are all there.
    for (int round = 2; round < 7; ++round)
        EXPECT_NE(std::find(kept.begin(), kept.end(), damages[round]), kept.end()) << round;
}

// A table "prefs" of another shape: one that only adds columns is used as it is; one that lacks
// the store's columns (another program's, say) is kept aside under its own name and a new store
// begins, instead of a store never written again behind "no such column: key" at every start.
TEST_F(PrefsTest, APrefsTableOfAnotherShapeIsUsedOrKeptAside) {
    fs::path db = Prefs::DatabasePath();
    // Has the store's five columns plus "note", so it is read and saved in place.
    Sql(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
            "svalue TEXT, note TEXT); INSERT INTO prefs VALUES ('kept', 0, 5, NULL, NULL, 'x');");
    EXPECT_EQ(Prefs::GetInt("kept"), 5);
    Prefs::SetInt("kept", 6);
    EXPECT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("kept"), 6);

    Restart();
    fs::remove(db);
    Sql(db, "CREATE TABLE prefs (name TEXT, value TEXT); INSERT INTO prefs VALUES ('volume', '3');");
    // Taken before Prefs touches the file, to show later that the copy set aside is identical byte
    // for byte.
    const std::string foreign = Bytes(db);
    LogCapture capture;
    // The foreign table does have a row for 'volume', but its columns are not the store's, so the
    // fallback is returned.
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
    EXPECT_TRUE(capture.Has(
        LogLevel::Error, "The preferences database " + db.string() +
                             " is not one this game can use (its table prefs has the columns name, value and "
                             "lacks key, kind, ivalue, fvalue, svalue); it was moved to " +
                             db.string() + ".damaged and the game starts with default preferences"))
        << (capture.Errors().empty() ? "" : capture.Errors().front());
    EXPECT_EQ(Bytes(db.string() + ".damaged"), foreign);
    Prefs::SetInt("volume", 4);
    EXPECT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("volume"), 4);
}
