// The scripts a new user runs first: play.sh and the content host's serve.sh, their usage errors,
// and the host's start and stop; and the folder-layer check the test command runs first.
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/Paths.h"
#include "support/LoopbackPort.h"
#include "tests/support/FreshRuntime.h"

namespace {

// What a finished command left behind. An exitCode of -1 means the shell did not exit normally,
// for example because a signal ended it.
struct ScriptRun {
    int exitCode = -1;
    std::string out, err;
    // With no newline in err, find gives npos and substr returns the whole text, so a single
    // unterminated line, or an empty err, works too.
    std::string FirstErrorLine() const { return err.substr(0, err.find('\n')); }
};

std::filesystem::path Root() {
    return engine::Paths::ResourceDir().parent_path();
}

class ScriptsTest : public testsupport::FreshRuntime {
protected:
    // Blocks until the command ends, so a server that keeps running can't be started through it.
    // The redirections bind to the last command in the string, so pass one simple command. Each
    // call overwrites the same two output files.
    ScriptRun Run(const std::string& command) {
        const auto out = dataDir / "script.out", err = dataDir / "script.err";
        // Standard input is /dev/null, so a script that reads input gets end of file instead of
        // hanging the test. The single quotes allow spaces in the paths but not a single quote.
        const std::string line = "cd '" + Root().string() + "' && " + command + " </dev/null >'" +
                                 out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, engine::Files::ReadAll(out).value_or(""),
                engine::Files::ReadAll(err).value_or("")};
    }
};

// A listening socket on a free port of 127.0.0.1, closed when it goes.
struct Listener {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
        const int bound = loopback::Bind(fd);
        // port stays 0 unless both the bind and the listen succeeded, so users assert that it is
        // above 0 first.
        if (bound != 0 && listen(fd, 4) == 0) port = bound;
    }
    ~Listener() { close(fd); }
};

// Only the first error line is compared, so the scripts may print more below it. In the last case
// site itself may be missing; the message names its parent folder.
TEST_F(ScriptsTest, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
    struct Case {
        std::string command, firstLine;
    };
    const std::vector<Case> cases{
        {"ORBALO_JOBS=lots bash scripts/play.sh",
         "play.sh: ORBALO_JOBS must be a whole number of at least 1 (it is \"lots\")"},
        {"bash hosting/serve.sh", "usage: hosting/serve.sh PORT [FOLDER]"},
        {"bash hosting/serve.sh 70000", "serve.sh: not a port: 70000 (a number from 1 to 65535)"},
        {"bash hosting/serve.sh --layout 8089", "serve.sh: --layout needs a folder"},
        {"bash hosting/serve.sh --bogus", "serve.sh: unknown option --bogus"},
        {"bash hosting/serve.sh 8089 '" + (dataDir / "missing" / "site").string() + "'",
         "serve.sh: the folder " + (dataDir / "missing").string() + " does not exist"},
    };
    for (const Case& c : cases) {
        const ScriptRun run = Run(c.command);
        EXPECT_EQ(run.exitCode, 2) << c.command;
        EXPECT_EQ(run.FirstErrorLine(), c.firstLine) << c.command;
    }
    // Help that was asked for goes to standard output with exit code 0; the same usage line, when
    // the port is left out, goes to standard error with 2.
    const ScriptRun help = Run("bash hosting/serve.sh --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: hosting/serve.sh PORT [FOLDER]")) << help.out;
}

TEST_F(ScriptsTest, ServeFailsClearlyOnATakenPort) {
    // Must stay alive until Run returns, because its destructor frees the port. The exit code here
    // is 1, not the 2 of a usage error.
    Listener taken;
    ASSERT_GT(taken.port, 0);
    const ScriptRun run = Run("bash hosting/serve.sh " + std::to_string(taken.port));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.FirstErrorLine(), "serve.sh: port " + std::to_string(taken.port) +
                                        " is taken by another program; choose another port");
    EXPECT_EQ(run.out.find("serving"), std::string::npos);
}

// "serving" comes once the port answers; stopping removes the temporary folder it laid out.
TEST_F(ScriptsTest, ServeSaysServingOnceBoundAndCleansUpWhenStopped) {
    int port = 0;
    {
        Listener probe; // a free port, released for the host
        port = probe.port;
    }
    ASSERT_GT(port, 0);
    const auto out = dataDir / "serve.out";
    // The exec makes bash take the place of sh under the same process id, so the SIGTERM sent to
    // server below reaches the script itself and not a shell wrapped around it.
    const std::string command = "cd '" + Root().string() + "' && exec bash hosting/serve.sh " +
                                std::to_string(port) + " >'" + out.string() + "' 2>/dev/null";
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the test program's
        // exit handlers or flushing its copied output buffers.
        _exit(127);
    }
    std::string said;
    // Waits at most 200 * 50 ms = 10 s. Stopping at the newline means the whole first line is
    // there to parse; a file not yet written reads as empty.
    for (int i = 0; i < 200 && said.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        said = engine::Files::ReadAll(out).value_or("");
    }
    ASSERT_TRUE(said.starts_with("serving ")) << said;
    // The port answers by the time "serving" is said.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);

    const std::string site = said.substr(8, said.find("/www ") - 8);
    EXPECT_TRUE(std::filesystem::is_directory(site)) << site;
    kill(server, SIGTERM);
    int status = 0;
    // The folder is looked for only after the script has exited, so its cleanup has finished.
    // WIFEXITED also requires that it ended by itself, not killed by the signal.
    waitpid(server, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(site)) << site;
}

// A small tree in layers (low below high), then one fault planted at a time.
TEST_F(ScriptsTest, TheLayerCheckFailsOnAnUpwardIncludeACircleAndAnUpwardDeps) {
    const std::filesystem::path tree = dataDir / "tree";
    const auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories((tree / name).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the checker runs.
        std::ofstream(tree / name) << text;
    };
    const std::string layers = "engine\nassets\ncontent\nstartup\nlow\nhigh\nscreens\napp\n";
    // Writes every file of the faultless tree again, which undoes a case that overwrote one of
    // them.
    const auto plant = [&] {
        write("scripts/layers.txt", layers);
        for (const char* folder : {"engine", "assets", "content", "startup"})
            write(std::string(folder) + "/Part.h", "#pragma once\n");
        write("low/Low.h", "#include \"startup/Part.h\"\n");
        write("low/CMakeLists.txt", "orbalo_folder_library(low DEPS orbalo_startup)\n");
        write("high/High.h", "#include \"low/Low.h\"\n");
        write("high/CMakeLists.txt", "orbalo_folder_library(high DEPS orbalo_low)\n");
        write("screens/Screen.h", "#include \"high/High.h\"\n");
        write("app/main.cpp", "#include \"screens/Screen.h\"\n");
    };
    ASSERT_EQ(Run("git init -q '" + tree.string() + "'").exitCode, 0);
    struct Case {
        std::string file, text, fault;
    };
    // Each fault is text for one file. The first two plant the same upward include, once in quotes
    // and once in angle brackets, and look for different messages: the upward step, and the circle
    // it closes with high/High.h including low/Low.h.
    const std::vector<Case> cases{
        {"low/Low.cpp", "#include \"high/High.h\"\n",
         "low/ includes high/, which sits above it: low/Low.cpp"},
        {"low/Low.cpp", "#include <high/High.h>\n",
         "folders include each other in a circle: high, low: high->low (high/High.h); low->high "
         "(low/Low.cpp)"},
        {"low/CMakeLists.txt", "orbalo_folder_library(low DEPS orbalo_startup orbalo_high)\n",
         "low/ names in DEPS high/, which sits above it: low/CMakeLists.txt"},
        {"high/CMakeLists.txt", "orbalo_folder_library(high)\n",
         "high/ includes low/ but its DEPS do not name it: high/High.h"},
        {"scripts/layers.txt", "engine\nassets\ncontent\nstartup\nhigh\nscreens\napp\n",
         "low/ is missing from scripts/layers.txt: place it above what it includes"},
    };
    const std::string check =
        "python3 '" + (Root() / "scripts" / "check_layers.py").string() + "' '" + tree.string() + "'";
    // The faultless tree has to pass first; otherwise the failures below would not show that the
    // planted fault caused them.
    plant();
    const ScriptRun layered = Run(check);
    EXPECT_EQ(layered.exitCode, 0) << layered.out;
    for (const Case& c : cases) {
        plant();
        write(c.file, c.text);
        const ScriptRun run = Run(check);
        EXPECT_EQ(run.exitCode, 1) << c.file;
        // The indent and the newline make this match a whole reported line, while other faults may
        // be listed beside it.
        EXPECT_NE(run.out.find("  " + c.fault + "\n"), std::string::npos) << run.out;
        // plant never writes low/Low.cpp, so without this its upward include would carry over into
        // the next case.
        std::filesystem::remove(tree / "low" / "Low.cpp");
    }
}

} // namespace
