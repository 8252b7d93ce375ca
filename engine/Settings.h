#pragma once
// Installation settings from resources/settings.json (keys, pass phrases, host addresses, file
// paths). Each key can be overridden from the environment: ORBALO_ followed by the key in upper
// case with every character that is not a letter or digit turned into '_' (content.password ->
// ORBALO_CONTENT_PASSWORD). Values are never logged.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    static std::optional<std::string> Get(std::string_view key);
    static std::string GetOr(std::string_view key, std::string_view fallback);
    // A numeric setting (durations, time-outs, sizes) from `least` to `most`. Text that is not a
    // plain number, nan, infinity or a value out of range is refused with a warning naming the
    // key (never the value: settings hold secrets) and the fallback is used.
    static double GetNumber(std::string_view key, double fallback, double least, double most);
    // Replaces a value for the rest of the run (tests, command-line flags). Cleared on reset.
    static void Override(std::string_view key, std::string_view value);
    static std::string EnvironmentName(std::string_view key);
};

} // namespace engine
