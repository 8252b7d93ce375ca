#pragma once
// The analytics journal: every event and user property of the game, one JSON line each, appended
// to files in the data folder (analytics/journal.jsonl, rotated to journal.<n>.jsonl by size).
// Each record carries a sequence number; the collector's progress is the last number it
// accepted (analytics/sent), so a record stays in the journal until it has been delivered and
// nothing is lost while the game is offline or closed. Only whole lines are kept: a last line
// torn by a crash is cut off when the journal is opened, and a line that is not a whole record
// is never handed out. Delivery reads on from where the last accepted batch ended, so a large
// backlog is read once, not again for every batch. Safe to use from several threads.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class AnalyticsJournal {
public:
    struct Options {
        std::filesystem::path folder;
        // A journal file larger than this is closed and a new one begun.
        std::uintmax_t maxFileBytes = 1u << 20;
        // Closed files kept beyond the open one; the oldest goes first (with a warning).
        int maxClosedFiles = 20;
    };
    struct Record {
        uint64_t seq = 0;
        std::string line;
    };

    explicit AnalyticsJournal(Options options);

    // Appends one record (a JSON object) under the next sequence number, and returns it.
    uint64_t Append(const nlohmann::ordered_json& record);
    // Records the collector has not accepted yet, oldest first, at most `limit`.
    std::vector<Record> Unsent(size_t limit);
    // The collector has accepted every record up to `seq`: closed files holding nothing newer go.
    void MarkSent(uint64_t seq);
    uint64_t LastSent();
    uint64_t LastWritten();
    // Bytes Unsent has read since the journal was opened (for tests and benchmarks).
    uint64_t BytesRead();
    // Every record in the journal, oldest first (tests, tools).
    std::vector<Record> All();

    static std::filesystem::path DefaultFolder();
    const std::filesystem::path& folder() const { return options.folder; }

private:
    // A place in the journal: a file and a byte offset into it.
    struct Position {
        std::filesystem::path file;
        std::uintmax_t offset = 0;
    };
    std::vector<std::filesystem::path> FilesOldestFirst() const;
    void CutTornLine();
    std::filesystem::path OpenFile() const { return options.folder / "journal.jsonl"; }
    void Rotate();
    // A whole record: a JSON object that begins with its sequence number.
    static bool ReadSeq(const std::string& line, uint64_t& seq);

    Options options;
    std::mutex mutex;
    std::ofstream out;
    std::uintmax_t openBytes = 0;
    uint64_t lastWritten = 0;
    uint64_t lastSent = 0;
    // Where the first record not yet accepted may be; everything before it has been delivered.
    Position unsentFrom;
    // Where each record handed out by the last Unsent ends.
    std::vector<std::pair<uint64_t, Position>> handedOut;
    uint64_t bytesRead = 0;
};
