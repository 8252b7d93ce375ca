/*
 * Gives assets their common behaviour: reading the shared catalogue fields, writing them as JSON,
 * and deriving save and variable names from the dotted asset name. FromJson and FromOtherAsset
 * here only warn and change nothing, so a kind that takes values this way must override them.
 */
#include "assets/Asset.h"

#include <cctype>

#include "assets/AssetRegistry.h"
#include "engine/Log.h"

void Asset::FromJson(std::string_view) {
    engine::Log::Warning("Child class of Asset should override FromJson()");
}

void Asset::FromOtherAsset(Asset&) {
    engine::Log::Warning("Child class of Asset should override FromOtherAsset()");
}

std::string Asset::ToJson() {
    nlohmann::json j{{"suffixName", suffixName}, {"mode", mode}, {"keepValue", keepValue}};
    return j.dump();
}

void Asset::LoadAuthoring(const nlohmann::json& entry) {
    ReadAuthoring(entry, "mode", mode);
    ReadAuthoring(entry, "keepValue", keepValue);
    // The catalogue key is "suffix", while ToJson writes the same field as "suffixName".
    ReadAuthoring(entry, "suffix", suffixName);
    if (auto it = entry.find("parent"); it != entry.end()) {
        auto parentName = it->get<std::string>();
        // This lookup may build the parent first. An unknown name gives null, which the cast
        // passes on, so it ends in the same exception as a parent of the wrong type.
        parentAsset = dynamic_cast<IParentAsset*>(AssetRegistry::Get(parentName));
        if (parentAsset == nullptr)
            throw std::invalid_argument("parent " + parentName +
                                        " is not a composite asset of the catalogue");
    }
}

std::string Asset::CacheName() const {
    std::string cacheName = assetName;
    for (char& c : cacheName)
        if (c == '.') c = '_';
    return cacheName;
}

std::string Asset::getAssetVariableName(bool replaceSuffix) const {
    return StringToVariableName(assetName, replaceSuffix, suffixName);
}

std::string Asset::StringToVariableName(std::string_view name, bool replaceSuffix,
                                        std::string_view suffixName) {
    std::string source(name);
    // An empty suffix must be skipped: find would match it at the same position for ever.
    if (replaceSuffix && !suffixName.empty()) {
        for (size_t at = source.find(suffixName); at != std::string::npos; at = source.find(suffixName, at))
            source.erase(at, suffixName.size());
    }
    std::string variable;
    variable.reserve(source.size());
    bool upperNext = false;
    // Dots are dropped and raise the next letter, so "a..b" gives "aB" and a trailing dot adds
    // nothing.
    for (char c : source) {
        if (c == '.') {
            upperNext = true;
            continue;
        }
        variable += upperNext ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upperNext = false;
    }
    return variable;
}

void Asset::DebugAssetName() const {
    engine::Log::Info(getAssetVariableName(false));
}
