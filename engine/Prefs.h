#pragma once
// The preferences store: small integer, float and text values by key, kept in memory and written
// to an SQLite database in the persistent data folder on an explicit Save(). A damaged database
// or an unwritable data folder is reported with an error naming the path; the game then runs on
// defaults (the damaged file is set aside, not deleted).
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
