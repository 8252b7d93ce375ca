#pragma once
// A value asset holding a list, with an optional selection kept in step (SelectableList): writing
// the index asset makes the list write that element into the selected asset, an index past the
// end is pulled back to the last element. Also walks the list in a random or shuffled order
// (themes, menu songs).
//
// The selection binds once: on the first Bind(), directly or when the index or element asset is
// first used (both name this list as their parentAsset in the catalogue).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "assets/AssetRandom.h"
#include "assets/SelectableList.h"

template <class T, class A> class ListAsset : public SelectableList<T, A>, public IParentAsset {
public:
    using Base = SelectableList<T, A>;
    using Base::Base;
    using Base::Bind;
    using Base::Count;
    using Base::Item;
    using Base::selectedAsset;
    using Base::selectedIndex;
    using Base::Value;

    // The shuffled play order of indexes, made on the first Randomize.
    std::optional<std::vector<int32_t>> randomMap;
    // Set by owners to force a new shuffle.
    bool randomListDirty = false;

    void ConnectChildren() override {
        if (!this->_binded) Bind();
    }

    // Steps to the next index of a shuffled order of all elements, reshuffling when the list size
    // changed or an owner marked the order dirty.
    virtual void Randomize() {
        Bind();
        if (!randomMap) randomMap.emplace();
        const int32_t n = Count();
        if (n == 0 || selectedIndex == nullptr) return;
        std::vector<int32_t>& map = *randomMap;
        if (static_cast<int32_t>(map.size()) != n || randomListDirty) {
            randomListDirty = false;
            map.resize(n);
            for (int32_t i = 0; i < n; ++i)
                map[i] = i;
            // The swap partner comes from the first n - k entries: the order the game has always
            // played, kept as it is.
            for (int32_t k = 0; k < n; ++k) {
                auto j = static_cast<int32_t>(AssetRandom::Below(int64_t{n} * 1000) % (n - k));
                std::swap(map[k], map[j]);
            }
        }
        const int32_t current = selectedIndex->Value();
        int32_t position = -1;
        for (int32_t i = 0; i < n; ++i)
            if (map[i] == current) {
                position = i;
                break;
            }
        int32_t next = map[(position + 1) % n];
        if (next == current) next = (next + 1) % n;
        selectedIndex->Value(next);
    }

    // Picks a random index different from the current one (the same one for a single element).
    void Randomize1() {
        Bind();
        const int32_t n = Count();
        if (n == 0 || selectedIndex == nullptr) return;
        auto r = static_cast<int32_t>(AssetRandom::Below(int64_t{n} * 1000) % n);
        if (r == selectedIndex->Value()) r = (r + 1) % n;
        selectedIndex->Value(r);
    }

    // Sets the index slider bounds to the list and pulls an index past the end back to the last
    // element. An index below 0 is left alone.
    void Validate() {
        if (selectedIndex == nullptr || selectedAsset == nullptr || Value().empty()) return;
        const int32_t n = Count();
        selectedIndex->min = 0;
        selectedIndex->max = n - 1;
        if (selectedIndex->Value() >= n) {
            selectedIndex->Value(n - 1);
            selectedAsset->Value(Item(n - 1));
        }
    }

    void OnChangeIndex(int32_t index) override {
        Validate();
        // Validate has already moved an index past the end to the last element (and written it);
        // an index that is still outside the list selects nothing.
        if (index < 0 || index >= Count()) return;
        selectedAsset->Value(Item(index));
    }
};
