#include "delivery/EmbedCollection.h"

#include <filesystem>
#include <stdexcept>

#include "assets/JsonText.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"

void EmbedCollection::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    if (entry.contains("listEmbed")) listEmbed = entry.at("listEmbed").get<std::vector<EmbedItem>>();
    // The list of shipped songs is made with the songs themselves; the entry may name that text.
    if (auto source = entry.find("listEmbedFrom"); source != entry.end()) {
        std::string name = source->get<std::string>();
        std::optional<std::string> text = engine::Resources::Text(name);
        if (!text) throw std::invalid_argument("built-in text " + name + " is missing");
        listEmbed = JsonText::Parse(*text).at("listEmbed").get<std::vector<EmbedItem>>();
    }
    map.reset();
}

void EmbedCollection::BuildMap() {
    map.emplace();
    for (size_t i = 0; i < listEmbed.size(); ++i) {
        const std::string& target = listEmbed[i].target;
        if (target.empty() || !engine::Resources::Exists(target)) {
            engine::Log::Warning("target null element index: " + std::to_string(i));
            continue;
        }
        // Only the last path part is the key, so "songs/a.bin" is found as "a.bin". For two
        // targets with the same file name, the first in the list wins.
        std::string name = std::filesystem::path(target).filename().string();
        if (!map->emplace(name, i).second) engine::Log::Warning("Duplicated item: " + name);
    }
}

// Null means either an unknown name or too old a version: an item at version 3 answers requests
// for 3 or less. The pointer refers into listEmbed and is valid only while that list is unchanged.
const EmbedItem* EmbedCollection::TryGetData(std::string_view fileName, int32_t version) {
    if (!map) BuildMap();
    auto found = map->find(fileName);
    if (found == map->end()) return nullptr;
    const EmbedItem& item = listEmbed[found->second];
    return item.version >= version ? &item : nullptr;
}

std::optional<std::vector<uint8_t>> EmbedCollection::ReadTarget(const EmbedItem& item) {
    std::filesystem::path path = engine::Resources::PathOf(item.target);
    std::error_code error;
    // With the error code, a failed file query gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::optional<std::string> text = engine::Files::ReadAll(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}
