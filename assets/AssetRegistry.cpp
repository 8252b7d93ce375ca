/*
 * Keeps one catalogue of named assets, filled from the JSON files in the resource folder and from
 * assets handed over by code. Loading only records each entry's name, kind and JSON; the asset
 * itself is built by Instance on its first lookup and then shared by later ones. Every public
 * lookup passes through Loaded, so the files are read on first use if nobody loaded them before.
 * Kinds must be registered before an entry is looked up, while loading itself does not need them.
 */
#include "assets/AssetRegistry.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "assets/AssetKinds.h"
#include "assets/JsonText.h"
#include "assets/Ruvo_Helper.h"
// The kinds of this folder, so any program that links the registry can build all of them from
// the catalogue (kinds of other folders register through their own headers).
#include "assets/AudioClipAsset.h"
#include "assets/BoolAsset.h"
#include "assets/Color2Asset.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/ColorAsset.h"
#include "assets/ColorCollectionAsset.h"
#include "assets/EventAsset.h"
#include "assets/FileAsset.h"
#include "assets/FloatAsset.h"
#include "assets/FloatClampAsset.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/ListColorAsset.h"
#include "assets/ListFloatAsset.h"
#include "assets/ListIntAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/LoaderStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "assets/SessionAsset.h"
#include "assets/StringAsset.h"
#include "assets/Vector2Asset.h"
#include "assets/Vector3Asset.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"

namespace {

// The instance is null until the first successful lookup. Assets added by code arrive with it set,
// so their authoring stays null and is never applied.
struct Entry {
    std::string name;
    std::string kind;
    nlohmann::json authoring;
    std::string source;
    std::unique_ptr<Asset> instance;
};

// The entries vector owns and keeps load order; both maps only borrow. Each Entry has its own heap
// allocation, so the borrowed pointers survive growth of the vector.
struct Catalogue {
    bool loaded = false;
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<std::string, Entry*> byName;
    std::unordered_map<std::string, Entry*> byVariableName;
};

Catalogue& State() {
    static Catalogue catalogue;
    return catalogue;
}

// After the scene (-100) and the services (0) have let go of their assets.
engine::ResetHook reset([] { State() = Catalogue{}; }, 50);

Catalogue& Loaded() {
    if (!State().loaded) AssetRegistry::Load();
    return State();
}

bool AddEntry(std::unique_ptr<Entry> entry) {
    Catalogue& catalogue = State();
    if (auto it = catalogue.byName.find(entry->name); it != catalogue.byName.end()) {
        engine::Log::Error("Asset " + entry->name + " in " + entry->source + " is already defined in " +
                           it->second->source + "; the first one is kept");
        return false;
    }
    catalogue.byName.emplace(entry->name, entry.get());
    // When two names shorten to the same variable name, the first keeps it; the later asset is
    // still found by its full name.
    catalogue.byVariableName.try_emplace(Asset::StringToVariableName(entry->name, false, ""), entry.get());
    catalogue.entries.push_back(std::move(entry));
    return true;
}

void WarnUnknownKind(const Entry& entry) {
    engine::Log::Warning("Asset " + entry.name + " has the kind " + entry.kind +
                         ", which this program does not know");
}

// Returns null for an unregistered kind and remembers nothing, so a later lookup tries again.
Asset* Instance(Entry& entry, bool warnUnknownKind) {
    if (entry.instance) return entry.instance.get();
    auto asset = AssetKinds::Create(entry.kind);
    if (!asset) {
        if (warnUnknownKind) WarnUnknownKind(entry);
        return nullptr;
    }
    asset->name(entry.name);
    // Stored before its authoring values are read: a list and its selected index name each other.
    entry.instance = std::move(asset);
    try {
        // If this throws, the asset stays in place with whatever was applied before the error, and
        // later lookups return it without another attempt.
        entry.instance->LoadAuthoring(entry.authoring);
    } catch (const std::exception& error) {
        engine::Log::Error("Asset " + entry.name + " in " + entry.source +
                           " has authoring values that cannot be read: " + error.what());
    }
    return entry.instance.get();
}

} // namespace

void AssetRegistry::Load() {
    if (State().loaded) return;
    // Set before reading, because LoadCatalogue calls Loaded, which would otherwise start this
    // load again without end.
    State().loaded = true;
    std::filesystem::path folder = engine::Paths::ResourceDir() / "assets";
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".json") files.push_back(item.path());
    // Directory order is unspecified. Sorting fixes which duplicate wins: an asset in both a.json
    // and b.json comes from a.json.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto text = engine::Files::ReadAll(file);
        if (!text) {
            engine::Log::Error("Asset catalogue " + file.string() + " cannot be read");
            continue;
        }
        LoadCatalogue(*text, file.filename().string());
    }
}

void AssetRegistry::LoadCatalogue(std::string_view text, std::string_view source) {
    // Called directly, this first loads the folder's files, so their entries win over equal names
    // in the given text.
    Loaded();
    nlohmann::json catalogue;
    try {
        catalogue = JsonText::Parse(text);
    } catch (const nlohmann::json::exception& error) {
        engine::Log::Error("Asset catalogue " + std::string(source) + " is not valid JSON: " + error.what());
        return;
    }
    if (!catalogue.is_array()) {
        engine::Log::Error("Asset catalogue " + std::string(source) + " must be an array of assets");
        return;
    }
    for (const auto& item : catalogue) {
        // An item that is not an object gets end() for both, so the test below stops before
        // reading through either.
        auto name = item.is_object() ? item.find("name") : item.end();
        auto kind = item.is_object() ? item.find("kind") : item.end();
        if (name == item.end() || kind == item.end() || !name->is_string() || !kind->is_string() ||
            name->get<std::string>().empty()) {
            engine::Log::Error("Asset catalogue " + std::string(source) +
                               " has an entry without name or kind: " + item.dump());
            continue;
        }
        AddEntry(std::make_unique<Entry>(
            Entry{name->get<std::string>(), kind->get<std::string>(), item, std::string(source), nullptr}));
    }
}

Asset* AssetRegistry::Get(std::string_view name) {
    Catalogue& catalogue = Loaded();
    auto it = catalogue.byName.find(std::string(name));
    if (it == catalogue.byName.end()) {
        engine::Log::Warning("Unknown asset: " + std::string(name));
        return nullptr;
    }
    return Instance(*it->second, true);
}

// True also for an entry of an unregistered kind, for which Get returns null.
bool AssetRegistry::Has(std::string_view name) {
    return Loaded().byName.contains(std::string(name));
}

// An unknown variable name gives null without the warning Get logs.
Asset* AssetRegistry::FindByVariableName(std::string_view variableName) {
    Catalogue& catalogue = Loaded();
    auto it = catalogue.byVariableName.find(std::string(variableName));
    return it == catalogue.byVariableName.end() ? nullptr : Instance(*it->second, true);
}

std::vector<Asset*> AssetRegistry::All() {
    Catalogue& catalogue = Loaded();
    std::vector<Asset*> assets;
    assets.reserve(catalogue.entries.size());
    // Index loop: building one asset may look up (never add) others.
    for (size_t i = 0; i < catalogue.entries.size(); ++i)
        if (Asset* asset = Instance(*catalogue.entries[i], false)) assets.push_back(asset);
    return assets;
}

size_t AssetRegistry::WarnUnknownKinds() {
    size_t unknown = 0;
    // Built entries are passed over: an asset added by code carries its class name as kind, which
    // need not be registered.
    for (const auto& entry : Loaded().entries)
        if (!entry->instance && !AssetKinds::Has(entry->kind)) {
            WarnUnknownKind(*entry);
            ++unknown;
        }
    return unknown;
}

// The asset must not be null. If its name is taken, the asset is destroyed and false returned, so
// pointers the caller kept to it are then invalid.
bool AssetRegistry::AddAsset(std::unique_ptr<Asset> asset) {
    Loaded();
    auto entry = std::make_unique<Entry>();
    entry->name = asset->name();
    entry->source = "code";
    entry->instance = std::move(asset);
    const Asset& built = *entry->instance;
    entry->kind = Ruvo_Helper::Demangle(typeid(built).name());
    return AddEntry(std::move(entry));
}

void AssetRegistry::WarnKind(std::string_view name, const char* kind) {
    engine::Log::Warning("Asset " + std::string(name) + " is not a " + Ruvo_Helper::Demangle(kind));
}
