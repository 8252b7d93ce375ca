/*
 * Sends each log line to the registered captures and to a colored stderr logger. Captures receive
 * the raw text at every level, while the printed copy passes the level filter and has its control
 * bytes escaped. One state object, built on first use, holds the logger and the list of captures;
 * a LogCapture adds itself on construction and leaves on destruction. Escaped and Excerpt share
 * the escaping code with printing but keep the result on one line.
 */
#include "engine/Log.h"

#include "engine/Utf8.h"

#include <algorithm>
#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    // Guards `captures` alone; the logger is of spdlog's multi-threaded kind and is used without
    // this lock.
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        logger = spdlog::stderr_color_mt("orbalo");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::info);
    }
};

// Indexed by the numeric value of LogLevel, so the order here must match that enum.
constexpr spdlog::level::level_enum levels[] = {spdlog::level::debug, spdlog::level::info,
                                                spdlog::level::warn, spdlog::level::err};

LogState& State() {
    // A local static is built on the first call, even if that comes from another file's static
    // initializer, and C++ makes the construction thread-safe.
    static LogState state;
    return state;
}

// Appends the text escaped, keeping line feeds and tabs as they are when `keepLines`, and stops
// before `maxBytes` of the input; returns how much of the input was taken.
size_t AppendEscaped(std::string& out, std::string_view text, bool keepLines, size_t maxBytes) {
    size_t at = 0;
    while (at < text.size() && at < maxBytes) {
        auto byte = static_cast<unsigned char>(text[at]);
        size_t length = Utf8::SequenceLength(text, at);
        // A byte that starts no valid sequence is escaped alone and the scan resumes at the next
        // one, so one bad byte does not swallow the text behind it.
        if (length == 0) {
            out += fmt::format("\\x{:02x}", byte);
            ++at;
            continue;
        }
        // A character that would cross the limit is left out whole. With maxBytes 4, "abc"
        // followed by a two-byte character stops at 3.
        if (at + length > maxBytes) break;
        unsigned second = length == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (byte == 0xC2 && second >= 0x80 && second <= 0x9F) {
            out += fmt::format("\\u{{{:02x}}}", second); // C1 controls
        } else if ((byte == '\n' || byte == '\t') && keepLines) {
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return at;
}

// What is printed: the line as written, its line breaks kept, every other unsafe byte escaped.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, true, text.size());
    return out;
}

} // namespace

std::string Log::Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, false, text.size());
    return out;
}

std::string Log::Excerpt(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t taken = AppendEscaped(out, text, false, maxBytes);
    // The suffix gives the full input size, not the number of bytes left out. The limit counts
    // input bytes, so escapes and this suffix can make the result longer than maxBytes.
    if (taken < text.size()) out += fmt::format("... ({} bytes in all)", text.size());
    return out;
}

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    {
        // Captures come before the level check, so they also get lines too low to be printed.
        // Holding the lock while appending keeps a capture's destructor from finishing in the
        // middle of the loop. The order is this mutex first, then the capture's own.
        std::lock_guard lock(state.mutex);
        for (LogCapture* capture : state.captures)
            capture->Append(level, text);
    }
    if (!state.logger->should_log(levels[static_cast<int>(level)])) return;
    std::string printable = Printable(text);
    switch (level) {
    case LogLevel::Debug:
        // The text goes in as an argument, not as the format string, so braces in it are printed
        // as they are.
        state.logger->debug("{}", printable);
        break;
    case LogLevel::Info:
        state.logger->info("{}", printable);
        break;
    case LogLevel::Warning:
        state.logger->warn("{}", printable);
        break;
    case LogLevel::Error:
        state.logger->error("{}", printable);
        break;
    }
}

void Log::SetPrintLevel(LogLevel level) {
    // Affects printing alone; until this is called, Debug lines are not printed because the logger
    // starts at info.
    State().logger->set_level(levels[static_cast<int>(level)]);
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

void LogCapture::Append(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    std::lock_guard lock(mutex);
    return lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (const LogLine& line : lines)
        if (line.level == level) out.push_back(line.text);
    return out;
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex);
    // Needs the whole text to match, in its raw form before escaping; Contains accepts a part of
    // it, and an empty fragment matches any line of that level.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    // The capture stays registered and goes on collecting new lines.
    lines.clear();
}

} // namespace engine
