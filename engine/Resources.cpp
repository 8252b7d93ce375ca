/*
 * Maps resource names to paths under the resource folder and reads them as text. Text and Exists
 * refuse names that lead outside it, while PathOf only joins, so its callers get no such check.
 */
#include "engine/Resources.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine {

std::filesystem::path Resources::PathOf(std::string_view name) {
    return Paths::ResourceDir() / name;
}

std::optional<std::string> Resources::Text(std::string_view name) {
    if (!Files::IsInside(Paths::ResourceDir(), name)) {
        Log::Warning("Refused resource name outside the resources folder: " + std::string(name));
        return std::nullopt;
    }
    return Files::ReadAll(PathOf(name));
}

bool Resources::Exists(std::string_view name) {
    std::error_code ec;
    // With ec passed, a failed lookup gives false instead of throwing.
    return Files::IsInside(Paths::ResourceDir(), name) && std::filesystem::is_regular_file(PathOf(name), ec);
}

} // namespace engine
