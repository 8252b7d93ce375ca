// `orbalo --headless --song N`: a catalog song from choice to result in one command, with an
// empty data folder as on a first start without network.
#ifdef ORBALO_GAME_BINARY
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "catalog/PlayerData.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Files.h"
#include "engine/Paths.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Runs the real game binary as a child process and judges it by its exit code, its printed output
// and the files it leaves behind. RunGame fills a Command with the first two; the exit code stays
// -1 if the process could not be started or did not exit normally.
struct Command {
    int exitCode = -1;
    std::string output;
};

Command RunGame(const std::string& arguments) {
    Command run;
    // The arguments go to the shell as they are, so callers must quote their own paths. Error
    // output is folded into the same pipe.
    const std::string command =
        std::string("SDL_AUDIODRIVER=dummy '") + ORBALO_GAME_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Reads to the end before pclose, so the child cannot stall on a full pipe. A line longer than
    // the buffer arrives in pieces and is joined again.
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CatalogCommand : public testsupport::FreshRuntime {};

TEST_F(CatalogCommand, PlaysACatalogSongFromAnEmptyDataFolderAndKeepsTheResult) {
    const std::string report = (dataDir / "run.json").string();
    const Command run = RunGame("--headless --song 2 --autoplay --data-dir '" + dataDir.string() +
                                "' --report '" + report + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The option counts from 1 and the log from 0, so --song 2 prints 1.
    EXPECT_NE(run.output.find("Play song: 1"), std::string::npos);
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    // A missing report becomes an empty object, so the check below fails cleanly instead of the
    // parse throwing.
    const nlohmann::json figures = nlohmann::json::parse(engine::Files::ReadAll(report).value_or("{}"));
    EXPECT_TRUE(figures.value("completed", false));
    // The player data of the data folder holds the result.
    engine::Paths::SetDataDir(dataDir);
    std::string saved;
    ASSERT_TRUE(Ruvo_Web::readFromCache("player_data", saved));
    PlayerData data = nlohmann::json::parse(saved).get<PlayerData>();
    ASSERT_NE(data.GetSong(2, false), nullptr);
    EXPECT_EQ(data.GetSong(2, false)->score, figures.value("score", -1));
    EXPECT_EQ(data.GetSong(2, false)->star, figures.value("stars", -1));
}

TEST_F(CatalogCommand, ASongPastTheCatalogIsRefused) {
    const Command run = RunGame("--headless --song 99 --data-dir '" + dataDir.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("orbalo: --song must be between 1 and "), std::string::npos) << run.output;
}

} // namespace
#endif
