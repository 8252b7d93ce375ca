/*
 * Hands each line first to the living captures and then to one spdlog logger on stderr. Captures
 * enter a shared list when constructed and leave it when destroyed, and Write walks that list. One
 * mutex guards the list and another, in each capture, guards its lines; they are taken in that
 * order.
 */
#include "engine/Log.h"

#include <algorithm>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        // spdlog registers the logger by name and throws on a duplicate, so there can be only one
        // LogState.
        logger = spdlog::stderr_color_mt("orbalo");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::info);
    }
};

LogState& State() {
    // Built on first use, so logging also works during the static initialization of other files.
    static LogState state;
    return state;
}

} // namespace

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
        // A capture's destructor needs this same lock, so none can vanish during the loop. It is
        // released before printing, which may be slow.
        std::lock_guard lock(state.mutex);
        for (LogCapture* capture : state.captures)
            capture->Append(level, text);
    }
    switch (level) {
    case LogLevel::Info:
        // The text is passed as an argument, not as the format, so braces in it are printed as
        // they are.
        state.logger->info("{}", text);
        break;
    case LogLevel::Warning:
        state.logger->warn("{}", text);
        break;
    case LogLevel::Error:
        state.logger->error("{}", text);
        break;
    }
}

void Log::SetPrintLevel(LogLevel level) {
    // Indexed by the value of LogLevel, so the order must match the enum: Warning is 1 and selects
    // warn.
    static constexpr spdlog::level::level_enum levels[] = {spdlog::level::info, spdlog::level::warn,
                                                           spdlog::level::err};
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
    // Copied, since the view may not outlive the call.
    lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    // The copy is made under the lock, so the caller can walk it while other threads log.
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
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
        // An empty fragment matches any line of the level.
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

} // namespace engine
