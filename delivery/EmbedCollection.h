#pragma once
// The files that ship inside the game (resources/), each with the version it was built at, so
// the download cache can serve them without a download. An item's target is the path of a
// built-in file; it is found by that file's name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/Asset.h"
#include "assets/Fields.h"

struct EmbedItem {
    std::string target;
    int32_t version = 1;
};
ORBALO_FIELDS(EmbedItem, target, version)

class EmbedCollection : public Asset {
public:
    using Asset::Asset;

    std::vector<EmbedItem> listEmbed;

    // The item named `fileName` when its version is at least `version`, else null.
    const EmbedItem* TryGetData(std::string_view fileName, int32_t version);
    // The bytes of an item's built-in file; nothing when it is not a readable file.
    static std::optional<std::vector<uint8_t>> ReadTarget(const EmbedItem& item);

    // Catalogue keys: "listEmbed" (the items), or "listEmbedFrom" (a built-in JSON text holding
    // "listEmbed").
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    void BuildMap();
    std::optional<std::map<std::string, size_t, std::less<>>> map;
};
