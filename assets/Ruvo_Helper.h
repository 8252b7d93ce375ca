#pragma once
// Small class-wide helpers shared by the assets: the general value parser behind SetValue (the
// debug and tooling entry point, more lenient than the configuration parser of XReader) and the
// text form of numbers.
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "assets/Fields.h"
#include "assets/JsonText.h"
#include "assets/XReader.h"
#include "engine/Log.h"

class Ruvo_Helper {
public:
    // string: the text itself; an empty text: "Value cannot be empty" and no result; integers and
    // floats: parsed, 0 when the text is no number; an enumeration: the member of that name; a
    // record or list: read as JSON (throws on bad JSON); anything else: "Unsupported value with
    // type: " and no result.
    template <class T> static std::optional<T> GetValue(std::string_view text);

    // The shortest text that reads back to the same number.
    template <class N> static std::string NumberText(N value) {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }

    static std::optional<double> ParseDouble(std::string_view text);

    // A readable type name for messages.
    template <class T> static std::string TypeName();
    static std::string Demangle(const char* name);
};

// Value types the general parser reads as JSON: records with a field table (colours included)
// and lists. Switches, vectors and clips have no text form there.
template <class T>
concept JsonRecord = HasFields<T> || requires(T& list, const nlohmann::json& j) {
    typename T::value_type;
    list.begin();
    j.get_to(list);
};

template <class T> std::optional<T> Ruvo_Helper::GetValue(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else {
        if (text.empty()) {
            engine::Log::Warning("Value cannot be empty");
            return std::nullopt;
        }
        if constexpr (std::is_same_v<T, int32_t>) {
            return XReader::ParseInt(text).value_or(0);
        } else if constexpr (std::is_same_v<T, float>) {
            return XReader::ParseFloat(text).value_or(0.0f);
        } else if constexpr (std::is_same_v<T, double>) {
            return ParseDouble(text).value_or(0.0);
        } else if constexpr (NamedEnum<T>) {
            return XReader::ParseEnum<T>(text);
        } else if constexpr (JsonRecord<T>) {
            return JsonText::Parse(text).template get<T>();
        } else {
            engine::Log::Warning("Unsupported value with type: " + TypeName<T>());
            return std::nullopt;
        }
    }
}

template <class T> std::string Ruvo_Helper::TypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else
        return Demangle(typeid(T).name());
}
