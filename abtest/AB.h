#pragma once
// The case-based A/B engine: on the player's very first session it assigns them to one option
// of one running test case, keeps the assignment in the preferences store ("abv2.data"), and on
// every start overrides configuration values with the assigned option's data. A focused case is
// no longer tested: its chosen option's data applies to everybody. Option data are "key:value"
// entries named like the configuration table and applied after it, so they win.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/Fields.h"

class ConfigAsset;

class AB {
public:
    static constexpr const char* PPKEY_DATA = "abv2.data";

    enum class UserDataStatus : int32_t {
        NotLoaded = 0,
        NoData = 1,
        DataLoaded = 2,
        DataValidated = 3,
        DataInvalid = 4
    };

    struct Option {
        std::string name;
        int32_t weight = 0;
        std::vector<std::string> data;
        bool isValid() const { return !name.empty() && weight > 0; }
    };

    struct Case {
        std::string id;
        std::string focus;
        // Read from the definitions; nothing in the game uses it.
        std::string condition;
        float percentUser = 0;
        std::vector<Option> options;
        bool isFocusing() const { return !focus.empty(); }
        bool acceptingNewUsers() const {
            return !id.empty() && focus.empty() && percentUser > 0 && options.size() > 1;
        }
        const Option* FindOption(std::string_view optionName) const;
    };

    using Data = std::map<std::string, std::string>;

    class UserData {
    public:
        std::string m_caseId;
        std::string m_optionId;
        UserDataStatus m_status = UserDataStatus::NotLoaded;

        void Load();
        void Clear();
        void Set(std::string_view caseId, std::string_view optionId);
        bool HavingActiveCase() const { return m_status == UserDataStatus::DataValidated; }
        void ConfirmCaseAndOption(bool active);
        void ValidateStatus(UserDataStatus status, std::string_view message);
        bool HasCaseAndOptionId() const { return !m_caseId.empty() && !m_optionId.empty(); }
    };

    class CaseManager {
    public:
        CaseManager() = default;
        explicit CaseManager(std::string_view text);
        // Case ids in map order (sorted).
        std::map<std::string, Case> caseMap;

        const Case* TryGetCaseById(std::string_view id) const;
        void RandomSelect(UserData& user) const;
        Data GetFocusABData();
        Data GetABData(const UserData& user);

    private:
        std::optional<Data> _cacheFocusData;
    };

    class Utils {
    public:
        // Index drawn with the given weights: -1 for an empty list, 0 for a list of one.
        template <class T, class W> static int RandomByWeight(const std::vector<T>& list, W weight) {
            std::vector<double> weights;
            weights.reserve(list.size());
            for (const T& item : list)
                weights.push_back(static_cast<double>(weight(item)));
            return RandomByWeights(weights);
        }
        static int RandomByWeights(const std::vector<double>& weights);
        // (key, value) of a "key:value" entry, both trimmed; no key for an empty or colon-less entry.
        static std::optional<std::pair<std::string, std::string>> ParseDataField(std::string_view entry);
        static Data Clone(const Data& map);
        static void ParseAndAppendData(const std::vector<std::string>& entries, Data& map, bool overwrite);
    };

    UserData _user;
    std::shared_ptr<CaseManager> _manager;
    bool isInited = false;
    ConfigAsset* globalConfig = nullptr;

    void Init(std::string_view text, int session);
    // Draws again for the current user (debug tools).
    void Randomize();
    void ApplyABData();
    static void LogWarning(std::string_view text);
    static void Log(std::string_view) {}
};
ORBALO_ENUM_NAMES(AB::UserDataStatus, NotLoaded, NoData, DataLoaded, DataValidated, DataInvalid)
ORBALO_FIELDS(AB::Option, name, weight, data)
ORBALO_FIELDS(AB::Case, id, focus, condition, percentUser, options)
