#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/Resources.h"
#include "tests/support/FreshRuntime.h"

using engine::Files;
namespace fs = std::filesystem;

class FilesTest : public testsupport::FreshRuntime {};

TEST_F(FilesTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
    fs::path file = dataDir / "config" / "player_data_1";
    ASSERT_TRUE(Files::WriteAtomic(file, "first"));
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("sec\0ond", 7)));
    EXPECT_EQ(Files::ReadAll(file), std::string("sec\0ond", 7));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(Files::ReadAll(dataDir / "missing").has_value());
}

TEST_F(FilesTest, KillDuringWriteLeavesTheOldOrTheNewFile) {
    fs::path file = dataDir / "state";
    const std::string oldText(1 << 20, 'o');
    ASSERT_TRUE(Files::WriteAtomic(file, oldText));
    pid_t pid = fork();
    if (pid == 0) {
        const std::string newText(8 << 20, 'n');
        for (;;)
            Files::WriteAtomic(file, newText);
    }
    usleep(30000);
    kill(pid, SIGKILL);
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
        EXPECT_EQ(Files::IsInside("/data/files/", c.name), c.inside) << c.name;
    }
    EXPECT_TRUE(engine::Resources::Text("settings.json").has_value());
    EXPECT_FALSE(engine::Resources::Text("../CMakeLists.txt").has_value());
}
