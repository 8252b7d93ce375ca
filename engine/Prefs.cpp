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
    bool clearAll = false;
    bool saveErrorLogged = false;

    ~Store() { Close(); }

    void Close() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    static bool Exec(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool LoadAll() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs", -1, &stmt,
                               nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            switch (sqlite3_column_int(stmt, 1)) {
            case 0:
                values[key] = sqlite3_column_int(stmt, 2);
                break;
            case 1:
                values[key] = static_cast<float>(sqlite3_column_double(stmt, 3));
                break;
            default: {
                const unsigned char* text = sqlite3_column_text(stmt, 4);
                values[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            }
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

    bool OpenAt(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            Close();
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                      "ivalue INTEGER, fvalue REAL, svalue TEXT)") ||
            !LoadAll()) {
            Close();
            values.clear();
            return false;
        }
        return true;
    }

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
        if (OpenAt(path)) return;
        if (!fs::exists(path, ec)) {
            Log::Error("Cannot open the preferences database " + path.string() +
                       "; preferences are kept for this run only");
            return;
        }
        // A damaged file: keep it for inspection, start over with defaults.
        fs::path aside = path;
        aside += ".damaged";
        fs::rename(path, aside, ec);
        Log::Error("The preferences database " + path.string() + " is damaged; it was moved to " +
                   aside.string() + " and the game starts with default preferences");
        if (ec || !OpenAt(path))
            Log::Error("Cannot create a new preferences database " + path.string() +
                       "; preferences are kept for this run only");
    }

    Store& Ready() {
        if (!opened) Open();
        return *this;
    }

    bool Save() {
        Ready();
        if (!db) {
            if (!saveErrorLogged)
                Log::Error("Preferences not saved: no writable database at " + path.string());
            saveErrorLogged = true;
            return false;
        }
        bool ok = Exec(db, "BEGIN IMMEDIATE");
        if (ok && clearAll) ok = Exec(db, "DELETE FROM prefs");
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* del = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3, ?4, ?5)", -1,
                                      &put, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            const std::string& key = *it;
            auto found = values.find(key);
            sqlite3_stmt* stmt = found == values.end() ? del : put;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (found != values.end()) {
                const Value& v = found->second;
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
ResetHook resetPrefs([] { store.reset(); }, -30);

Store& S() {
    if (!store) store.emplace();
    return store->Ready();
}

template <class T> void Set(std::string_view key, T value) {
    Store& s = S();
    s.values[std::string(key)] = std::move(value);
    s.dirty.emplace(key);
}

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

void Prefs::DeleteKey(std::string_view key) {
    Store& s = S();
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    s.dirty.emplace(key);
}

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
