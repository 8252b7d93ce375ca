/*
 * Starts a private Xvfb process when no display is known and points DISPLAY at it until the object
 * is destroyed. Ensure looks the program up, spawns it with the write end of a pipe and waits on
 * the read end for the display number. Only then does it record the process id, which tells the
 * destructor that there is a server to stop and a variable to restore.
 */
#include "engine/platform/VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/Log.h"
#include "engine/platform/Window.h"

extern char** environ;

namespace engine {

namespace {

// Returns the first executable match, or an empty string. For "/usr/bin:/bin" start goes 0, 9, 14
// and the loop ends past size 13; an empty entry yields the bare program name, which is looked up
// in the working directory.
std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

} // namespace

VirtualDisplay::~VirtualDisplay() {
    // Without this guard the initial -1 would reach kill, where it addresses every process the
    // user may signal.
    if (server <= 0) return;
    ::kill(server, SIGTERM);
    int status = 0;
    ::waitpid(server, &status, 0);
    if (hadDisplay)
        ::setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

bool VirtualDisplay::Ensure(int width, int height) {
    if (server > 0 || Window::HasDisplay()) return true;
    const std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
        reason = "no display, and Xvfb is not installed to make one";
        return false;
    }
    // The server picks a free display number itself and writes it to the pipe once it listens;
    // it ends by itself when its last client goes, so a process that dies leaves none behind.
    int fds[2];
    if (::pipe(fds) != 0) {
        reason = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{xvfb,   "-displayfd", fd,    "-screen",   "0",
                                  screen, "-nolisten",  "tcp", "-terminate"};
    // argv holds pointers into the strings of args, so args must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Its chatter about missing keyboard files is not ours to show.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        reason = std::string("Xvfb did not start: ") + std::strerror(spawned);
        return false;
    }
    std::string number;
    // The parent's write end is closed by now, so a server that dies early gives end of file and
    // ends the loop at once. The 10000 ms limit each wait for a byte.
    pollfd wait{fds[0], POLLIN, 0};
    while (::poll(&wait, 1, 10000) > 0) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        reason = "Xvfb started but offered no display within 10 seconds";
        return false;
    }
    server = pid;
    const char* current = std::getenv("DISPLAY");
    // HasDisplay treats an empty DISPLAY as none, so one may be set here; the flag lets the
    // destructor put back the empty value rather than unset it.
    hadDisplay = current != nullptr;
    if (current) previousDisplay = current;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    Log::Info("Virtual display :" + number + " started (Xvfb)");
    return true;
}

} // namespace engine
