#pragma once
// Debug, info, warning and error lines for the whole game, plus a capture sink so tests can
// assert on the exact texts that were logged. What is printed never carries raw control bytes or
// bytes that are not UTF-8: a line comes out as it was written with those escaped.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed (they still reach captures). Default: Info.
    static void SetPrintLevel(LogLevel level);

    // A text from outside (a download, a stored file, a player's file) as a log line may carry
    // it: at most `maxBytes` of it, escaped as Escaped does, and when cut, the whole length
    // after it. Whole texts belong at debug level.
    static std::string Excerpt(std::string_view text, size_t maxBytes = 300);
    // Control bytes (line feed and tab included), C1 controls and bytes that are not UTF-8
    // written as \n, \t, \r, \xNN or \u{NN}; everything else as it stands.
    static std::string Escaped(std::string_view text);
};

// Records every line logged while it lives (from any thread). Several may be alive at once.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    std::vector<std::string> Warnings() const { return Texts(LogLevel::Warning); }
    std::vector<std::string> Errors() const { return Texts(LogLevel::Error); }
    // True when a line of that level has exactly this text.
    bool Has(LogLevel level, std::string_view text) const;
    bool HasWarning(std::string_view text) const { return Has(LogLevel::Warning, text); }
    // True when a line of that level contains the fragment.
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    friend class Log;
    void Append(LogLevel level, std::string_view text);
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

} // namespace engine
