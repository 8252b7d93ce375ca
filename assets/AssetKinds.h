#pragma once
// The kinds of asset the catalogue can name: a map from the catalogue's "kind" text to a factory.
//
// Kinds are registered explicitly, never by static initialisers (the linker drops those from
// static libraries). Each folder library lists its kinds in one function,
// `<folder>/<Folder>Registration.cpp`:
//
//   void RegisterAssets() {
//       AssetKinds::Register<IntAsset>("IntAsset");
//       ...
//   }
//
// and `RegisterGame()` (app/GameRegistration.cpp) calls every folder's function before the
// catalogue loads. Test binaries register the folders they link (tests/CMakeLists.txt). A
// catalogue entry of a kind that is not registered is skipped with a warning when it is looked up.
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
    template <class K> static void Register(std::string kind) {
        RegisterKind(std::move(kind), [] { return std::make_unique<K>(); });
    }
    // A new asset of that kind, or nothing for an unknown kind.
    static std::unique_ptr<Asset> Create(std::string_view kind);
    static bool Has(std::string_view kind);
};
