/*
 * Exercises writing, reading, moving and name checking of files on a real disk, inside the dataDir
 * folder that the fixture supplies. The typical path is to put something at a target, call a Files
 * function on it, then read the disk back to see what is left. A refused write or move shows
 * itself twice, as a false return and as an error text that a live LogCapture has collected. One
 * test forks a child and kills it, so a write is cut off by the system and not by a simulated
 * failure.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "tests/support/FreshRuntime.h"

using engine::Files;
namespace fs = std::filesystem;

class FilesTest : public testsupport::FreshRuntime {};

TEST_F(FilesTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
    fs::path file = dataDir / "config" / "player_data_1";
    ASSERT_TRUE(Files::WriteAtomic(file, "first"));
    // The explicit length of 7 keeps the zero byte in the middle. Built from the literal alone,
    // the string would end at "sec", and a write that stops at a terminator would go unnoticed.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("sec\0ond", 7)));
    EXPECT_EQ(Files::ReadAll(file), std::string("sec\0ond", 7));
    // Exactly one entry means the folder holds the target alone, so neither of the two writes left
    // a temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(Files::ReadAll(dataDir / "missing").has_value());
}

TEST_F(FilesTest, KillDuringWriteLeavesTheOldOrTheNewFile) {
    fs::path file = dataDir / "state";
    // Old and new differ in length (1 MiB against 8 MiB) and in letter, so a short or mixed file
    // equals neither.
    const std::string oldText(1 << 20, 'o');
    ASSERT_TRUE(Files::WriteAtomic(file, oldText));
    pid_t pid = fork();
    if (pid == 0) {
        const std::string newText(8 << 20, 'n');
        // The child never leaves this loop and so never returns into the test framework; the
        // SIGKILL from the parent ends it.
        for (;;)
            Files::WriteAtomic(file, newText);
    }
    // Where in a write the kill lands is left to chance, which is why both contents are accepted
    // below.
    usleep(30000);
    kill(pid, SIGKILL);
    // Waiting for the child guarantees that it is gone, and no write still running, before the
    // file is read.
    waitpid(pid, nullptr, 0);
    std::string text = Files::ReadAll(file).value();
    EXPECT_TRUE(text == oldText || text == std::string(8 << 20, 'n'))
        << "torn file of " << text.size() << " bytes";
}

TEST_F(FilesTest, OutsideNamesStayInsideTheirFolder) {
    struct Case {
        const char* name;
        bool plain;
        bool inside;
    };
    // "a/./b/../c" comes down to a/c and stays inside, while "a/../../escape" goes down one level
    // and up two. The empty name and "." mean the folder itself, not something in it, and are
    // refused.
    const Case cases[] = {
        {"song.mp3", true, true},      {"sub/song.mp3", false, true},
        {"../escape", false, false},   {"a/../../escape", false, false},
        {"/etc/passwd", false, false}, {"..", false, false},
        {".", false, false},           {"", false, false},
        {"a\\..\\b", false, false},    {"a/./b/../c", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files::IsPlainFileName(c.name), c.plain) << c.name;
        EXPECT_EQ(Files::IsInside("/data/files", c.name), c.inside) << c.name;
        // The answers must not depend on whether the folder is spelled with a trailing slash.
        EXPECT_EQ(Files::IsInside("/data/files/", c.name), c.inside) << c.name;
    }
    EXPECT_TRUE(engine::Resources::Text("settings.json").has_value());
    EXPECT_FALSE(engine::Resources::Text("../CMakeLists.txt").has_value());
}

TEST_F(FilesTest, AtomicWritesReplaceOnlyRegularFilesAndWriteThroughLinks) {
    const fs::path elsewhere = dataDir / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* name;
        // Makes what stands at the target's place; returns the file that should hold the bytes
        // afterwards (empty: the write is refused).
        fs::path (*make)(const fs::path& target, const fs::path& elsewhere);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Case. What they need comes in as arguments.
    const Case cases[] = {
        {"absent", [](const fs::path& t, const fs::path&) { return t; }},
        {"a regular file",
         [](const fs::path& t, const fs::path&) {
             std::ofstream(t) << "old";
             return t;
         }},
        {"a link to a file",
         [](const fs::path& t, const fs::path& e) {
             std::ofstream(e / "real") << "old";
             fs::create_symlink(e / "real", t);
             return e / "real";
         }},
        {"a relative chain of links",
         [](const fs::path& t, const fs::path& e) {
             std::ofstream(e / "chained") << "old";
             // A relative link is resolved from the folder that holds it: hop lies in elsewhere
             // and says "chained", while the target lies in dataDir and has to say
             // "elsewhere/hop".
             fs::create_symlink("chained", e / "hop");
             fs::create_symlink("elsewhere/hop", t);
             return e / "chained";
         }},
        {"a dangling link",
         [](const fs::path& t, const fs::path& e) {
             fs::create_symlink(e / "not-yet", t);
             return e / "not-yet";
         }},
        {"a folder",
         [](const fs::path& t, const fs::path&) {
             fs::create_directories(t / "inside");
             return fs::path();
         }},
        {"a FIFO",
         [](const fs::path& t, const fs::path&) {
             // Opening a FIFO for writing normally blocks until a reader comes, so a write that
             // simply opened the target would hang here.
             mkfifo(t.c_str(), 0644);
             return fs::path();
         }},
        {"a link to a device",
         [](const fs::path& t, const fs::path&) {
             fs::create_symlink("/dev/null", t);
             return fs::path();
         }},
        {"a device",
         [](const fs::path& t, const fs::path&) {
             // Only root may make one; others see the same refusal through the link case.
             if (mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) mkfifo(t.c_str(), 0644);
             return fs::path();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dataDir / "target";
        fs::remove_all(target);
        const fs::path holder = c.make(target, elsewhere);
        // symlink_status looks at the link itself; status would follow it and report the type of
        // the file behind it.
        const auto before = fs::symlink_status(target).type();
        engine::LogCapture capture;
        // The second round meets whatever the first left behind. In the "absent" case that is a
        // regular file, which now has to be replaced.
        for (int round = 0; round < 2; ++round) {
            bool written = Files::WriteAtomic(target, "new bytes");
            EXPECT_EQ(written, !holder.empty());
            if (holder.empty()) {
                EXPECT_TRUE(
                    capture.Contains(engine::LogLevel::Error, "Cannot write " + target.string() + ": "));
            } else {
                EXPECT_EQ(Files::ReadAll(holder), "new bytes");
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(holder)));
            }
            // What stood there is still what it was: a link stays a link, a FIFO a FIFO.
            if (before != fs::file_type::not_found) {
                EXPECT_EQ(fs::symlink_status(target).type(), before);
            }
        }
        // Run as root, a rename onto the resolved link could turn the device into a regular file
        // for the whole system.
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        for (const auto& entry : fs::directory_iterator(dataDir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        fs::remove_all(target);
        // Emptied and made anew, so that files such as "real" or "hop" do not carry over into the
        // next case.
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
    }
}

TEST_F(FilesTest, TemporaryFilesNeverFollowALinkPlantedBesideTheTarget) {
    // Links under the names temporary files used to get (the process id and a counter) lead
    // to a file the write must never touch.
    const fs::path victim = dataDir / "victim";
    std::ofstream(victim) << "keep me";
    const fs::path target = dataDir / "save";
    // 64 numbers are occupied for 8 writes, which leaves room for a counter that earlier writes in
    // this process have already advanced.
    for (int n = 0; n < 64; ++n)
        fs::create_symlink(victim,
                           target.string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(n));
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(Files::WriteAtomic(target, "saved " + std::to_string(n)));
    EXPECT_EQ(Files::ReadAll(victim), "keep me");
    EXPECT_EQ(Files::ReadAll(target), "saved 7");
}

TEST_F(FilesTest, AFailedMoveKeepsTheFileItWasMoving) {
    const fs::path damaged = dataDir / "player_data";
    std::ofstream(damaged) << "the only copy";
    // A folder with something in it cannot be replaced by renaming a file onto it, so the move is
    // bound to fail.
    fs::create_directories(dataDir / "aside" / "inside");
    engine::LogCapture capture;
    EXPECT_FALSE(Files::MoveAtomic(damaged, dataDir / "aside"));
    EXPECT_EQ(Files::ReadAll(damaged), "the only copy");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Cannot move " + damaged.string()));
}
