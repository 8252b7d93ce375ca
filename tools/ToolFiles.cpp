/*
 * Reads a command's whole input into memory and writes its output so that a named file is replaced
 * in one step. Reading bounds the size while or before bytes are collected. Writing goes through
 * WriteOutputWith, which checks the folder, resolves the real target, fills a temporary file and
 * renames it into place. Failures come back as text for the caller to print, and the optional
 * strings differ in meaning: ReadInput returns data, while CheckOutputFolder and ResolveTarget
 * return the problem, so an empty result there means go on.
 */
#include "tools/ToolFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Files.h"

namespace fs = std::filesystem;

namespace ToolFiles {

std::string PngNameProblem(const std::string& output) {
    if (output == "-") return {};
    std::string extension = std::filesystem::path(output).extension().string();
    // tolower is undefined for negative values, which a plain char can hold in a non-ASCII name,
    // hence the unsigned cast.
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png") return {};
    return "\"" + output +
           "\": the picture is written as PNG, so the name must end in .png (or be - for standard output)";
}

std::string ByteSize(uint64_t bytes) {
    // The shift drops the remainder, so 1536 bytes reads "1 KB" and 1048575 bytes reads "1023 KB".
    if (bytes >= 1024 * 1024) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadInput(const std::string& name, std::string& error, uint64_t maxBytes) {
    const std::string tooLarge =
        " is larger than " + ByteSize(maxBytes) + ", the most a content file may hold";
    if (name == "-") {
        std::string bytes;
        char buffer[1 << 16];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            // Tested before appending, so the string never grows past maxBytes; input of exactly
            // maxBytes still passes.
            if (bytes.size() + got > maxBytes) {
                error = "standard input" + tooLarge;
                return std::nullopt;
            }
            bytes.append(buffer, got);
        }
        // fread returns 0 both at the end of input and on a failure, so only ferror tells a
        // complete read from a broken one.
        if (std::ferror(stdin)) {
            error = "cannot read standard input";
            return std::nullopt;
        }
        return bytes;
    }
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        error = name + " is a folder, not a file";
        return std::nullopt;
    }
    // st_size is the content length only for a regular file; other kinds are measured after
    // reading.
    if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > maxBytes) {
        error = name + tooLarge;
        return std::nullopt;
    }
    auto bytes = engine::Files::ReadAll(name);
    if (!bytes) {
        error = "cannot read " + name;
        return std::nullopt;
    }
    if (bytes->size() > maxBytes) { // a pipe or device given by name
        error = name + tooLarge;
        return std::nullopt;
    }
    return bytes;
}

namespace {

// Where a named output really goes: a symbolic link is written through to its target, and only a
// regular file (or nothing yet) is ever replaced, never a device, a FIFO or a folder.
std::optional<std::string> ResolveTarget(const std::string& name, std::string& target, std::string& error) {
    std::error_code ec;
    target = name;
    if (fs::is_symlink(fs::symlink_status(name, ec))) {
        // A rename onto the link's own name would replace the link, so the path behind it becomes
        // the target.
        target = fs::weakly_canonical(name, ec).string();
        if (ec) {
            error = "cannot follow the link " + name + ": " + ec.message();
            return error;
        }
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = name + " is not a regular file (a folder, device or pipe): it is not replaced";
        return error;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckOutputFolder(const std::string& name) {
    if (name == "-") return std::nullopt;
    const fs::path folder = fs::path(name).parent_path();
    // A bare name such as "chart.png" has no parent part and lands in the current folder.
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return "the folder " + folder.string() + " does not exist";
    if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
    return std::nullopt;
}

bool WriteOutput(const std::string& name, std::string_view bytes, std::string& error) {
    // A short write counts as failure; zero bytes compare equal and give an empty file.
    return WriteOutputWith(
        name,
        [bytes](std::FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); },
        error);
}

bool WriteOutputWith(const std::string& name, const std::function<bool(std::FILE*)>& write,
                     std::string& error) {
    if (name == "-") {
        // The stream buffers, so a full disk or closed pipe may only show at the flush.
        if (!write(stdout) || std::fflush(stdout) != 0) {
            error = "cannot write to standard output";
            return false;
        }
        return true;
    }
    if (auto problem = CheckOutputFolder(name)) {
        error = *problem;
        return false;
    }
    std::string target;
    if (ResolveTarget(name, target, error)) return false;
    // A fresh, unpredictable name beside the target (created exclusively), renamed into place.
    std::string temp = target + ".XXXXXX";
    // mkstemp replaces the X's inside temp itself, so from here on temp holds the real file name.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = "cannot write " + name;
        return false;
    }
    // The order matters: fflush hands the stream's buffer to the system, then fsync pushes it to
    // disk, all before the rename can expose the file under its final name.
    const bool written = write(file) && std::fflush(file) == 0 && ::fsync(fd) == 0;
    // Saved at once, since fclose and unlink may overwrite errno before the message is built.
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        error = "cannot write " + name + ": " + std::strerror(savedErrno);
        return false;
    }
    // Readable like any file the tool writes, not only by its owner as mkstemp leaves it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), 0666 & ~mask);
    if (!engine::Files::MoveAtomic(temp, target)) {
        // The move leaves its source in place; here that is only our own half of the write.
        ::unlink(temp.c_str());
        error = "cannot write " + name;
        return false;
    }
    return true;
}

} // namespace ToolFiles
