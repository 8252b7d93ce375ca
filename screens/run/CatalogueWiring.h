#pragma once
// Filling a screen's asset fields from the asset catalogue, and reading a field that may be unset.
#include "assets/AssetRegistry.h"

namespace screens {

template <class K> void Wire(K*& field, const char* name) {
    if (field == nullptr) field = AssetRegistry::Get<K>(name);
}

template <class K> auto ValueOr(K* asset, decltype(asset->Value()) fallback) {
    return asset != nullptr ? asset->Value() : fallback;
}

} // namespace screens
