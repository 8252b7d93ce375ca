#pragma once
// Records of the asset-based A/B tests: one option (name and integer weight), one test (its
// options, an optional focus option everybody gets, and its weight among tests), and the generic
// test over an option kind with the weighted draw and the stored choice
// ("ruvo_ab.<test id>.ab" in the preferences store).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abtest/ABRandom.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

struct ABOption {
    std::string name;
    int32_t weight = 0;
    // The running weight before this option, filled by the draw.
    int32_t stWeight = 0;
};

class ABModel {
public:
    virtual ~ABModel() = default;
    std::string id;
    std::string focus;
    float percentUser = 0;
    std::string _current;

    virtual bool Validate() = 0;
    virtual std::string current() = 0;
    virtual std::string RandomOption() = 0;
    virtual std::vector<const ABOption*> getListOption() const = 0;

    std::string PrefsKey() const { return "ruvo_ab." + id + ".ab"; }
};

template <class O> class ABModelT : public ABModel {
public:
    std::vector<O> options;
    bool _readPP = false;
    int32_t _totalWeight = 0;

    bool Validate() override {
        if (options.empty()) {
            engine::Log::Warning("ABModel options should not be empty!");
            return false;
        }
        for (size_t i = 0; i < options.size(); ++i) {
            O& option = options[i];
            if (option.name.empty()) {
                engine::Log::Warning("ABModel - option name should not be null or empty, index: " +
                                     std::to_string(i));
                return false;
            }
            for (size_t j = 0; j < i; ++j)
                if (options[j].name == option.name) {
                    engine::Log::Warning("ABModel - option name is duplicated <" + option.name + ">");
                    return false;
                }
            if (option.weight < 0) {
                engine::Log::Warning("ABModel - option <" + option.name +
                                     "> has invalid weight: " + std::to_string(option.weight));
                option.weight = 0;
            }
        }
        if (!focus.empty()) {
            bool found = false;
            for (const O& option : options)
                found = found || option.name == focus;
            if (!found) {
                engine::Log::Warning("ABModel - invalid focus option <" + focus +
                                     "> there are no option with that name!");
                return false;
            }
        }
        return true;
    }

    std::string current() override {
        if (!focus.empty()) return focus;
        if (_readPP || !_current.empty()) return _current;
        _current = engine::Prefs::GetString(PrefsKey());
        _readPP = true;
        return _current;
    }

    int32_t TotalWeight() {
        int32_t total = 0;
        for (O& option : options) {
            option.stWeight = total;
            total += option.weight;
        }
        _totalWeight = total;
        return total;
    }

    // The drawn option's index; -1 when the weights add up to nothing (nothing can be drawn).
    int RandomByWeight() {
        int32_t total = TotalWeight();
        if (total <= 0 || options.empty()) return -1;
        int64_t a = ABRandom::Below(static_cast<int64_t>(total) * 1000) % total;
        for (size_t i = 0; i < options.size(); ++i) {
            int64_t next = i + 1 < options.size() ? options[i + 1].stWeight : total;
            if (a >= options[i].stWeight && a < next) return static_cast<int>(i);
        }
        return static_cast<int>(options.size()) - 1;
    }

    std::string RandomOption() override {
        int index = RandomByWeight();
        if (index < 0) {
            // Weights that add up to 0 cannot be drawn from: the test keeps its first option.
            engine::Log::Warning("ABModel " + id + " has no option with a weight: first option kept");
            index = 0;
            if (options.empty()) return {};
        }
        _current = options[static_cast<size_t>(index)].name;
        _readPP = true;
        engine::Prefs::SetString(PrefsKey(), _current);
        return _current;
    }

    std::vector<const ABOption*> getListOption() const override {
        std::vector<const ABOption*> list;
        for (const O& option : options)
            list.push_back(&option);
        return list;
    }
};

// JSON form of the tests: the model's fields by name, options read by their own kind.
template <class O> void from_json(const nlohmann::json& j, ABModelT<O>& model) {
    if (!j.is_object())
        throw std::invalid_argument("an A/B test needs a JSON object, got: " + std::string(j.type_name()));
    model.id = j.value("id", std::string());
    model.focus = j.value("focus", std::string());
    model.percentUser = j.value("percentUser", 0.0f);
    if (auto it = j.find("options"); it != j.end()) model.options = it->template get<std::vector<O>>();
}
inline void ReadABOption(const nlohmann::json& j, ABOption& option) {
    if (!j.is_object())
        throw std::invalid_argument("an A/B option needs a JSON object, got: " + std::string(j.type_name()));
    option.name = j.value("name", std::string());
    option.weight = j.value("weight", 0);
}
