/*
 * Serves item pictures by id from a map built at the first lookup.
 */
#include "items/GameItemViewAsset.h"

#include "engine/Log.h"

glm::vec4 GameItemViewData::Colour() const {
    glm::vec4 colour{1.0f};
    // Channels not given stay 1 and those past the fourth are ignored: {1, 0, 0} becomes (1, 0, 0,
    // 1).
    for (size_t i = 0; i < color.size() && i < 4; ++i)
        colour[static_cast<glm::length_t>(i)] = color[i];
    return colour;
}

const GameItemViewData* GameItemViewAsset::Get(int32_t id) {
    if (!mapBuilt) {
        mapBuilt = true;
        for (const GameItemViewData& data : lstData)
            if (!byId.emplace(data.ID, &data).second)
                engine::Log::Warning("Dupplicated item with ID: " + std::to_string(data.ID));
    }
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

void GameItemViewAsset::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    ReadAuthoring(entry, "lstData", lstData);
    // The map points into lstData, which was just read anew.
    byId.clear();
    mapBuilt = false;
}
