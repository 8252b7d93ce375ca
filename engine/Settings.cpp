#include "engine/Settings.h"

#include <cctype>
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

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, std::string, std::less<>> file;
    std::map<std::string, std::string, std::less<>> overrides;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

ResetHook resetSettings(
    [] {
        SettingsState& s = State();
        std::lock_guard lock(s.mutex);
        s.loaded = false;
        s.file.clear();
        s.overrides.clear();
    },
    -40);

void LoadFile(SettingsState& s) {
    s.loaded = true;
    const auto path = Paths::ResourceDir() / "settings.json";
    std::ifstream in(path);
    if (!in) {
        Log::Warning("Settings file not found: " + path.string());
        return;
    }
    try {
        nlohmann::json json = nlohmann::json::parse(in);
        for (auto& [key, value] : json.items())
            s.file[key] = value.is_string() ? value.get<std::string>() : value.dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Settings file " + path.string() + " is not valid JSON: " + e.what());
    }
}

} // namespace

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "ORBALO_";
    for (char c : key)
        name += std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(c)) : '_';
    return name;
}

std::optional<std::string> Settings::Get(std::string_view key) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
    if (!s.loaded) LoadFile(s);
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    return std::nullopt;
}

std::string Settings::GetOr(std::string_view key, std::string_view fallback) {
    return Get(key).value_or(std::string(fallback));
}

void Settings::Override(std::string_view key, std::string_view value) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.overrides[std::string(key)] = std::string(value);
}

} // namespace engine
