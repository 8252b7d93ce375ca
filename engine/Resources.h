#pragma once
// Built-in resources shipped beside the game (resources/): texts by name. Object templates by
// name live in engine/Templates.h.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The text of resources/<name> (a relative path such as "tables/catalog.tsv"), or nothing when
    // it does not exist or the name would leave the resources folder.
    static std::optional<std::string> Text(std::string_view name);
    static bool Exists(std::string_view name);
    static std::filesystem::path PathOf(std::string_view name);
};

} // namespace engine
