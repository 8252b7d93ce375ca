#pragma once
// The preferences store: small integer, float and text values by key, kept in memory and written
// to an SQLite database in the persistent data folder on an explicit Save(). Problems are
// reported with an error naming the path, and the player's file is never lost: a database that
// SQLite finds damaged (not a database, corrupt, a failed quick check) is set aside under a name
// of its own (prefs.db.damaged, .damaged.2, ... a handful kept) and the game starts on defaults;
// a store another program holds past the busy time-out (setting prefs.busyTimeoutSeconds), one
// that cannot be read or written, or a failing disk is left as it is and the run keeps its
// preferences in memory (with what could be read). Rows without a key or value are skipped.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // A key stored with another kind reads as the fallback.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every change since the last save in one transaction. False when the store could not
    // be written (the error is logged once per kind of failure); the values stay in memory.
    static bool Save();

    static std::filesystem::path DatabasePath();
};

} // namespace engine
