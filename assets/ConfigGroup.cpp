/*
 * Turns catalogue entries into groups of asset pointers and copies one group's values onto the
 * targets. LoadAuthoring resolves the names, ReinitAsset reads the switches when called, and
 * setData pairs sources with targets by variable name. Targets must be loaded before the first
 * setData, which fixes the name map.
 */
#include "assets/ConfigGroup.h"

#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "assets/JsonText.h"

namespace {

AssetGroup ReadGroup(const nlohmann::json& entry) {
    // On a non-object, find yields end(), so without this check a bare string would pass as an
    // empty group.
    if (!entry.is_object())
        throw std::invalid_argument("an asset group needs an object, got: " + std::string(entry.type_name()));
    AssetGroup group;
    if (auto it = entry.find("activeTarget"); it != entry.end() && !it->is_null())
        group.activeTarget = AssetRegistry::Get<BoolAsset>(it->get<std::string>());
    if (auto it = entry.find("Assets"); it != entry.end()) group.Assets = ReadAssetNames(*it);
    return group;
}

} // namespace

void ConfigGroup::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    if (auto it = entry.find("value"); it != entry.end()) _value = ReadAssetNames(*it);
    if (auto it = entry.find("groups"); it != entry.end()) {
        if (!it->is_array()) throw std::invalid_argument("groups must be an array");
        // Appends, so groups from an earlier load stay and are tried first.
        for (const auto& group : *it)
            groups.push_back(ReadGroup(group));
    }
    if (auto it = entry.find("defaultGroup"); it != entry.end()) defaultGroup = ReadGroup(*it);
}

std::string ConfigGroup::ToJson() {
    return AssetNames(JsonSource()).dump();
}

std::vector<Asset*> ConfigGroup::ReadJsonText(std::string_view text) {
    return ReadAssetNames(JsonText::Parse(text));
}

void ConfigGroup::ReinitAsset() {
    for (const AssetGroup& group : groups) {
        // A listed group without a switch is never chosen.
        if (group.activeTarget != nullptr && group.activeTarget->Value()) {
            setData(group);
            return;
        }
    }
    setData(defaultGroup);
}

void ConfigGroup::setData(const AssetGroup& group) {
    if (!dictBuilt) {
        for (Asset* target : Value())
            if (target != nullptr) dictAsset.try_emplace(target->getAssetVariableName(false), target);
        dictBuilt = true;
    }
    for (Asset* source : group.Assets) {
        if (source == nullptr) continue;
        // With suffix _hard, ball.speed_hard looks up ballSpeed; a source matching no target is
        // skipped silently.
        auto it = dictAsset.find(Asset::StringToVariableName(source->name(), true, source->suffixName));
        if (it != dictAsset.end() && it->second != source) it->second->FromOtherAsset(*source);
    }
}
