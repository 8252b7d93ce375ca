#include "assets/AssetKinds.h"

#include <map>

#include "assets/Asset.h"

namespace {
// The kinds are code, not run state: they are filled at start-up and survive a runtime reset.
std::map<std::string, AssetKinds::Factory, std::less<>>& Factories() {
    static std::map<std::string, AssetKinds::Factory, std::less<>> factories;
    return factories;
}
} // namespace

void AssetKinds::RegisterKind(std::string kind, Factory factory) {
    Factories().try_emplace(std::move(kind), std::move(factory));
}

std::unique_ptr<Asset> AssetKinds::Create(std::string_view kind) {
    auto it = Factories().find(kind);
    return it == Factories().end() ? nullptr : it->second();
}

bool AssetKinds::Has(std::string_view kind) {
    return Factories().contains(kind);
}
