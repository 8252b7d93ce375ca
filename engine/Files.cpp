#include "engine/Files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

bool WriteFully(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

namespace {

// Where a write to `path` lands: the path itself when it is a regular file or absent, the file a
// symbolic link leads to (the link stays a link; a chain is followed), and nothing for a folder,
// a device, a FIFO or a socket, which a rename would replace by a plain file.
std::optional<fs::path> WriteTarget(const fs::path& path, std::string& error) {
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno == ENOENT) return at;
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (S_ISREG(info.st_mode)) return at;
        if (!S_ISLNK(info.st_mode)) {
            error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
            return std::nullopt;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    error = "too many levels of symbolic links";
    return std::nullopt;
}

// A new file beside `target` under a name no one can guess, never an existing file or link.
int CreateTemporary(const fs::path& target, fs::path& temp) {
    static std::mt19937_64 random{std::random_device{}()};
    static std::mutex mutex;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::uint64_t token;
        {
            std::lock_guard lock(mutex);
            token = random();
        }
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".tmp-%016llx", static_cast<unsigned long long>(token));
        temp = target;
        temp += suffix;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

bool Files::WriteAtomic(const fs::path& path, std::string_view bytes) {
    std::string why;
    std::optional<fs::path> target = WriteTarget(path, why);
    if (!target) {
        Log::Error("Cannot write " + path.string() + ": " + why);
        return false;
    }
    std::error_code ec;
    if (*target == path && path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path temp;
    int fd = CreateTemporary(*target, temp);
    if (fd < 0) {
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    // A file that is replaced keeps its permissions.
    struct stat old {};
    if (::stat(target->c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(savedErrno));
        fs::remove(temp, ec);
        return false;
    }
    if (MoveAtomic(temp, *target)) return true;
    fs::remove(temp, ec);
    return false;
}

bool Files::MoveAtomic(const fs::path& from, const fs::path& to) {
    std::string why;
    std::optional<fs::path> target = WriteTarget(to, why);
    if (!target) {
        Log::Error("Cannot move " + from.string() + " to " + to.string() + ": " + why);
        return false;
    }
    if (::rename(from.c_str(), target->c_str()) != 0) {
        Log::Error("Cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(errno));
        return false;
    }
    SyncFolder(target->parent_path());
    return true;
}

std::optional<std::string> Files::ReadAll(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool Files::IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool Files::IsInside(const fs::path& /*folder*/, std::string_view relative) {
    // Lexical check: the folder itself is not consulted, so a name is judged the same whether or
    // not the folder exists yet.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    if (relative.find('\\') != std::string_view::npos) return false;
    fs::path rel = fs::path(relative).lexically_normal();
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return false;
    if (rel.empty() || rel == "." || rel == "./") return false;
    return *rel.begin() != "..";
}

} // namespace engine
