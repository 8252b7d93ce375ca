/*
 * Stores analytics records as numbered lines in files and remembers how far they have been
 * delivered. Append writes to the open file and calls Rotate when the next line would exceed the
 * size limit. Unsent and All read the files back from disk, oldest first, and MarkSent saves the
 * delivered number and deletes the closed files it covers. The constructor restores both counters
 * from disk. The public methods that use the counters or files lock the mutex; it is not
 * recursive, so a private helper that locked it again would deadlock.
 */
#include "analytics/AnalyticsJournal.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view seqPrefix = "{\"seq\":";

// The number n of a closed file journal.<n>.jsonl, or 0.
uint64_t ClosedNumber(const fs::path& file) {
    std::string name = file.filename().string();
    if (!name.starts_with("journal.") || !name.ends_with(".jsonl")) return 0;
    std::string_view middle(name.data() + 8, name.size() - 8 - 6);
    uint64_t n = 0;
    auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), n);
    if (error != std::errc{} || end != middle.data() + middle.size()) return 0;
    return n;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

} // namespace

fs::path AnalyticsJournal::DefaultFolder() {
    return engine::Paths::DataDir() / "analytics";
}

bool AnalyticsJournal::ReadSeq(const std::string& line, uint64_t& seq) {
    // A line cut short by a crash is not a record.
    if (!line.starts_with(seqPrefix) || !line.ends_with('}')) return false;
    const char* begin = line.data() + seqPrefix.size();
    auto [end, error] = std::from_chars(begin, line.data() + line.size(), seq);
    return error == std::errc{} && end != begin;
}

AnalyticsJournal::AnalyticsJournal(Options opts) : options(std::move(opts)) {
    std::error_code error;
    fs::create_directories(options.folder, error);
    if (auto sent = engine::Files::ReadAll(options.folder / "sent")) {
        uint64_t value = 0;
        auto [end, failed] = std::from_chars(sent->data(), sent->data() + sent->size(), value);
        if (failed == std::errc{}) lastSent = value;
    }
    // Numbering goes on from the newest record on disk.
    for (const fs::path& file : FilesOldestFirst())
        for (const std::string& line : Lines(file)) {
            uint64_t seq = 0;
            if (ReadSeq(line, seq)) lastWritten = std::max(lastWritten, seq);
        }
    // Delivered files are deleted, so the records left on disk may end below the sent mark.
    // Numbering must still go on above it: with 300 sent and 250 the highest on disk, the next
    // record is 301, whereas 251 would be skipped by Unsent.
    lastWritten = std::max(lastWritten, lastSent);
    openBytes = fs::exists(OpenFile(), error) ? fs::file_size(OpenFile(), error) : 0;
    if (error) openBytes = 0;
    out.open(OpenFile(), std::ios::binary | std::ios::app);
    if (!out) engine::Log::Error("Analytics journal cannot be written: " + OpenFile().string());
}

std::vector<fs::path> AnalyticsJournal::FilesOldestFirst() const {
    std::vector<std::pair<uint64_t, fs::path>> closed;
    std::error_code error;
    for (fs::directory_iterator it(options.folder, error), end; !error && it != end; it.increment(error))
        if (uint64_t n = ClosedNumber(it->path())) closed.emplace_back(n, it->path());
    // Sorts by number, not by name: as text, journal.10.jsonl would come before journal.9.jsonl.
    std::sort(closed.begin(), closed.end());
    std::vector<fs::path> files;
    for (auto& [n, path] : closed)
        files.push_back(std::move(path));
    if (fs::exists(OpenFile(), error)) files.push_back(OpenFile());
    return files;
}

void AnalyticsJournal::Rotate() {
    out.close();
    uint64_t next = 1;
    std::vector<fs::path> files = FilesOldestFirst();
    // Takes one above the highest closed number, not the count of files, because MarkSent removes
    // early ones: with 4 and 5 left, the next is 6.
    for (const fs::path& file : files)
        next = std::max(next, ClosedNumber(file) + 1);
    std::error_code error;
    fs::rename(OpenFile(), options.folder / fmt::format("journal.{}.jsonl", next), error);
    if (error) engine::Log::Warning("Analytics journal cannot be rotated: " + error.message());
    files = FilesOldestFirst();
    int closedCount = static_cast<int>(files.size()) - (fs::exists(OpenFile(), error) ? 1 : 0);
    // The oldest files go first, delivered or not: with 21 closed and a limit of 20, only files[0]
    // is removed.
    for (int i = 0; closedCount - i > options.maxClosedFiles; ++i) {
        engine::Log::Warning("Analytics journal full: dropped " + files[i].filename().string());
        fs::remove(files[i], error);
    }
    out.open(OpenFile(), std::ios::binary | std::ios::trunc);
    openBytes = 0;
}

uint64_t AnalyticsJournal::Append(const nlohmann::ordered_json& record) {
    std::lock_guard lock(mutex);
    uint64_t seq = ++lastWritten;
    // Without indentation the dump stays on one line, which the line-based reading needs. Invalid
    // UTF-8 is replaced instead of throwing.
    std::string body = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string line = fmt::format("{}{}", seqPrefix, seq);
    // The body's opening brace is cut off so that its fields follow the number: {"a":1} as record
    // 7 becomes {"seq":7,"a":1}. An empty object has size 2 and becomes {"seq":7}.
    if (body.size() > 2)
        line += "," + body.substr(1);
    else
        line += "}";
    line += '\n';
    // An empty file is not rotated, so a record larger than the limit is still written, into a
    // file of its own.
    if (openBytes > 0 && openBytes + line.size() > options.maxFileBytes) Rotate();
    out << line;
    // Unsent and All read the file through a separate stream, so the line has to leave this buffer
    // first.
    out.flush();
    openBytes += line.size();
    return seq;
}

std::vector<AnalyticsJournal::Record> AnalyticsJournal::Unsent(size_t limit) {
    std::lock_guard lock(mutex);
    std::vector<Record> records;
    for (const fs::path& file : FilesOldestFirst())
        for (std::string& line : Lines(file)) {
            if (records.size() >= limit) return records;
            uint64_t seq = 0;
            if (ReadSeq(line, seq) && seq > lastSent) records.push_back({seq, std::move(line)});
        }
    return records;
}

std::vector<AnalyticsJournal::Record> AnalyticsJournal::All() {
    std::lock_guard lock(mutex);
    std::vector<Record> records;
    for (const fs::path& file : FilesOldestFirst())
        for (std::string& line : Lines(file)) {
            uint64_t seq = 0;
            if (ReadSeq(line, seq)) records.push_back({seq, std::move(line)});
        }
    return records;
}

void AnalyticsJournal::MarkSent(uint64_t seq) {
    std::lock_guard lock(mutex);
    if (seq <= lastSent) return;
    lastSent = seq;
    engine::Files::WriteAtomic(options.folder / "sent", std::to_string(seq));
    // Closed files whose newest record has been delivered are no longer needed.
    for (const fs::path& file : FilesOldestFirst()) {
        if (ClosedNumber(file) == 0) continue;
        std::vector<std::string> lines = Lines(file);
        uint64_t newest = 0;
        for (const std::string& line : lines) {
            uint64_t n = 0;
            if (ReadSeq(line, n)) newest = std::max(newest, n);
        }
        // Numbers rise from file to file, so later files are newer still. With 250 sent, a file
        // ending at 200 is deleted and one ending at 300 stops the loop.
        if (newest > lastSent) break;
        std::error_code error;
        fs::remove(file, error);
    }
}

uint64_t AnalyticsJournal::LastSent() {
    std::lock_guard lock(mutex);
    return lastSent;
}

uint64_t AnalyticsJournal::LastWritten() {
    std::lock_guard lock(mutex);
    return lastWritten;
}
