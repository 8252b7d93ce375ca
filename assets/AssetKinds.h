#pragma once
// The kinds of asset the catalogue can name: a map from the catalogue's "kind" text to a factory.
//
// Every concrete kind registers itself in its own header, right after the class:
//
//   class IntAsset : public AssetT<int32_t> { ... };
//   ORBALO_ASSET_KIND(IntAsset)
//
// The macro defines an inline registrar object, so the kind is registered at start-up by every
// program that includes the header, however the static libraries are linked: code that uses a
// kind includes its header, and a kind nobody includes is never needed. A catalogue entry of a
// kind that is not linked into the running program is skipped when it is looked up.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Asset;

class AssetKinds {
public:
    using Factory = std::function<std::unique_ptr<Asset>()>;

    // A second registration of the same kind keeps the first.
    static void RegisterKind(std::string kind, Factory factory);
    // A new asset of that kind, or nothing for an unknown kind.
    static std::unique_ptr<Asset> Create(std::string_view kind);
    static bool Has(std::string_view kind);
};

template <class K> struct AssetKindRegistrar {
    explicit AssetKindRegistrar(const char* kind) {
        AssetKinds::RegisterKind(kind, [] { return std::make_unique<K>(); });
    }
};

#define ORBALO_ASSET_KIND(K) inline const AssetKindRegistrar<K> orbaloAssetKind_##K{#K};
