#pragma once
// A component field that is either a constant set at authoring time or a shared value asset, so a
// designer can turn any tuning value into a shared, remotely configurable one without code
// changes. V::Int, V::Float, ... fix the common pairs and convert to their value implicitly.
//
// JSON form: {"mode":"Constant","constValue":3} or {"mode":"Asset","assetValue":"ball.speed"};
// the asset is looked up in the AssetRegistry by name.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/ColorAsset.h"
#include "assets/FloatAsset.h"
#include "assets/FloatClampAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "assets/Vector2Asset.h"
#include "assets/Vector3Asset.h"

enum class VariableMode : int32_t { Constant = 0, Asset = 1 };
ORBALO_ENUM_NAMES(VariableMode, Constant, Asset)

template <class T, class A> struct Variable {
    VariableMode mode = VariableMode::Constant;
    T constValue{};
    A* assetValue = nullptr;

    // The constant, or the asset's value (initialising the asset on first use). An Asset-mode
    // variable without its asset reads as T's default.
    T Value() const { return mode == VariableMode::Constant ? constValue : ValueOf(assetValue); }

    friend void to_json(nlohmann::json& j, const Variable& v) {
        j = nlohmann::json{{"mode", v.mode}, {"constValue", v.constValue}};
        if (v.assetValue != nullptr) j["assetValue"] = v.assetValue->name();
    }
    friend void from_json(const nlohmann::json& j, Variable& v) {
        v.mode = j.value("mode", VariableMode::Constant);
        if (auto it = j.find("constValue"); it != j.end()) it->get_to(v.constValue);
        v.assetValue = nullptr;
        if (auto it = j.find("assetValue"); it != j.end() && it->is_string())
            v.assetValue = AssetRegistry::Get<A>(it->template get<std::string>());
    }
};

class V {
public:
    template <class T, class A> struct Pair : Variable<T, A> {
        operator T() const { return this->Value(); }
    };
    using Bool = Pair<bool, BoolAsset>;
    using Int = Pair<int32_t, IntAsset>;
    using Float = Pair<float, FloatAsset>;
    using FloatClamp = Pair<float, FloatClampAsset>;
    using String = Pair<std::string, StringAsset>;
    using Color = Pair<::Color, ColorAsset>;
    using Vector2 = Pair<glm::vec2, Vector2Asset>;
    using Vector3 = Pair<glm::vec3, Vector3Asset>;
};
