#include "assets/ConfigAsset.h"

#include <mutex>

#include "assets/AssetRegistry.h"
#include "assets/XReader.h"
#include "engine/Log.h"

namespace {

constexpr std::string_view defaultCountry = "default";

std::mutex countrySourceMutex;
// Built on first use: the device layer may install its source during static initialisation.
std::function<std::string()>& CountrySource() {
    static std::function<std::string()> source;
    return source;
}

} // namespace

std::vector<Asset*> ReadAssetNames(const nlohmann::json& names) {
    if (!names.is_array())
        throw std::invalid_argument("an asset list needs an array of names, got: " + names.dump());
    std::vector<Asset*> assets;
    assets.reserve(names.size());
    // An unknown name stays as an empty entry (reported by the registry), as in the authoring
    // list itself.
    for (const auto& name : names)
        assets.push_back(name.is_string() ? AssetRegistry::Get(name.get<std::string>()) : nullptr);
    return assets;
}

nlohmann::json AssetNames(const std::vector<Asset*>& assets) {
    nlohmann::json names = nlohmann::json::array();
    for (Asset* asset : assets)
        names.push_back(asset ? nlohmann::json(asset->name()) : nlohmann::json());
    return names;
}

void ConfigAsset::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    if (auto it = entry.find("value"); it != entry.end()) _value = ReadAssetNames(*it);
}

std::string ConfigAsset::ToJson() {
    return AssetNames(JsonSource()).dump();
}

std::vector<Asset*> ConfigAsset::ReadJsonText(std::string_view text) {
    return ReadAssetNames(nlohmann::json::parse(text));
}

void ConfigAsset::SetCountrySource(std::function<std::string()> source) {
    std::lock_guard lock(countrySourceMutex);
    CountrySource() = std::move(source);
}

std::string ConfigAsset::DeviceCountry() {
    std::function<std::string()> source;
    {
        std::lock_guard lock(countrySourceMutex);
        source = CountrySource();
    }
    return source ? source() : std::string(defaultCountry);
}

std::string ConfigAsset::getAssetVariableName(const Asset& asset) {
    return Asset::StringToVariableName(asset.name(), false, "");
}

std::pair<std::string_view, std::string_view> ConfigAsset::SplitCountry(std::string_view key) {
    size_t dash = key.find('-');
    if (dash == std::string_view::npos || dash == 0) return {defaultCountry, key};
    return {key.substr(0, dash), key.substr(dash + 1)};
}

ConfigAsset::ConfigData ConfigAsset::ReadLines(std::string_view text) {
    std::vector<XReader::KeyValue> pairs = XReader::GetHorizontalData(text, '\t');
    ConfigData data;
    data.reserve(pairs.size());
    std::unordered_map<std::string_view, size_t> lineOf;
    lineOf.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        auto [seen, added] = lineOf.try_emplace(pairs[i].first, i + 1);
        if (!added)
            throw ConfigError("Duplicate key \"" + pairs[i].first + "\" on lines " +
                              std::to_string(seen->second) + " and " + std::to_string(i + 1));
    }
    for (auto& [key, value] : pairs)
        data.emplace(std::move(key), std::move(value));
    return data;
}

ConfigAsset::ConfigData ConfigAsset::PreProcessCountryData(const ConfigData& data, std::string_view country) {
    struct Choice {
        const std::string* forCountry = nullptr;
        const std::string* forDefault = nullptr;
    };
    std::unordered_map<std::string_view, Choice> byName;
    byName.reserve(data.size());
    for (const auto& [key, value] : data) {
        auto [keyCountry, name] = SplitCountry(key);
        Choice& choice = byName[name];
        const std::string** slot = keyCountry == country          ? &choice.forCountry
                                   : keyCountry == defaultCountry ? &choice.forDefault
                                                                  : nullptr;
        if (slot == nullptr) continue;
        if (*slot != nullptr)
            throw ConfigError("Two values for country " + std::string(keyCountry) +
                              " in variable: " + std::string(name));
        *slot = &value;
    }
    ConfigData resolved;
    resolved.reserve(byName.size());
    for (const auto& [name, choice] : byName) {
        const std::string* value = choice.forCountry ? choice.forCountry : choice.forDefault;
        if (value == nullptr) {
            engine::Log::Warning("Cannot find value for country " + std::string(country) +
                                 " in variable: " + std::string(name));
            continue;
        }
        resolved.emplace(std::string(name), *value);
    }
    return resolved;
}

const std::unordered_map<std::string, Asset*>& ConfigAsset::ApplyMap() {
    const std::vector<Asset*>& assets = Value();
    if (applyMapBuilt && assets == applyMapSource) return applyMap;
    applyMap.clear();
    applyMap.reserve(assets.size());
    for (Asset* asset : assets)
        if (asset != nullptr) applyMap.try_emplace(getAssetVariableName(*asset), asset);
    applyMapSource = assets;
    applyMapBuilt = true;
    return applyMap;
}

void ConfigAsset::FromCSV(std::string_view text) {
    const auto& assets = ApplyMap();
    // Everything that can reject the text as a whole runs before the first asset is touched.
    ConfigData resolved = PreProcessCountryData(ReadLines(text), DeviceCountry());
    for (const auto& [name, value] : resolved)
        if (auto it = assets.find(name); it != assets.end()) it->second->FromString(value);
}

const std::unordered_map<std::string, Asset*>& ConfigAsset::DictConfig() {
    if (dictBuilt) return _dictConfig;
    std::unordered_map<std::string, Asset*> dict;
    for (Asset* asset : Value()) {
        if (asset == nullptr) continue;
        auto [it, added] = dict.try_emplace(getAssetVariableName(*asset), asset);
        if (!added && it->second != asset)
            throw ConfigError("Two configurable assets have the variable name " + it->first + ": " +
                              it->second->name() + " and " + asset->name());
    }
    _dictConfig = std::move(dict);
    dictBuilt = true;
    return _dictConfig;
}

void ConfigAsset::DebugAllName() {
    for (Asset* asset : Value())
        if (asset != nullptr) engine::Log::Info(getAssetVariableName(*asset));
}

void ConfigAsset::PolishAssets() {
    std::vector<Asset*> assets = Value();
    for (size_t i = 0; i < assets.size(); ++i) {
        bool repeated = std::count(assets.begin(), assets.end(), assets[i]) > 1;
        if (assets[i] == nullptr || repeated) {
            assets.erase(assets.begin() + static_cast<std::ptrdiff_t>(i));
            Value(std::move(assets));
            return;
        }
    }
}
