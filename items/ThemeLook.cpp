/*
 * Reads the theme table from JSON into pairs of a theme's identity and its look. An entry starts
 * from the defaults of ThemeLook and overrides just the keys it has, while name and ThemeID are
 * required. Nothing is cached: Find goes through LoadAll, so one lookup parses the whole table
 * again.
 */
#include "items/ThemeLook.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {
glm::vec4 Colour(const nlohmann::json& entry, const char* key, glm::vec4 fallback) {
    if (!entry.contains(key)) return fallback;
    const nlohmann::json& value = entry.at(key);
    // Four numbers are required: a shorter array makes at() throw, which ends the whole load in
    // LoadAll.
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(),
            value.at(3).get<float>()};
}

// A ring needs at least one tile of some length: anything else is reported and the fallback kept.
template <class T>
T Positive(const nlohmann::json& entry, const char* key, T fallback, const std::string& theme) {
    // The conversion to T comes before the check: 0.5 for an int becomes 0 and is refused. A value
    // that is no number throws instead of falling back.
    const T value = entry.value(key, fallback);
    if (value > T(0)) return value;
    engine::Log::Warning(fmt::format("Theme {}: {} must be above 0; kept {}", theme, key, fallback));
    return fallback;
}
} // namespace

std::vector<std::pair<ThemeInfo, ThemeLook>> ThemeLook::LoadAll(const std::string& table) {
    std::vector<std::pair<ThemeInfo, ThemeLook>> themes;
    auto text = engine::Resources::Text(table);
    if (!text) {
        engine::Log::Error("Theme table missing: " + table);
        return themes;
    }
    try {
        for (const nlohmann::json& entry : nlohmann::json::parse(*text)) {
            ThemeInfo info{entry.at("name").get<std::string>(), entry.at("ThemeID").get<int32_t>()};
            ThemeLook look;
            look.fog = Colour(entry, "fog", look.fog);
            look.top = Colour(entry, "top", look.top);
            look.bottom = Colour(entry, "bottom", look.bottom);
            look.platform = Colour(entry, "platform", look.platform);
            look.rim = Colour(entry, "rim", look.rim);
            look.ball = Colour(entry, "ball", look.ball);
            look.decoration = Colour(entry, "decoration", look.decoration);
            look.bars = Colour(entry, "bars", look.bars);
            look.decorations = entry.value("decorations", 0);
            look.decorationTiles = Positive(entry, "decorationTiles", look.decorationTiles, info.name);
            look.decorationTileLength =
                Positive(entry, "decorationTileLength", look.decorationTileLength, info.name);
            themes.emplace_back(std::move(info), look);
        }
    } catch (const std::exception& error) {
        engine::Log::Error("Theme table " + table + " cannot be read: " + error.what());
        // Drops the entries read before the failure, so callers get the full table or nothing.
        themes.clear();
    }
    return themes;
}

std::optional<ThemeLook> ThemeLook::Find(const std::string& name, const std::string& table) {
    // With duplicate names the first entry in table order wins.
    for (auto& [info, look] : LoadAll(table))
        if (info.name == name) return look;
    return std::nullopt;
}
