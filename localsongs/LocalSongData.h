#pragma once
// The analysis of one imported music file: its beat times and the two beat-detection results.
// Any part may be missing (null in the stored JSON); BeatInfo() prefers beatInfo over mp3Info.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "audio/SP.h"

struct LocalSongData {
    std::optional<std::vector<float>> data = std::vector<float>{}; // beat times in seconds
    std::optional<SP::BeatInfo> beatInfo;
    std::optional<SP::BeatInfo> mp3Info;

    const std::optional<SP::BeatInfo>& BeatInfo() const { return beatInfo ? beatInfo : mp3Info; }
};

inline void to_json(nlohmann::json& j, const LocalSongData& v) {
    auto opt = [](const auto& o) { return o ? nlohmann::json(*o) : nlohmann::json(nullptr); };
    j = nlohmann::json{{"data", opt(v.data)}, {"beatInfo", opt(v.beatInfo)}, {"mp3Info", opt(v.mp3Info)}};
}

// Missing keys keep their defaults; a null gives a missing part.
inline void from_json(const nlohmann::json& j, LocalSongData& v) {
    auto read = [&j](const char* key, auto& field) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_null())
            field.reset();
        else
            field = it->template get<typename std::remove_reference_t<decltype(field)>::value_type>();
    };
    read("data", v.data);
    read("beatInfo", v.beatInfo);
    read("mp3Info", v.mp3Info);
}
