/*
 * Looks up text settings by key in three layers, where the first hit wins: values set at run time,
 * then the process environment, then a JSON file. The file is read by the first lookup that the
 * other two layers cannot answer, and numbers are parsed from the text on each read. One mutex
 * guards the maps. A runtime reset empties them and clears the loaded flag, so the file is read
 * again on demand.
 */
#include "engine/Settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

// Read from any thread, under the lock; a runtime reset starts the values afresh.
struct SettingsState {
    bool loaded = false;
    std::map<std::string, std::string, std::less<>> file;
    std::map<std::string, std::string, std::less<>> overrides;
};

// Created on first use, so a static initialiser in another source file can already read settings.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

SettingsState& State() {
    static SettingsState state;
    return state;
}

ResetHook resetSettings(
    [] {
        std::lock_guard lock(Lock());
        State() = {};
    },
    -40);

// Called by Get with the lock held. The mutex is not recursive, so nothing run from here may read
// a setting.
void LoadFile(SettingsState& s) {
    // Set before the attempt, so a missing or broken file is tried once per reset, not at every
    // lookup.
    s.loaded = true;
    const auto path = Paths::ResourceDir() / "settings.json";
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        Log::Warning("Settings file not found: " + path.string());
        return;
    }
    // A folder or a device under that name opens but never reads as a file: defaults.
    if (!std::filesystem::is_regular_file(status)) {
        Log::Error("Settings file " + path.string() + " is not a regular file; default settings are used");
        return;
    }
    std::ifstream in(path);
    if (!in) {
        Log::Error("Settings file " + path.string() + " cannot be read; default settings are used");
        return;
    }
    try {
        nlohmann::json json = nlohmann::json::parse(in);
        if (!json.is_object()) {
            Log::Error("Settings file " + path.string() + " does not hold an object of settings");
            return;
        }
        // Non-strings are kept as their JSON text: 0.5 becomes "0.5", which GetNumber can parse,
        // and true becomes "true".
        for (auto& [key, value] : json.items())
            s.file[key] = value.is_string() ? value.get<std::string>() : value.dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Settings file " + path.string() + " is not valid JSON: " + e.what());
    } catch (const std::exception& e) {
        Log::Error("Settings file " + path.string() + " cannot be read: " + e.what());
    }
}

std::string FormatNumber(double value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

} // namespace

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "ORBALO_";
    // Different keys can share a name: a.b and a_b both give ORBALO_A_B.
    for (char c : key)
        name += std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(c)) : '_';
    return name;
}

std::optional<std::string> Settings::Get(std::string_view key) {
    SettingsState& s = State();
    std::lock_guard lock(Lock());
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    // A variable that is set but empty still counts as a value and hides the file's.
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
    if (!s.loaded) LoadFile(s);
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    return std::nullopt;
}

std::string Settings::GetOr(std::string_view key, std::string_view fallback) {
    return Get(key).value_or(std::string(fallback));
}

double Settings::GetNumber(std::string_view key, double fallback, double least, double most) {
    std::optional<std::string> text = Get(key);
    if (!text) return fallback;
    double value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars skips no leading spaces and ignores the locale. With limits 0 and 10, "10"
    // passes, "10.5" is out of range, and "5s" stops before the s, so stop differs from end.
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc() && stop == end && std::isfinite(value) && value >= least && value <= most)
        return value;
    Log::Warning("Setting " + std::string(key) + " refused: not a number from " + FormatNumber(least) +
                 " to " + FormatNumber(most) + "; the default " + FormatNumber(fallback) + " is kept");
    return fallback;
}

void Settings::Override(std::string_view key, std::string_view value) {
    SettingsState& s = State();
    std::lock_guard lock(Lock());
    s.overrides[std::string(key)] = std::string(value);
}

} // namespace engine
