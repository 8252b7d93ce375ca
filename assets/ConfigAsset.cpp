/*
 * Applies a tab-separated table of keys and values to a list of assets, and stores that list as
 * asset names in JSON. FromCSV splits the text into key/value views, ResolveLines keeps one value
 * per variable name for the device's country, and each value reaches its asset through FromString.
 * Check walks the same kind of table but collects problems line by line instead of throwing at the
 * first. Table keys and assets meet only through getAssetVariableName. The country source is
 * shared by the whole program and guarded by a mutex, while the lookup maps are built on demand
 * from the asset list.
 */
#include "assets/ConfigAsset.h"

#include <algorithm>
#include <mutex>

#include "assets/AssetRegistry.h"
#include "assets/JsonText.h"
#include "assets/XReader.h"
#include "engine/Log.h"

namespace {

constexpr std::string_view defaultCountry = "default";

// std::mutex has a constexpr constructor, so the lock is ready even if SetCountrySource runs
// during static initialisation.
std::mutex countrySourceMutex;
// Built on first use: the device layer may install its source during static initialisation.
std::function<std::string()>& CountrySource() {
    static std::function<std::string()> source;
    return source;
}

} // namespace

// Positions are kept: ["a", null, "b"] gives three entries with nullptr in the middle. A
// non-string element becomes nullptr without a registry lookup. Anything but an array throws, JSON
// null included.
std::vector<Asset*> ReadAssetNames(const nlohmann::json& names) {
    if (!names.is_array())
        throw std::invalid_argument("an asset list needs an array of names, got: " +
                                    std::string(names.type_name()));
    std::vector<Asset*> assets;
    assets.reserve(names.size());
    // An unknown name stays as an empty entry (reported by the registry), as in the authoring
    // list itself.
    for (const auto& name : names)
        assets.push_back(name.is_string() ? AssetRegistry::Get(name.get<std::string>()) : nullptr);
    return assets;
}

// Inverse of ReadAssetNames: an empty entry is written as null and reads back as nullptr, so the
// list keeps its length and order.
nlohmann::json AssetNames(const std::vector<Asset*>& assets) {
    nlohmann::json names = nlohmann::json::array();
    for (Asset* asset : assets)
        names.push_back(asset ? nlohmann::json(asset->name()) : nlohmann::json());
    return names;
}

// The list is authored as names, which must be resolved to pointers here. It is written straight
// into _value, so no listener runs. An entry without "value" leaves the list as it was.
void ConfigAsset::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    if (auto it = entry.find("value"); it != entry.end()) _value = ReadAssetNames(*it);
}

std::string ConfigAsset::ToJson() {
    return AssetNames(JsonSource()).dump();
}

// A text that is not an array throws std::invalid_argument, which AssetT::FromJson turns into a
// warning, leaving the list unchanged.
std::vector<Asset*> ConfigAsset::ReadJsonText(std::string_view text) {
    return ReadAssetNames(JsonText::Parse(text));
}

void ConfigAsset::SetCountrySource(std::function<std::string()> source) {
    std::lock_guard lock(countrySourceMutex);
    CountrySource() = std::move(source);
}

std::string ConfigAsset::DeviceCountry() {
    std::function<std::string()> source;
    {
        // Only the copy is made under the lock. The source is called after it is released, so a
        // slow source blocks nobody and one that calls SetCountrySource does not deadlock on this
        // non-recursive mutex.
        std::lock_guard lock(countrySourceMutex);
        source = CountrySource();
    }
    return source ? source() : std::string(defaultCountry);
}

std::string ConfigAsset::getAssetVariableName(const Asset& asset) {
    return Asset::StringToVariableName(asset.name(), false, "");
}

// Splits at the first dash: "US-speed" gives {US, speed}, "US-a-b" gives {US, a-b}, and "speed" or
// "-speed" counts as a default key with its text unchanged. The results are views, so the key's
// characters must outlive them.
std::pair<std::string_view, std::string_view> ConfigAsset::SplitCountry(std::string_view key) {
    size_t dash = key.find('-');
    if (dash == std::string_view::npos || dash == 0) return {defaultCountry, key};
    return {key.substr(0, dash), key.substr(dash + 1)};
}

// Picks the device country's value for each name, else the default one. With speed=5, US-speed=7
// and FR-speed=9, country US gets 7 and DE gets 5. The result holds views into the text behind
// lines and comes in no particular order, because it is read out of a hash map. Conflicts throw
// before anything is returned.
std::vector<ConfigAsset::NameValue> ConfigAsset::ResolveLines(const std::vector<XReader::KeyValueView>& lines,
                                                              std::string_view country) {
    struct Choice {
        std::string_view forCountry, forDefault;
        std::string_view countryKey, defaultKey;
        size_t countryLine = 0, defaultLine = 0;
    };
    auto duplicate = [](std::string_view key, size_t first, size_t second) {
        return ConfigError("Duplicate key \"" + std::string(key) + "\" on lines " + std::to_string(first) +
                           " and " + std::to_string(second));
    };
    std::unordered_map<std::string_view, Choice> byName;
    byName.reserve(lines.size());
    // Keys for other countries take no part in the choice but must not repeat either.
    std::unordered_map<std::string_view, size_t> otherKeys;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t line = i + 1;
        const auto& [key, value] = lines[i];
        auto [keyCountry, name] = SplitCountry(key);
        // The name is entered even when the line is for another country, so that the last loop can
        // warn about a name with no usable value.
        Choice& choice = byName[name];
        if (keyCountry != country && keyCountry != defaultCountry) {
            auto [seen, added] = otherKeys.try_emplace(key, line);
            if (!added) throw duplicate(key, seen->second, line);
            continue;
        }
        bool forDevice = keyCountry == country;
        size_t& seenLine = forDevice ? choice.countryLine : choice.defaultLine;
        std::string_view& seenKey = forDevice ? choice.countryKey : choice.defaultKey;
        // Lines count from 1, so 0 means the slot is still free. Two different keys can share a
        // slot only for the default country, as "speed" and "default-speed" do; a repeated country
        // key is textually identical.
        if (seenLine != 0) {
            if (seenKey == key) throw duplicate(key, seenLine, line);
            throw ConfigError("Two values for country " + std::string(keyCountry) +
                              " in variable: " + std::string(name) + " (lines " + std::to_string(seenLine) +
                              " and " + std::to_string(line) + ")");
        }
        seenLine = line;
        seenKey = key;
        (forDevice ? choice.forCountry : choice.forDefault) = value;
    }
    std::vector<NameValue> resolved;
    resolved.reserve(byName.size());
    for (const auto& [name, choice] : byName) {
        if (choice.countryLine == 0 && choice.defaultLine == 0) {
            engine::Log::Warning("Cannot find value for country " + std::string(country) +
                                 " in variable: " + engine::Log::Excerpt(name));
            continue;
        }
        resolved.emplace_back(name, choice.countryLine != 0 ? choice.forCountry : choice.forDefault);
    }
    return resolved;
}

// Line numbers in a ConfigError thrown from here are positions in data's iteration order, not
// lines of a file. The views borrow data's strings; the returned map holds its own entries.
ConfigAsset::ConfigData ConfigAsset::PreProcessCountryData(const ConfigData& data, std::string_view country) {
    std::vector<XReader::KeyValueView> lines;
    lines.reserve(data.size());
    for (const auto& [key, value] : data)
        lines.push_back({key, value});
    ConfigData resolved;
    for (const auto& [name, value] : ResolveLines(lines, country))
        resolved.emplace(name, value);
    return resolved;
}

// The return type is deduced, so this definition must stay above FromCSV, which calls it. When two
// assets share a variable name, the first in the list wins without a message.
const auto& ConfigAsset::ApplyMap() {
    const std::vector<Asset*>& assets = Value();
    // Comparing the whole pointer list catches every change of the list, even one made without a
    // notification. Renaming a listed asset is not noticed.
    if (applyMapBuilt && assets == applyMapSource) return applyMap;
    applyMap.clear();
    applyMap.reserve(assets.size());
    for (Asset* asset : assets)
        if (asset != nullptr) applyMap.try_emplace(getAssetVariableName(*asset), asset);
    applyMapSource = assets;
    applyMapBuilt = true;
    return applyMap;
}

// Throws ConfigError if the table is refused, with all assets still untouched. Once values are
// being applied, one that its asset cannot read does not stop the others.
void ConfigAsset::FromCSV(std::string_view text) {
    const auto& assets = ApplyMap();
    // Everything that can reject the text as a whole runs before the first asset is touched.
    std::deque<std::string> storage;
    if (!XReader::IsText(text)) throw ConfigError("Not a configuration table: the bytes are not text");
    auto resolved = ResolveLines(XReader::GetHorizontalViews(text, '\t', storage), DeviceCountry());
    // Keys it does not know never refuse a table (a newer one may add some), but a table in which
    // no line gives a known key a value it can read is something else (a portal's page, say).
    if (std::none_of(resolved.begin(), resolved.end(), [&](const NameValue& line) {
            auto it = assets.find(line.first);
            return it != assets.end() && it->second->ReadsText(line.second);
        }))
        throw ConfigError("Not a configuration table: no line gives a known key a value it can read");
    for (const auto& [name, value] : resolved)
        if (auto it = assets.find(name); it != assets.end()) it->second->FromString(value);
}

// Stricter than ApplyMap: two different assets with one variable name throw, though the same asset
// listed twice is accepted. Once built, the map is returned as it is, even if the list has changed
// since.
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
    // Stored only after the whole list has passed, so a throw leaves the map unbuilt and the next
    // call checks again.
    _dictConfig = std::move(dict);
    dictBuilt = true;
    return _dictConfig;
}

// Tries the values of every country, not just the device's, by really writing them with
// FromString. The given assets are therefore changed, and a later line for the same name
// overwrites an earlier one.
std::vector<ConfigAsset::Problem> ConfigAsset::Check(std::string_view text,
                                                     const std::vector<Asset*>& assets) {
    std::unordered_map<std::string, Asset*> byName;
    for (Asset* asset : assets)
        if (asset != nullptr) byName.try_emplace(getAssetVariableName(*asset), asset);
    std::deque<std::string> storage;
    std::vector<XReader::KeyValueView> lines = XReader::GetHorizontalViews(text, '\t', storage);
    std::vector<Problem> problems;
    std::unordered_map<std::string_view, size_t> keys;
    std::unordered_map<std::string, std::unordered_map<std::string_view, size_t>> countries;
    std::vector<std::string> names;
    auto quote = [](std::string_view s) { return "\"" + std::string(s) + "\""; };
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t line = i + 1;
        const auto& [key, value] = lines[i];
        // Empty keys are recorded too, so a first blank line passes but a second one is reported,
        // just as ResolveLines would throw for it.
        if (auto [seen, added] = keys.try_emplace(key, line); !added) {
            problems.push_back({line, key.empty() ? "second line without a key (first on line " +
                                                        std::to_string(seen->second) + ")"
                                                  : "duplicate key " + quote(key) + " (first on line " +
                                                        std::to_string(seen->second) + ")"});
            continue;
        }
        if (key.empty()) {
            if (!value.empty()) problems.push_back({line, "value " + quote(value) + " has no key"});
            continue;
        }
        auto [country, name] = SplitCountry(key);
        auto& ofName = countries[std::string(name)];
        // countries is unordered, so names remembers the order in which the variables first
        // appear.
        if (ofName.empty()) names.emplace_back(name);
        // Identical keys were caught above, so this conflict is a plain key meeting its "default-"
        // form.
        if (auto [seen, added] = ofName.try_emplace(country, line); !added) {
            problems.push_back({line, "country conflict: " + quote(key) + " sets " + std::string(name) +
                                          " for country " + std::string(country) + " again (first on line " +
                                          std::to_string(seen->second) + ")"});
            continue;
        }
        auto asset = byName.find(std::string(name));
        if (asset == byName.end()) {
            std::string hint;
            if (name.find('.') != std::string_view::npos)
                hint = " (keys are variable names: " + Asset::StringToVariableName(name, false, "") + ")";
            problems.push_back({line, "key " + quote(key) + " matches no asset" + hint});
            continue;
        }
        // FromString reports unreadable text as a warning rather than an exception, so a fresh
        // capture for each line ties the message to that line.
        engine::LogCapture capture;
        asset->second->FromString(value);
        std::vector<std::string> warnings = capture.Warnings();
        if (!warnings.empty())
            problems.push_back({line, "value " + quote(value) + " for " + asset->second->name() +
                                          " cannot be read: " + warnings.front()});
    }
    for (const std::string& name : names) {
        const auto& ofName = countries[name];
        if (ofName.contains(defaultCountry)) continue;
        std::string list;
        for (const auto& [country, line] : ofName)
            list += (list.empty() ? "" : ", ") + std::string(country);
        // The line given is that of whichever country the hash map yields first, not necessarily
        // the topmost.
        problems.push_back(
            {ofName.begin()->second,
             name + " has no default value: devices outside " + list + " keep the asset's own value", true});
    }
    // The missing defaults were appended last; sorting moves them to their lines, and stability
    // keeps them behind problems already found there.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return problems;
}

void ConfigAsset::DebugAllName() {
    for (Asset* asset : Value())
        if (asset != nullptr) engine::Log::Info(getAssetVariableName(*asset));
}

// Removes at most one entry per call, the first that is empty or occurs more than once, so the
// last copy survives: [a, b, a] becomes [b, a]. The change goes through Value, as any other write
// does.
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
