/*
 * Keeps preferences in a map in memory, filled from an SQLite file on first use and written back
 * only by an explicit save. Reads and writes go through S(), which creates the one Store and has
 * it open its file once. Setters and deletes change the map and note the key as dirty, and Save
 * turns those notes into one transaction. When the file cannot be used the map still works, and db
 * stays null, which makes Save refuse. Closing does not save, so a runtime reset drops unsaved
 * changes.
 */
#include "engine/Prefs.h"

#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <system_error>
#include <variant>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    bool opened = false;
    sqlite3* db = nullptr;
    fs::path path;
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty; // changed or deleted since the last save
    // Set by DeleteAll: the next save empties the table before it writes the dirty keys.
    bool clearAll = false;
    bool saveErrorLogged = false;
    bool unavailable = false; // the file is there but not ours to write this run (reported at open)

    ~Store() { Close(); }

    // Statements must be finalized first, or sqlite3_close refuses and the connection stays open.
    // Nulling the handle makes a second call do nothing.
    void Close() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    static bool Exec(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Why a store could not be used: only what SQLite itself calls damage sets the file aside.
    struct Failure {
        int code = SQLITE_OK; // primary result code
        std::string message;
        // A database of another shape: its table "prefs" lacks columns this store needs.
        bool foreign = false;
        bool damaged() const { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || foreign; }
        bool busy() const { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
    };

    // Call it before another statement runs on db and replaces the message. The mask cuts an
    // extended code to its primary one, so busy() and damaged() can compare plainly: 517
    // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
    Failure Fail(int code) const {
        Failure f;
        f.code = code & 0xff;
        f.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        return f;
    }

    // Reads every row; rows with a NULL key or a NULL value are skipped with one warning.
    Failure LoadAll() {
        sqlite3_stmt* stmt = nullptr;
        int rc =
            sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        // Rows gather in a local map that replaces values only after the last row, so a read
        // failing halfway leaves values untouched.
        std::map<std::string, Value, std::less<>> read;
        int skipped = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(stmt, 0);
            // A NULL kind becomes -1, because sqlite3_column_int would turn it into 0, the kind
            // for int.
            int kind = sqlite3_column_type(stmt, 1) == SQLITE_NULL ? -1 : sqlite3_column_int(stmt, 1);
            // Kind 0 reads column 2 and kind 1 column 3; any higher kind is read as text from
            // column 4.
            int column = kind == 0 ? 2 : kind == 1 ? 3 : 4;
            if (!key || kind < 0 || sqlite3_column_type(stmt, column) == SQLITE_NULL) {
                ++skipped;
                continue;
            }
            std::string name(reinterpret_cast<const char*>(key));
            if (kind == 0)
                read[name] = sqlite3_column_int(stmt, 2);
            else if (kind == 1)
                read[name] = static_cast<float>(sqlite3_column_double(stmt, 3));
            else
                read[name] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Fail(rc);
        if (skipped > 0)
            Log::Warning("Skipped " + std::to_string(skipped) + " preference" + (skipped == 1 ? "" : "s") +
                         " with no key or no value in " + path.string());
        values = std::move(read);
        return {};
    }

    // A table "prefs" made by something else (or an older build) may lack the columns read and
    // written here; more columns than these are fine.
    Failure CheckColumns() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        std::set<std::string> columns;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (const unsigned char* name = sqlite3_column_text(stmt, 0))
                columns.emplace(reinterpret_cast<const char*>(name));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Fail(rc);
        std::string missing, present;
        for (const char* needed : {"key", "kind", "ivalue", "fvalue", "svalue"})
            if (!columns.contains(needed)) missing += (missing.empty() ? "" : ", ") + std::string(needed);
        if (missing.empty()) return {};
        for (const std::string& column : columns)
            present += (present.empty() ? "" : ", ") + column;
        // SQLITE_FORMAT makes the open stop here, but it is foreign that makes damaged() true and
        // gets the file set aside. A table with only key and value reports "key, value" as present
        // and "kind, ivalue, fvalue, svalue" as missing.
        Failure failure{SQLITE_FORMAT,
                        "its table prefs has the columns " + present + " and lacks " + missing};
        failure.foreign = true;
        return failure;
    }

    // A failed quick check reports what it found instead of "ok".
    Failure QuickCheck() {
        // Reading one row is enough: a sound database answers "ok", and otherwise the first
        // finding becomes the message. A file that is not a database fails with SQLite's own code
        // instead, which comes back through Fail.
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        rc = sqlite3_step(stmt);
        Failure result;
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
            if (verdict != "ok") result = {SQLITE_CORRUPT, verdict};
        } else if (rc != SQLITE_DONE) {
            result = Fail(rc);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // Each step runs only if the one before succeeded. Call it with db null, since the handle is
    // overwritten. Success leaves db open; failure closes it, even when sqlite3_open_v2 itself
    // failed but handed back a handle, so the caller may move the file or open it again.
    Failure OpenAt(const fs::path& file, int flags) {
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        Failure failure;
        if (rc != SQLITE_OK) {
            failure = Fail(rc);
        } else {
            sqlite3_busy_timeout(db, BusyTimeoutMs());
            failure = QuickCheck();
            // IF NOT EXISTS accepts a table of another shape, so the columns are still checked
            // next. A read-only open creates nothing; without the table, CheckColumns finds no
            // columns and the open fails.
            if (failure.code == SQLITE_OK && (flags & SQLITE_OPEN_READWRITE))
                if (int create = sqlite3_exec(db,
                                              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind "
                                              "INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)",
                                              nullptr, nullptr, nullptr);
                    create != SQLITE_OK)
                    failure = Fail(create);
            if (failure.code == SQLITE_OK) failure = CheckColumns();
            if (failure.code == SQLITE_OK) failure = LoadAll();
        }
        if (failure.code != SQLITE_OK) Close();
        return failure;
    }

    static int BusyTimeoutMs() {
        // Another copy of the game may hold the store for a moment while it saves.
        return static_cast<int>(Settings::GetNumber("prefs.busyTimeoutSeconds", 5, 0, 600) * 1000);
    }

    // Sets a damaged store aside under a name of its own (prefs.db.damaged, .damaged.2, ...,
    // at most `keptCopies`; past that the oldest copy makes room), with its journal. Returns
    // the new name, or nothing when the file could not be moved.
    std::optional<fs::path> SetAside(std::string& error) {
        constexpr int keptCopies = 5;
        std::error_code ec;
        std::optional<fs::path> free;
        fs::path oldest;
        fs::file_time_type oldestTime = fs::file_time_type::max();
        for (int n = 1; n <= keptCopies && !free; ++n) {
            fs::path name = path;
            name += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
            // symlink_status looks at the name itself, so a dangling link counts as taken and the
            // rename does not replace it.
            if (!fs::exists(fs::symlink_status(name, ec))) {
                free = name;
                break;
            }
            // Tracks the copy with the earliest write time. With all five names taken that copy's
            // name is reused, so the numbers do not tell the order of age.
            fs::file_time_type when = fs::last_write_time(name, ec);
            if (!ec && when < oldestTime) {
                oldestTime = when;
                oldest = name;
            }
        }
        // Only a regular file is removed to make room; if the oldest is anything else, no name is
        // free and the move is given up.
        if (!free && !oldest.empty() && fs::is_regular_file(fs::symlink_status(oldest, ec)) &&
            fs::remove(oldest, ec)) {
            // The old copy's journal goes too, or it would sit beside the newly moved file as if
            // it belonged to it.
            fs::path journal = oldest;
            journal += "-journal";
            fs::remove(journal, ec);
            free = oldest;
        }
        if (!free) {
            error = "no free name beside it";
            return std::nullopt;
        }
        fs::rename(path, *free, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        // A journal left beside the live name would be replayed into the new store.
        fs::path journal = path;
        journal += "-journal";
        if (fs::exists(fs::symlink_status(journal, ec))) {
            fs::path asideJournal = *free;
            asideJournal += "-journal";
            fs::rename(journal, asideJournal, ec);
        }
        return free;
    }

    // Runs once per Store: opened is set before anything can fail, so a failure is not retried and
    // logged again on each access.
    void Open() {
        opened = true;
        path = Paths::DataDir() / "prefs.db";
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            Log::Error("Cannot create the data folder " + path.parent_path().string() + ": " + ec.message() +
                       "; preferences are kept for this run only");
            return;
        }
        // The CREATE flag is given only when the name is absent. An existing store opens without
        // it, so a file vanishing in between is not quietly replaced by an empty one.
        if (!fs::exists(fs::symlink_status(path, ec))) {
            if (Failure f = OpenAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); f.code != SQLITE_OK)
                Log::Error("Cannot create the preferences database " + path.string() + ": " + f.message +
                           "; preferences are kept for this run only");
            return;
        }
        Failure failure = OpenAt(path, SQLITE_OPEN_READWRITE);
        if (failure.code == SQLITE_OK) return;
        if (!failure.damaged()) {
            // Busy, unreadable, read-only, a full or failing disk: the player's file stays as it is.
            // Whatever can still be read is used for this run; nothing is saved. (A store still
            // busy after the wait would keep readers out as well.)
            Failure readOnly = failure.busy() ? failure : OpenAt(path, SQLITE_OPEN_READONLY);
            // Drops the read-only handle. The loaded values stay in the map, and the null db keeps
            // Save from writing.
            Close();
            std::string what =
                failure.busy() ? "is in use by another program" : "cannot be opened for writing";
            Log::Error("The preferences database " + path.string() + " " + what + " (" + failure.message +
                       "); " +
                       (readOnly.code == SQLITE_OK ? "its values are used" : "default preferences are used") +
                       " and nothing is saved this run");
            unavailable = true;
            return;
        }
        // Damaged: keep it for inspection, start over with defaults.
        std::string error;
        // OpenAt has already closed the handle, so no connection of this store is open on the file
        // while it is renamed.
        std::optional<fs::path> aside = SetAside(error);
        if (!aside) {
            Log::Error("The preferences database " + path.string() +
                       (failure.foreign ? " is not one this game can use (" : " is damaged (") +
                       failure.message + ") and could not be moved aside (" + error +
                       "); the game starts with default preferences, kept for this run only");
            unavailable = true;
            return;
        }
        Log::Error("The preferences database " + path.string() +
                   (failure.foreign ? " is not one this game can use (" : " is damaged (") + failure.message +
                   "); it was moved to " + aside->string() + " and the game starts with default preferences");
        if (Failure f = OpenAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); f.code != SQLITE_OK)
            Log::Error("Cannot create a new preferences database " + path.string() + ": " + f.message +
                       "; preferences are kept for this run only");
    }

    Store& Ready() {
        if (!opened) Open();
        return *this;
    }

    // After a failure dirty and clearAll stay as they were, so the next save tries the same
    // changes again.
    bool Save() {
        Ready();
        if (!db) {
            if (!saveErrorLogged && !unavailable)
                Log::Error("Preferences not saved: no writable database at " + path.string());
            saveErrorLogged = true;
            return false;
        }
        // IMMEDIATE asks for the write lock at once, so any wait for another program comes before
        // the first change.
        bool ok = Exec(db, "BEGIN IMMEDIATE");
        // Emptying comes first so that later keys survive: DeleteAll followed by SetInt("a", 1)
        // clears the table, then inserts a.
        if (ok && clearAll) ok = Exec(db, "DELETE FROM prefs");
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* del = nullptr;
        ok = ok && sqlite3_prepare_v2(db,
                                      "INSERT OR REPLACE INTO prefs (key, kind, ivalue, fvalue, svalue) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5)",
                                      -1, &put, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
        // A dirty key says only that something changed; the map says what. A key in the map is
        // written and a missing one is deleted, so a set followed by a delete ends as one DELETE.
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            const std::string& key = *it;
            auto found = values.find(key);
            sqlite3_stmt* stmt = found == values.end() ? del : put;
            // Both statements are reused across keys. Reset permits new bindings, and clearing
            // leaves the unused value columns NULL instead of holding the previous key's value.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (found != values.end()) {
                const Value& v = found->second;
                // The variant's index is the stored kind: int 0, float 1, text 2. Reordering the
                // types in Value would make existing files read wrongly.
                sqlite3_bind_int(stmt, 2, static_cast<int>(v.index()));
                if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int(stmt, 3, *i);
                if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(stmt, 4, *f);
                if (auto* s = std::get_if<std::string>(&v))
                    sqlite3_bind_text(stmt, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        ok = ok && Exec(db, "COMMIT");
        if (!ok) {
            // Taken before ROLLBACK, which would replace the message. When BEGIN itself failed
            // there is nothing to roll back, and that result is ignored.
            std::string message = sqlite3_errmsg(db);
            Exec(db, "ROLLBACK");
            if (!saveErrorLogged) Log::Error("Preferences not saved to " + path.string() + ": " + message);
            saveErrorLogged = true;
            return false;
        }
        dirty.clear();
        clearAll = false;
        saveErrorLogged = false;
        return true;
    }
};

std::optional<Store> store;
// At -30 this runs after the scene teardown at -100, so objects destroyed there can still reach
// the old store. The next access opens a new one.
ResetHook resetPrefs([] { store.reset(); }, -30);

Store& S() {
    if (!store) store.emplace();
    return store->Ready();
}

// A new value replaces the old one whatever its kind was, so SetInt on a text key turns it into an
// int.
template <class T> void Set(std::string_view key, T value) {
    Store& s = S();
    s.values[std::string(key)] = std::move(value);
    s.dirty.emplace(key);
}

// Null for a missing key and for one held as another kind. The pointer leads into the map, so use
// it before that key is changed or erased; the getters copy at once.
template <class T> const T* Find(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

} // namespace

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

int Prefs::GetInt(std::string_view key, int fallback) {
    const int* v = Find<int>(key);
    return v ? *v : fallback;
}
float Prefs::GetFloat(std::string_view key, float fallback) {
    const float* v = Find<float>(key);
    return v ? *v : fallback;
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

bool Prefs::HasKey(std::string_view key) {
    return S().values.contains(key);
}

// The key is marked dirty even when the map lacks it, so a row that loading skipped for its
// missing value is deleted from the file too.
void Prefs::DeleteKey(std::string_view key) {
    Store& s = S();
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    s.dirty.emplace(key);
}

// Earlier dirty notes can go, because emptying the table covers them; keys changed afterwards are
// noted anew.
void Prefs::DeleteAll() {
    Store& s = S();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

bool Prefs::Save() {
    return S().Save();
}

fs::path Prefs::DatabasePath() {
    return Paths::DataDir() / "prefs.db";
}

} // namespace engine
