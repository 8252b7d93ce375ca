#pragma once
// The asset-based A/B tests together: reads their definitions (a JSON array, one object per
// test, matched to the test assets by id), assigns a new player to one test and one of its
// options ("ruvo.ab.user", "ruvo.ab.current"), and turns every test's choice into its option
// index.
#include <string>
#include <unordered_map>
#include <vector>

#include "abtest/IABTestInfo.h"
#include "assets/AssetT.h"
#include "assets/Fields.h"

struct AbConfigLoader {
    std::vector<std::string> listAb;
    bool operator==(const AbConfigLoader&) const = default;
};
ORBALO_FIELDS(AbConfigLoader, listAb)

class AbTestCollection : public AssetT<AbConfigLoader> {
public:
    using AssetT::AssetT;
    static constexpr const char* HAVE_AB_TEST = "ruvo.ab.user";
    static constexpr const char* CURRENT_AB_TEST = "ruvo.ab.current";

    IABTestInfo* firstAbTest = nullptr;
    std::vector<Asset*> __lstAbAsset;
    std::string currentAbTest;
    // The built-in definitions (a resources/ path), read when nothing else delivered any.
    std::string builtInDefinitions;

    void FromJson(std::string_view json) override;
    void RuntimeInit() override;
    void InitData();
    IABTestInfo* GetModelAsset(std::string_view id);
    const std::vector<IABTestInfo*>& m_lstAbAsset();
    bool definitionsLoaded() const { return loaded; }

    // Catalogue keys: "tests" (names of the test assets, in order), "firstAbTest" (one of them),
    // "builtIn" (path of the built-in definitions).
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    void RandomAbTest();
    int RandomByWeight(const std::vector<IABTestInfo*>& candidates);
    std::vector<IABTestInfo*> tests;
    bool testsBuilt = false;
    std::unordered_map<std::string, IABTestInfo*> _DictAbTest;
    bool loaded = false;
};
