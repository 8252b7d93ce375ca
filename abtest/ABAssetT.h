#pragma once
// One asset-based A/B test as a shared asset: the test's model (read from its definition) and
// the integer asset that holds the index of the chosen option, which components read like any
// other integer asset.
#include <string>

#include "abtest/ABModel.h"
#include "abtest/IABTestInfo.h"
#include "assets/AssetRegistry.h"
#include "assets/AssetT.h"
#include "assets/IntAsset.h"
#include "assets/JsonText.h"

template <class M, class O> class ABAssetT : public AssetT<M>, public IABTestInfo {
public:
    using AssetT<M>::AssetT;
    using AssetT<M>::Value;
    std::string id;
    IntAsset* option = nullptr;
    float _stWeight = 0;

    const std::string& ID() const override { return id; }
    float stWeight() const override { return _stWeight; }
    void stWeight(float value) override { _stWeight = value; }
    ABModel* model() override { return &this->Stored(); }

    const std::vector<O>& options() { return this->Stored().options; }
    // The option at the index `option` holds, or null.
    const O* current() {
        const auto& list = options();
        int index = option != nullptr ? option->Value() : 0;
        return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                      : nullptr;
    }

    void FromJson(std::string_view json) override {
        M read;
        try {
            read = JsonText::Parse(json).template get<M>();
        } catch (const std::exception& error) {
            engine::Log::Warning("parse json error: " + std::string(error.what()) + "\n\n" +
                                 engine::Log::Excerpt(json));
            engine::Log::Debug(json);
            return;
        }
        this->Value(std::move(read));
        this->Stored().Validate();
    }

    void InitOption() override {
        if (option == nullptr) return;
        option->Value(0);
        std::string chosen = this->Stored().current();
        if (chosen.empty()) return;
        const auto& list = options();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == chosen) option->Value(static_cast<int32_t>(i));
    }

    std::string RandomOption() override { return this->Stored().RandomOption(); }

    // Catalogue keys: "id" (the test id of the definitions) and "option" (the index asset).
    void LoadAuthoring(const nlohmann::json& entry) override {
        AssetT<M>::LoadAuthoring(entry);
        if (auto it = entry.find("id"); it != entry.end()) it->get_to(id);
        option = AssetRegistry::Reference<IntAsset>(entry, "option");
    }
};
