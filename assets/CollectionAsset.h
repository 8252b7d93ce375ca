#pragma once
// A value asset holding a list with a range-checked selection (SelectableList). Unlike ListAsset
// it is bound by its owner (Bind, or reading JSON) and reports an index outside the list.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/SelectableList.h"

template <class T, class A> class CollectionAsset : public SelectableList<T, A> {
public:
    using Base = SelectableList<T, A>;
    using Base::Base;
    using Base::Bind;
    using Base::Count;
    using Base::Item;
    using Base::Value;

    // Replaces the list and binds the selection if it is not bound yet; a bound selection keeps
    // its element until the index is written again.
    void FromJson(std::string_view json) override {
        Base::FromJson(json);
        Bind();
    }

    void OnChangeIndex(int32_t index) override {
        if (index < 0 || index >= Count()) {
            engine::Log::Warning("Invalid Index " + std::to_string(index));
            return;
        }
        this->selectedAsset->Value(Item(index));
    }
};
