/*
 * Loads the test definitions into their assets, draws one test and option for a player not yet
 * drawn, and sets the option index of the listed tests. FromJson or the built-in text fills the
 * models, then InitData draws if needed, initialises each test and reports the current one to
 * analytics. The draw is remembered in the preferences store, so later starts read the choice
 * back.
 */
#include "abtest/AbTestCollection.h"

#include <cmath>
#include <fmt/format.h>

#include "abtest/ABModel.h"
#include "abtest/ABRandom.h"
#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/DerivedJsonArray.h"
#include "assets/JsonText.h"
#include "assets/Ruvo_Helper.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"

namespace {
// Searches from the start after each removal, so a fragment formed by joining the two sides goes
// as well. The fragment must not be empty, since find would then match forever.
void EraseAll(std::string& text, std::string_view fragment) {
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment))
        text.erase(at, fragment.size());
}
} // namespace

// Built on the first call from the listed assets that implement IABTestInfo, and kept from then
// on. The list and the test ids must be loaded before that call, because later changes are not
// picked up.
const std::vector<IABTestInfo*>& AbTestCollection::m_lstAbAsset() {
    if (!testsBuilt) {
        testsBuilt = true;
        for (Asset* asset : __lstAbAsset)
            if (auto* test = dynamic_cast<IABTestInfo*>(asset)) {
                tests.push_back(test);
                // The first test of an id wins.
                _DictAbTest.emplace(test->ID(), test);
            }
    }
    return tests;
}

IABTestInfo* AbTestCollection::GetModelAsset(std::string_view id) {
    m_lstAbAsset();
    auto it = _DictAbTest.find(std::string(id));
    return it == _DictAbTest.end() ? nullptr : it->second;
}

void AbTestCollection::FromJson(std::string_view json) {
    if (json.empty()) {
        engine::Log::Warning("Invalid json - json should not be null or empty!");
        return;
    }
    try {
        auto elements = DerivedJsonArray::ReadJson(json);
        // A text that is not a JSON array of tests at all is refused whole.
        if (!JsonText::Parse(json).is_array()) throw std::invalid_argument("not a JSON array");
        for (const DerivedJsonInfo& element : elements) {
            IABTestInfo* test = GetModelAsset(element.id);
            if (test == nullptr) {
                engine::Log::Warning("Cannot find asset; " + engine::Log::Excerpt(element.id) + "  json " +
                                     engine::Log::Excerpt(element.json));
                continue;
            }
            test->FromJson(element.json);
        }
        // Set once the array has been walked, even if some elements matched no asset. After an
        // exception it stays as it was, so RuntimeInit can still fall back to the built-in text.
        loaded = true;
    } catch (const std::exception& error) {
        engine::Log::Warning("Invalid json data found: " + std::string(error.what()) + "\n" +
                             engine::Log::Excerpt(json));
    }
}

void AbTestCollection::RuntimeInit() {
    if (loaded || builtInDefinitions.empty()) return;
    if (auto text = engine::Resources::Text(builtInDefinitions)) FromJson(*text);
}

void AbTestCollection::InitData() {
    engine::Log::Debug("init data");
    // The order matters: the draw reads focus and percentUser from the definitions, and InitOption
    // reads the choice the draw stored.
    if (!loaded) RuntimeInit();
    if (engine::Prefs::GetInt(HAVE_AB_TEST, 0) == 0) RandomAbTest();
    std::string fallback = firstAbTest != nullptr ? firstAbTest->ID() : std::string();
    currentAbTest = engine::Prefs::GetString(CURRENT_AB_TEST, fallback);
    for (IABTestInfo* test : m_lstAbAsset()) {
        test->InitOption();
        if (test->ID() != currentAbTest) continue;
        std::string option = test->model()->current();
        // The label works on a copy, so the stored name keeps its prefix: test "m1" with option
        // "ab_test_red" is reported as "m1_red".
        EraseAll(option, "ab_graphic_v2_");
        EraseAll(option, "ab_test_");
        Ruvo_Analytics::LogAb((test->model()->id + "_" + option).substr(0, 36));
    }
}

// Gives each test the sum of the shares before it as its start, then returns the last test whose
// start does not exceed the draw. Shares 10 and 30 give starts 0 and 10: a draw of 5 returns 0, a
// draw of 25 returns 1. The shares must be positive, which RandomAbTest ensures by its filter.
int AbTestCollection::RandomByWeight(const std::vector<IABTestInfo*>& candidates) {
    float sum = 0;
    for (IABTestInfo* test : candidates) {
        test->stWeight(sum);
        sum += test->model()->percentUser;
    }
    float a = std::fmod(static_cast<float>(ABRandom::Uniform(static_cast<double>(sum) * 1000.0)), sum);
    for (IABTestInfo* test : candidates)
        engine::Log::Debug(fmt::format("{}  {} rnd {}", test->ID(), Ruvo_Helper::NumberText(test->stWeight()),
                                       Ruvo_Helper::NumberText(a)));
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i]->stWeight() > a) return static_cast<int>(i) - 1;
    return static_cast<int>(candidates.size()) - 1;
}

void AbTestCollection::RandomAbTest() {
    std::vector<IABTestInfo*> candidates;
    for (IABTestInfo* test : m_lstAbAsset())
        if (test->model()->focus.empty() && test->model()->percentUser > 0) candidates.push_back(test);
    if (!candidates.empty()) {
        int index = RandomByWeight(candidates);
        if (index >= 0) {
            IABTestInfo* chosen = candidates[static_cast<size_t>(index)];
            std::string option = chosen->RandomOption();
            engine::Prefs::SetString(CURRENT_AB_TEST, chosen->ID());
            if (!option.empty()) Ruvo_Analytics::LogEvent(option);
        }
    }
    // Marked even when no test could be drawn, so such a player is not drawn on a later start. The
    // save below also covers the option name that RandomOption only set.
    engine::Prefs::SetInt(HAVE_AB_TEST, 1);
    engine::Prefs::Save();
}

void AbTestCollection::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    __lstAbAsset.clear();
    if (auto it = entry.find("tests"); it != entry.end())
        for (const auto& name : *it)
            if (Asset* asset = AssetRegistry::Get(name.get<std::string>())) __lstAbAsset.push_back(asset);
    if (Asset* first = AssetRegistry::Reference<Asset>(entry, "firstAbTest"))
        firstAbTest = dynamic_cast<IABTestInfo*>(first);
    ReadAuthoring(entry, "builtIn", builtInDefinitions);
}
