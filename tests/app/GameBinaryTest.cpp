// Starts the real game binary headless and reads its log: a clean start says nothing worse than
// info (an asset kind the binary does not hold shows as a warning here).
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/FreshRuntime.h"

namespace {

struct GameRun {
    int status = -1;
    std::vector<std::string> lines;
};

GameRun RunGame(const std::string& arguments) {
    GameRun run;
    std::string command =
        std::string("SDL_AUDIODRIVER=dummy '") + ORBALO_GAME_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (line.back() != '\n') continue;
        line.pop_back();
        run.lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) run.lines.push_back(line);
    run.status = pclose(pipe);
    return run;
}

class GameBinaryTest : public testsupport::FreshRuntime {};

TEST_F(GameBinaryTest, HeadlessStartLogsNoWarningOrError) {
    GameRun run = RunGame("--headless --frames 10 --data-dir '" + dataDir.string() + "'");
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.back().find("Orbalo stopped after 10 frames"), std::string::npos) << run.lines.back();
    for (const auto& line : run.lines) {
        EXPECT_EQ(line.find("which this program does not know"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
}

} // namespace
