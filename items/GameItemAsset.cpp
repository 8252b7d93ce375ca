/*
 * Parses item table text into the asset's value and answers id lookups from maps of pointers into
 * that value's list. The maps are built on the first lookup and again after Value replaces the
 * list, so a returned pointer must not be kept across a table change.
 */
#include "items/GameItemAsset.h"

#include "assets/XReaderTable.h"
#include "engine/Log.h"
#include "engine/Resources.h"

void GameItemAsset::FromString(std::string_view text) {
    TryFromString(text);
}

bool GameItemAsset::TryFromString(std::string_view text) {
    std::optional<std::vector<GameItemData>> rows;
    if (std::optional<std::string> refusal = XReader::TableRefusal<GameItemData>(text, '\t')) {
        engine::Log::Warning("Game items table refused: " + *refusal);
        return false;
    }
    try {
        rows = XReader::Load<GameItemData>(text, '\t');
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("Game items table refused: ") + error.what());
        return false;
    }
    if (!rows || rows->empty()) {
        engine::Log::Warning("Game items table refused: no rows");
        return false;
    }
    Value(GameItemCollection{std::move(*rows)});
    return true;
}

void GameItemAsset::Value(GameItemCollection value) {
    // Cleared before and after the base call: a lookup made during it builds maps that may point
    // into either list, and the second clear makes the next lookup build them anew.
    mapsBuilt = false;
    AssetT::Value(std::move(value));
    mapsBuilt = false;
}

void GameItemAsset::BuildMaps() {
    if (mapsBuilt) return;
    mapsBuilt = true;
    byId.clear();
    themes.clear();
    for (const GameItemData& item : Value().list) {
        // The first row of an id wins: with two rows of ID 7, the second is skipped before the
        // category test, so it never reaches themes either.
        if (!byId.emplace(item.ID, &item).second) {
            engine::Log::Warning("Duplicated Game Item id " + std::to_string(item.ID));
            continue;
        }
        if (item.Category == Category::Shop_Theme) themes.emplace(item.ID, &item);
    }
}

const GameItemData* GameItemAsset::GetItem(int32_t id) {
    BuildMaps();
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const std::map<int32_t, const GameItemData*>& GameItemAsset::GetThemeData() {
    BuildMaps();
    return themes;
}

void GameItemAsset::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    std::string table;
    ReadAuthoring(entry, "table", table);
    if (table.empty()) return;
    auto text = engine::Resources::Text(table);
    if (!text) {
        engine::Log::Error("Built-in game items table missing: " + table);
        return;
    }
    if (auto rows = XReader::Load<GameItemData>(*text, '\t')) _value = GameItemCollection{std::move(*rows)};
}
