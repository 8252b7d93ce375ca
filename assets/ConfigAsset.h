#pragma once
// The list of assets that remote configuration may set, and the reader that applies a
// configuration text to them: one "key TAB value" line per asset, the key being the asset's
// variable name (ball.speed -> ballSpeed), optionally prefixed by a country code ("vn-ballSpeed").
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetT.h"
#include "assets/XReader.h"

// A configuration text or asset list that cannot be used as a whole (duplicate keys or names).
// Nothing has been applied when it is thrown.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConfigAsset : public AssetT<std::vector<Asset*>> {
public:
    using ConfigData = std::unordered_map<std::string, std::string>;
    using Asset::getAssetVariableName;
    using AssetT::AssetT;

    // Applies a configuration text to the listed assets, each value through the asset's own
    // FromString. Throws ConfigError, before changing anything, when two lines have the same key
    // or a name has two values for one country. Keys of no listed asset are ignored.
    void FromCSV(std::string_view text) override;

    // Variable name to listed asset, built on first use and kept for the run. Throws
    // ConfigError when two listed assets share a variable name.
    const std::unordered_map<std::string, Asset*>& DictConfig();

    static std::string getAssetVariableName(const Asset& asset);

    // Resolves country prefixes: for each name, the value for `country`, else the one for
    // "default"; a name with neither is reported and left out. Throws ConfigError when a name
    // has two values for the same country ("x" and "default-x").
    static ConfigData PreProcessCountryData(const ConfigData& data, std::string_view country);
    // Splits a key into its country ("default" when unprefixed) and its name.
    static std::pair<std::string_view, std::string_view> SplitCountry(std::string_view key);

    // The resolution behind FromCSV and PreProcessCountryData, on views: the lines of a
    // configuration text (line numbers are their positions) to (name, chosen value). Throws
    // ConfigError for a repeated key or a name with two values for one country.
    using NameValue = std::pair<std::string_view, std::string_view>;
    static std::vector<NameValue> ResolveLines(const std::vector<XReader::KeyValueView>& lines,
                                               std::string_view country);

    // What a designer needs to hear about a configuration text before publishing it, line by
    // line: keys of no asset, repeated keys, two values for one country, values the asset
    // cannot read. Checking a value applies it to its asset. Notes do not make a text unclean.
    struct Problem {
        size_t line = 0;
        std::string text;
        bool note = false;
    };
    static std::vector<Problem> Check(std::string_view text, const std::vector<Asset*>& assets);

    void DebugAllName();
    // Authoring aid: removes the first empty or repeated entry of the list (one per call).
    void PolishAssets();

    // Where the device country comes from. The device layer installs its locale lookup; without
    // a source every key resolves as "default". Wiring, not state: it stays across resets.
    static void SetCountrySource(std::function<std::string()> source);
    static std::string DeviceCountry();

    // Catalogue entry: "value" is the list of asset names.
    void LoadAuthoring(const nlohmann::json& entry) override;
    std::string ToJson() override;

protected:
    std::vector<Asset*> ReadJsonText(std::string_view text) override;

private:
    const auto& ApplyMap();

    std::unordered_map<std::string, Asset*> _dictConfig;
    bool dictBuilt = false;
    // FromCSV's own map (first asset of a name wins), rebuilt when the list changes.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, Asset*, NameHash, std::equal_to<>> applyMap;
    std::vector<Asset*> applyMapSource;
    bool applyMapBuilt = false;
};

// Asset lists in catalogue entries and JSON forms: arrays of asset names.
std::vector<Asset*> ReadAssetNames(const nlohmann::json& names);
nlohmann::json AssetNames(const std::vector<Asset*>& assets);
