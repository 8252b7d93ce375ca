#pragma once
// A value asset holding a list with a range-checked selection: an IntAsset holds the selected
// index and a value asset of the element type (A) the selected element. Unlike ListAsset it is
// bound by its owner (Bind, or reading JSON) and reports an index outside the list.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/AssetT.h"
#include "assets/IntAsset.h"

template <class T, class A> class CollectionAsset : public AssetT<std::vector<T>> {
public:
    using Base = AssetT<std::vector<T>>;
    using Base::Base;
    using Base::Value;

    IntAsset* selectedIndex = nullptr;
    A* selectedAsset = nullptr;
    bool _binded = false;

    // Replaces the list and binds the selection if it is not bound yet; a bound selection keeps
    // its element until the index is written again.
    void FromJson(std::string_view json) override {
        Base::FromJson(json);
        Bind();
    }

    virtual void Bind() {
        if (_binded || selectedAsset == nullptr || selectedIndex == nullptr || Value().empty()) return;
        _binded = true;
        selectedIndex->Value(0);
        selectedAsset->Value(Item(0));
        selectedIndex->AddListener(this, &CollectionAsset::OnChangeIndex);
    }

    const T& Item(int32_t index) { return Value().at(static_cast<size_t>(index)); }
    void Item(int32_t index, T value) { this->Stored().at(static_cast<size_t>(index)) = std::move(value); }
    int32_t Count() { return static_cast<int32_t>(Value().size()); }

    void OnChangeIndex(int32_t index) {
        if (index < 0 || index >= Count()) {
            engine::Log::Warning("Invalid Index " + std::to_string(index));
            return;
        }
        selectedAsset->Value(Item(index));
    }

    void LoadAuthoring(const nlohmann::json& entry) override {
        Base::LoadAuthoring(entry);
        selectedIndex = AssetRegistry::Reference<IntAsset>(entry, "selectedIndex");
        selectedAsset = AssetRegistry::Reference<A>(entry, "selectedAsset");
    }
};
