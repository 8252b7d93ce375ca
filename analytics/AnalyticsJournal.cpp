/*
 * Stores records as numbered JSON lines and tracks which of them have been delivered. Opening
 * restores the two counters from disk and trims the open file; Append then adds lines and calls
 * Rotate when the file is full. Unsent notes where each record it returns ends, and MarkSent uses
 * those notes to move the reading place and delete finished files, so MarkSent belongs to the
 * latest Unsent. The private helpers take no lock and rely on the caller for it.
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
    // A line cut short by a crash, or glued to the next record, is not a record.
    if (!line.starts_with(seqPrefix) || !line.ends_with('}')) return false;
    const char* begin = line.data() + seqPrefix.size();
    auto [end, error] = std::from_chars(begin, line.data() + line.size(), seq);
    // seq may already be overwritten when this returns false, so callers use it only on true. The
    // full parse catches two records glued on one line, which pass the prefix and brace tests.
    return error == std::errc{} && end != begin && nlohmann::json::accept(line);
}

// A crash while a line was written leaves it without its line feed; the next record would be
// glued to it. The torn line goes: it was never a record.
void AnalyticsJournal::CutTornLine() {
    std::error_code error;
    std::uintmax_t size = fs::file_size(OpenFile(), error);
    if (error || size == 0) return;
    std::ifstream in(OpenFile(), std::ios::binary);
    const std::uintmax_t tail = std::min<std::uintmax_t>(size, 1 << 16);
    std::string end(tail, '\0');
    in.seekg(static_cast<std::streamoff>(size - tail));
    in.read(end.data(), static_cast<std::streamsize>(tail));
    if (!in || end.back() == '\n') return;
    size_t lastBreak = end.rfind('\n');
    // For a 100-byte file whose last line feed is at offset 79, 80 bytes are kept and 20 cut; with
    // no line feed in a file that fits the tail, nothing is kept.
    std::uintmax_t keep = lastBreak == std::string::npos ? 0 : size - tail + lastBreak + 1;
    if (lastBreak == std::string::npos && tail < size) {
        // A torn line longer than the tail read: find its start from the front.
        in.seekg(0);
        std::uintmax_t at = 0;
        // getline reaches the end of the file only on the torn line, so the sum stops at the end
        // of the last whole line.
        for (std::string line; std::getline(in, line) && !in.eof();)
            at += line.size() + 1;
        keep = at;
    }
    in.close();
    fs::resize_file(OpenFile(), keep, error);
    if (error)
        engine::Log::Warning("Analytics journal: a torn last line cannot be cut off: " + error.message());
    else
        engine::Log::Warning(
            fmt::format("Analytics journal: cut off a torn last line of {} bytes", size - keep));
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
    // Delivered files are deleted, so the disk may hold fewer numbers than were given out. With
    // sent at 120 and no records left, the next is 121; a lower number would count as delivered
    // and never be handed out.
    lastWritten = std::max(lastWritten, lastSent);
    // Comes after the scan, so a last record that lacks only its line feed still has its number
    // counted and not given out again, though the line itself is cut.
    CutTornLine();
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
    // Sorted by number and not by name, so 9 comes before 10; the open file, being the newest,
    // goes last.
    std::sort(closed.begin(), closed.end());
    std::vector<fs::path> files;
    for (auto& [n, path] : closed)
        files.push_back(std::move(path));
    if (fs::exists(OpenFile(), error)) files.push_back(OpenFile());
    return files;
}

// Append calls this with the mutex held. The new number is one above the highest still on disk, so
// files 4 and 7 lead to 8 and the order by number stays the order of age.
void AnalyticsJournal::Rotate() {
    out.close();
    uint64_t next = 1;
    std::vector<fs::path> files = FilesOldestFirst();
    for (const fs::path& file : files)
        next = std::max(next, ClosedNumber(file) + 1);
    std::error_code error;
    const fs::path closed = options.folder / fmt::format("journal.{}.jsonl", next);
    fs::rename(OpenFile(), closed, error);
    if (error) engine::Log::Warning("Analytics journal cannot be rotated: " + error.message());
    // Places in the open file are now places in the closed one.
    if (!error) {
        if (unsentFrom.file == OpenFile()) unsentFrom.file = closed;
        for (auto& [seq, end] : handedOut)
            if (end.file == OpenFile()) end.file = closed;
    }
    files = FilesOldestFirst();
    int closedCount = static_cast<int>(files.size()) - (fs::exists(OpenFile(), error) ? 1 : 0);
    // With the default limit of 20, a 21st closed file removes files[0], the oldest, even when its
    // records have not been delivered.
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
    std::string body = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string line = fmt::format("{}{}", seqPrefix, seq);
    // The record's opening brace is swapped for the prefix: {"a":1} under number 7 becomes
    // {"seq":7,"a":1}, and an empty object, two characters long, becomes {"seq":7}.
    if (body.size() > 2)
        line += "," + body.substr(1);
    else
        line += "}";
    line += '\n';
    // The openBytes check lets a single record above the limit go into an empty file instead of
    // rotating an empty one.
    if (openBytes > 0 && openBytes + line.size() > options.maxFileBytes) Rotate();
    out << line;
    // Unsent reads the file through a stream of its own and would miss a line still in this
    // buffer.
    out.flush();
    openBytes += line.size();
    return seq;
}

std::vector<AnalyticsJournal::Record> AnalyticsJournal::Unsent(size_t limit) {
    std::lock_guard lock(mutex);
    std::vector<Record> records;
    handedOut.clear();
    const std::vector<fs::path> files = FilesOldestFirst();
    // From the place the last accepted batch ended; from the start when that file is gone.
    auto first = std::find(files.begin(), files.end(), unsentFrom.file);
    if (first == files.end()) unsentFrom = {files.empty() ? fs::path() : files.front(), 0};
    for (auto file = first == files.end() ? files.begin() : first; file != files.end(); ++file) {
        std::ifstream in(*file, std::ios::binary);
        std::uintmax_t offset = *file == unsentFrom.file ? unsentFrom.offset : 0;
        in.seekg(static_cast<std::streamoff>(offset));
        // A line without its line feed is not whole yet.
        for (std::string line; records.size() < limit && std::getline(in, line) && !in.eof();) {
            offset += line.size() + 1;
            bytesRead += line.size() + 1;
            uint64_t seq = 0;
            // After a restart unsentFrom is empty and reading begins at the oldest file; the test
            // on lastSent then skips what was accepted earlier.
            if (ReadSeq(line, seq) && seq > lastSent) {
                records.push_back({seq, std::move(line)});
                handedOut.push_back({seq, {*file, offset}});
            } else if (records.empty()) {
                unsentFrom = {*file, offset}; // nothing before it is waiting
            }
        }
        if (records.size() >= limit) break;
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
    // Saved before files are removed: after a crash in between, the leftover lines are skipped by
    // number.
    engine::Files::WriteAtomic(options.folder / "sent", std::to_string(seq));
    // The ends are in ascending order, so the last match wins: with 5, 6 and 7 handed out and seq
    // 6, reading goes on after 6.
    for (const auto& [handed, end] : handedOut)
        if (handed <= seq) unsentFrom = end;
    // Closed files before the one delivery reads on from hold nothing that is still waiting.
    for (const fs::path& file : FilesOldestFirst()) {
        if (file == unsentFrom.file || ClosedNumber(file) == 0) break;
        std::error_code error;
        fs::remove(file, error);
    }
}

uint64_t AnalyticsJournal::LastSent() {
    std::lock_guard lock(mutex);
    return lastSent;
}

uint64_t AnalyticsJournal::BytesRead() {
    std::lock_guard lock(mutex);
    return bytesRead;
}

uint64_t AnalyticsJournal::LastWritten() {
    std::lock_guard lock(mutex);
    return lastWritten;
}
