#pragma once
// The one instance of every shared asset, by name. The catalogue is every resources/assets/*.json
// file (one per subsystem; format in resources/assets/README.md); an asset is created from its
// entry on first lookup, so a program only builds the kinds it links in. Runtime::Reset forgets
// every instance: the next lookup builds the asset afresh from its authoring values, so hold asset
// pointers in components and fetch them again after a reset rather than in class-wide state.
//
//   auto* speed = AssetRegistry::Get<FloatAsset>("ball.speed");  // nullptr and a warning if missing
//   speed->Value(7.5f);
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Asset.h"

class AssetRegistry {
public:
    // Reads the catalogue files now (done on first use otherwise; later calls do nothing). Files
    // are read in name order; an unreadable file is reported with an error and skipped.
    static void Load();
    // Adds the entries of one catalogue text after those of the files; source names it in messages. Bad JSON
    // or a bad entry is reported with an error; the entries before it stay.
    static void LoadCatalogue(std::string_view text, std::string_view source);

    // The asset of that name, or nullptr with the warning "Unknown asset: <name>".
    static Asset* Get(std::string_view name);
    template <class K> static K* Get(std::string_view name) {
        Asset* asset = Get(name);
        if (asset == nullptr) return nullptr;
        if (auto* typed = dynamic_cast<K*>(asset)) return typed;
        WarnKind(name, typeid(K).name());
        return nullptr;
    }
    static bool Has(std::string_view name);
    // The asset a catalogue entry names under key (a reference between assets), or nullptr when
    // the entry has no such key.
    template <class K> static K* Reference(const nlohmann::json& entry, const char* key) {
        auto it = entry.find(key);
        if (it == entry.end() || it->is_null()) return nullptr;
        return Get<K>(it->template get<std::string>());
    }

    // The first catalogue asset whose variable name (suffix kept) is variableName, or nullptr.
    static Asset* FindByVariableName(std::string_view variableName);
    // Every catalogue asset whose kind this program links in, in catalogue order.
    static std::vector<Asset*> All();
    // Warns once for every catalogue entry whose kind is not registered (run at start-up, after
    // the registration and Load, so a kind missing from the program shows at once). Returns how
    // many there were.
    static size_t WarnUnknownKinds();

    // Registers an asset built in code under its name (tests, tools); a name already taken keeps
    // the first asset and returns nullptr with an error.
    template <class K> static K* Add(std::unique_ptr<K> asset) {
        K* raw = asset.get();
        return AddAsset(std::move(asset)) ? raw : nullptr;
    }
    // Creates a code-built asset of kind K and registers it.
    template <class K> static K* Create(std::string name) {
        auto asset = std::make_unique<K>();
        asset->name(std::move(name));
        return Add(std::move(asset));
    }

private:
    static bool AddAsset(std::unique_ptr<Asset> asset);
    static void WarnKind(std::string_view name, const char* kind);
};
