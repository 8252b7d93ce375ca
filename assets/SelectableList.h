#pragma once
// What list and collection assets share: a list value with a selection kept in step. An IntAsset
// holds the selected index and a value asset of the element type (A) the selected element; once
// bound, every write of the index asset reaches OnChangeIndex.
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/AssetT.h"
#include "assets/IntAsset.h"

template <class T, class A> class SelectableList : public AssetT<std::vector<T>> {
public:
    using Base = AssetT<std::vector<T>>;
    using Base::Base;
    using Base::Value;

    IntAsset* selectedIndex = nullptr;
    A* selectedAsset = nullptr;
    bool _binded = false;

    // Binds once, when both selection assets are set and the list has elements: selects element 0,
    // then follows the index asset.
    virtual void Bind() {
        if (_binded || selectedAsset == nullptr || selectedIndex == nullptr || Value().empty()) return;
        _binded = true;
        selectedIndex->Value(0);
        selectedAsset->Value(Item(0));
        // Subscribed after the first write, so that write did not call OnChangeIndex.
        selectedIndex->AddListener(this, &SelectableList::OnChangeIndex);
    }
    virtual void OnChangeIndex(int32_t index) = 0;

    // The element at index; out of range throws std::out_of_range.
    const T& Item(int32_t index) { return Value().at(static_cast<size_t>(index)); }
    // Replaces one element in place, without notifying.
    void Item(int32_t index, T value) { this->Stored().at(static_cast<size_t>(index)) = std::move(value); }
    int32_t Count() { return static_cast<int32_t>(Value().size()); }

    // Catalogue keys "selectedIndex" and "selectedAsset" name the two selection assets.
    void LoadAuthoring(const nlohmann::json& entry) override {
        Base::LoadAuthoring(entry);
        selectedIndex = AssetRegistry::Reference<IntAsset>(entry, "selectedIndex");
        selectedAsset = AssetRegistry::Reference<A>(entry, "selectedAsset");
    }
};
