#include "engine/Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

bool Files::WriteAtomic(const fs::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(savedErrno));
        fs::remove(temp, ec);
        return false;
    }
    return MoveAtomic(temp, path);
}

bool Files::MoveAtomic(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error("Cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(errno));
        std::error_code ec;
        fs::remove(from, ec);
        return false;
    }
    SyncFolder(to.parent_path());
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
