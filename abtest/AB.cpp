/*
 * Assigns a player to one option of one test case and writes that option's values over the
 * configuration assets. Init drives the flow: the stored assignment is loaded, the definitions are
 * parsed into cases, and the assignment is then checked against them or, in session 1 with none
 * stored, drawn. ApplyABData merges the focused options' data with the player's, resolves it for
 * the device's country and hands each value to the matching asset. The status in UserData links
 * the steps, since GetABData uses an assignment only while it is DataValidated. globalConfig must
 * be set before Init, or the data is not applied.
 */
#include "abtest/AB.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "abtest/ABRandom.h"
#include "analytics/Ruvo_Analytics.h"
#include "assets/ConfigAsset.h"
#include "assets/JsonText.h"
#include "assets/SuperJson.h"
#include "assets/XReader.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

void AB::LogWarning(std::string_view text) {
    engine::Log::Warning(text);
}

// The match is exact and case-sensitive, and the first of equal names wins. The result points into
// options, so it must not outlive the case.
const AB::Option* AB::Case::FindOption(std::string_view optionName) const {
    for (const Option& option : options)
        if (option.name == optionName) return &option;
    return nullptr;
}

// --- UserData ---------------------------------------------------------------------------------

void AB::UserData::Load() {
    if (m_status != UserDataStatus::NotLoaded) {
        LogWarning("UserData Loaded before!");
        return;
    }
    // Set before the read so that each early return below leaves NoData and a second Load is
    // refused.
    m_status = UserDataStatus::NoData;
    m_caseId.clear();
    m_optionId.clear();
    std::string stored = engine::Prefs::GetString(PPKEY_DATA);
    if (stored.empty()) return;
    try {
        nlohmann::json json = JsonText::Parse(stored);
        m_caseId = json.value("m_caseId", std::string());
        m_optionId = json.value("m_optionId", std::string());
    } catch (const nlohmann::json::exception& error) {
        LogWarning(std::string("Stored A/B assignment cannot be read: ") + error.what());
        m_caseId.clear();
        m_optionId.clear();
    }
    // Half an assignment counts as none. A failed parse also ends here, because the handler above
    // empties both ids.
    if (m_caseId.empty() || m_optionId.empty()) {
        m_caseId.clear();
        m_optionId.clear();
        LogWarning("ser case empty");
        return;
    }
    // The stored m_status is not read back: the ids count as unchecked until Init has compared
    // them with the current definitions.
    m_status = UserDataStatus::DataLoaded;
}

void AB::UserData::Clear() {
    m_status = UserDataStatus::NoData;
    m_caseId.clear();
    m_optionId.clear();
    engine::Prefs::DeleteKey(PPKEY_DATA);
    engine::Prefs::Save();
}

void AB::UserData::Set(std::string_view caseId, std::string_view optionId) {
    if (caseId.empty()) {
        LogWarning("Set error - caseId & optionId should not be null or emtpy!");
        return;
    }
    m_caseId = std::string(caseId);
    m_optionId = std::string(optionId);
    // No separate check is needed after a draw, because RandomSelect takes both names from the
    // loaded cases.
    m_status = UserDataStatus::DataValidated;
    nlohmann::json json{
        {"m_caseId", m_caseId}, {"m_optionId", m_optionId}, {"m_status", static_cast<int32_t>(m_status)}};
    engine::Prefs::SetString(PPKEY_DATA, json.dump());
    engine::Prefs::Save();
    Ruvo_Analytics::LogEvent(m_optionId);
}

void AB::UserData::ConfirmCaseAndOption(bool active) {
    // Load has to come first: it runs only from NotLoaded, so setting the status before it would
    // block the read.
    if (m_status == UserDataStatus::NotLoaded) Load();
    m_status = active ? UserDataStatus::DataValidated : UserDataStatus::DataInvalid;
}

void AB::UserData::ValidateStatus(UserDataStatus status, std::string_view message) {
    if (m_status != status) LogWarning(message);
}

// --- CaseManager ------------------------------------------------------------------------------

AB::CaseManager::CaseManager(std::string_view text) {
    // Each section is parsed inside its own try, so a malformed case is logged and dropped while
    // the others stay usable.
    for (const auto& [name, section] : SuperJson::Partition(text)) {
        try {
            Case read = JsonText::Parse(section).get<Case>();
            // The section name replaces any id in the JSON: " Case_A " becomes "case_a". Names
            // that differ only in letter case or outer spaces therefore share one entry, and the
            // later one replaces the earlier.
            read.id = Lower(XReader::Trim(name));
            caseMap[read.id] = std::move(read);
        } catch (const std::exception& error) {
            LogWarning("Parse failed: " + engine::Log::Excerpt(name) + "\n" + engine::Log::Excerpt(section) +
                       " \n" + error.what());
        }
    }
}

// Ids are compared exactly, so callers pass the trimmed lower-case form under which the
// constructor stored them.
const AB::Case* AB::CaseManager::TryGetCaseById(std::string_view id) const {
    auto it = caseMap.find(std::string(id));
    return it == caseMap.end() ? nullptr : &it->second;
}

// Draws in two stages, first a case by percentUser and then one of its valid options by weight.
// percentUser is a relative share among the accepting cases: 10 and 30 give 25% and 75%, and a
// lone case is picked whatever its value.
void AB::CaseManager::RandomSelect(UserData& user) const {
    Log("Random data");
    std::vector<const Case*> accepting;
    for (const auto& [id, entry] : caseMap)
        if (entry.acceptingNewUsers()) accepting.push_back(&entry);
    if (!accepting.empty()) {
        int pick = Utils::RandomByWeight(accepting, [](const Case* c) { return c->percentUser; });
        const Case* chosen = accepting[static_cast<size_t>(pick)];
        std::vector<const Option*> usable;
        for (const Option& option : chosen->options)
            if (option.isValid()) usable.push_back(&option);
        if (!usable.empty()) {
            int option = Utils::RandomByWeight(usable, [](const Option* o) { return o->weight; });
            user.Set(chosen->id, usable[static_cast<size_t>(option)]->name);
            return;
        }
    }
    // Reached when no case accepts players or the chosen one has no valid option; an earlier
    // assignment is then removed from the store too.
    user.Clear();
}

// Built on the first call and cached, so later changes to caseMap do not show. Cases are visited
// in id order without overwriting: if "a" and "b" both set a key, the value from "a" stays.
AB::Data AB::CaseManager::GetFocusABData() {
    if (!_cacheFocusData) {
        Data focus;
        for (const auto& [id, entry] : caseMap) {
            if (!entry.isFocusing()) continue;
            if (const Option* option = entry.FindOption(entry.focus))
                Utils::ParseAndAppendData(option->data, focus, false);
        }
        _cacheFocusData = std::move(focus);
    }
    // A copy is returned because GetABData adds the player's data to it, which must not leak into
    // the cache.
    return Utils::Clone(*_cacheFocusData);
}

// The player's option is laid over the focused data with overwriting on, so it wins for a shared
// key.
AB::Data AB::CaseManager::GetABData(const UserData& user) {
    Data data = GetFocusABData();
    if (user.m_status == UserDataStatus::DataValidated)
        if (const Case* entry = TryGetCaseById(user.m_caseId))
            if (const Option* option = entry->FindOption(user.m_optionId))
                Utils::ParseAndAppendData(option->data, data, true);
    return data;
}

// --- Utils ------------------------------------------------------------------------------------

int AB::Utils::RandomByWeights(const std::vector<double>& weights) {
    if (weights.empty()) return -1;
    if (weights.size() == 1) return 0;
    std::vector<double> before;
    double total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] < 0) LogWarning(fmt::format("Invalid weight at: {} --> weight = {}", i, weights[i]));
        before.push_back(total);
        total += weights[i];
    }
    // The draw can equal total, in which case no bound below exceeds it and the final return gives
    // the last index.
    double r = ABRandom::Uniform(total);
    for (size_t i = 0; i < weights.size(); ++i) {
        double next = i + 1 < weights.size() ? before[i + 1] : total;
        // Weights 1 and 3 have upper bounds 1 and 4: r = 0.5 gives index 0, r = 2.5 gives index 1.
        // The strict comparison keeps a leading zero weight from being picked at r = 0.
        if (next > r) return static_cast<int>(i);
    }
    return static_cast<int>(weights.size()) - 1;
}

std::optional<std::pair<std::string, std::string>> AB::Utils::ParseDataField(std::string_view entry) {
    if (entry.empty()) {
        LogWarning("ParseDataField() error - Data should not be null or empty!");
        return std::nullopt;
    }
    // Only the first colon separates, so "k:a:b" gives key "k" and value "a:b". An entry such as
    // ":5" yields an empty key, which ParseAndAppendData drops.
    size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
        LogWarning(
            "ParseDataField() error - Data is not in correct format, must be in the form of [key:value]");
        return std::nullopt;
    }
    return std::pair{std::string(XReader::Trim(entry.substr(0, colon))),
                     std::string(XReader::Trim(entry.substr(colon + 1)))};
}

AB::Data AB::Utils::Clone(const Data& map) {
    return map;
}

void AB::Utils::ParseAndAppendData(const std::vector<std::string>& entries, Data& map, bool overwrite) {
    for (const std::string& entry : entries) {
        auto field = ParseDataField(entry);
        if (!field || field->first.empty()) continue;
        auto it = map.find(field->first);
        if (it != map.end()) {
            LogWarning("Multiple item with the same key found in data..." + field->first);
            // With overwrite the last value for a key wins, even between entries of one option;
            // without it the first stays. The warning is logged either way.
            if (overwrite) it->second = field->second;
            continue;
        }
        map.emplace(std::move(field->first), std::move(field->second));
    }
}

// --- AB ---------------------------------------------------------------------------------------

void AB::Init(std::string_view text, int session) {
    engine::Log::Info(
        fmt::format("init ab:  {}  {}", engine::Log::Excerpt(text), isInited ? "True" : "False"));
    engine::Log::Debug(text);
    isInited = true;
    // A fresh record is needed when Init runs again, because Load refuses any status but
    // NotLoaded.
    _user = UserData{};
    _user.Load();
    // A new manager also drops the cached focus data of the previous definitions.
    _manager = std::make_shared<CaseManager>(text);
    if (_user.HasCaseAndOptionId()) {
        // A player whose case went away or became focused is not drawn again.
        const Case* entry = _manager->TryGetCaseById(_user.m_caseId);
        bool valid =
            entry != nullptr && !entry->isFocusing() && entry->FindOption(_user.m_optionId) != nullptr;
        // An invalid assignment keeps its ids, in memory and in the store, so a later Init can
        // validate it again if its case returns.
        _user.m_status = valid ? UserDataStatus::DataValidated : UserDataStatus::DataInvalid;
    } else if (session == 1) {
        _manager->RandomSelect(_user);
    }
    if (_user.HasCaseAndOptionId())
        Ruvo_Analytics::LogAb((_user.m_caseId + "_" + _user.m_optionId).substr(0, 36));
    ApplyABData();
}

void AB::Randomize() {
    // Before Init there are no cases to draw from, so the call does nothing.
    if (!_manager) return;
    _manager->RandomSelect(_user);
    ApplyABData();
}

void AB::ApplyABData() {
    if (globalConfig == nullptr) {
        LogWarning("Apply skipped - list Asset is null or empty!");
        return;
    }
    Data data = _manager ? _manager->GetABData(_user) : Data{};
    if (data.empty()) {
        LogWarning("Apply skipped - no data to override!");
        return;
    }
    ConfigAsset::ConfigData raw(data.begin(), data.end());
    ConfigAsset::ConfigData resolved;
    // Both steps that can throw ConfigError, this one and DictConfig below, finish before the
    // first asset is written, so such an error leaves the assets as they were.
    try {
        resolved = ConfigAsset::PreProcessCountryData(raw, ConfigAsset::DeviceCountry());
    } catch (const ConfigError& error) {
        engine::Log::Error(std::string("A/B data not applied: ") + error.what());
        return;
    }
    const std::unordered_map<std::string, Asset*>* dictionary = nullptr;
    try {
        dictionary = &globalConfig->DictConfig();
    } catch (const ConfigError& error) {
        engine::Log::Error(std::string("A/B data not applied: ") + error.what());
        return;
    }
    const auto& dict = *dictionary;
    for (const auto& [key, value] : resolved) {
        auto it = dict.find(key);
        std::string converted = key;
        if (it == dict.end()) {
            // The key is tried as written first and only then in its variable-name form, so an
            // exact entry takes precedence.
            converted = Asset::StringToVariableName(key, false, "");
            it = dict.find(converted);
        }
        if (it == dict.end()) {
            LogWarning("Asset: " + converted + " do not have config --> Skip");
            // One unknown key does not stop the remaining ones from being applied.
            continue;
        }
        it->second->FromString(value);
    }
}
