#pragma once
// Field tables of plain records and member tables of enumerations, each declared once per type.
// A record's table gives its JSON form (public fields by name) and lets text readers (the table
// reader, the tuning panel) visit its fields by name; an enumeration's table gives the member
// names that configuration text, table cells and JSON use.
//
// Records (declare the table at the record's own scope, right after it):
//
//   struct ScoreRow {
//       std::string name;
//       int32_t score = 0;
//       std::vector<int32_t> stars;
//       bool operator==(const ScoreRow&) const = default;  // lets value assets skip equal writes
//   };
//   ORBALO_FIELDS(ScoreRow, name, score, stars)
//
//   nlohmann::json j = row;             // {"name":"...","score":0,"stars":[]}
//   ScoreRow back = j.get<ScoreRow>();  // missing keys keep their defaults, unknown keys are ignored,
//                                       // a value of the wrong type or a non-object throws
//   Fields::ForEach(row, [](std::string_view name, auto& field) { ... });  // declaration order
//   for (const auto& setter : Fields::Setters<ScoreRow>(parseCell))        // (name, set(row, text))
//       if (setter.name == "score") setter.set(row, "42");
//   where parseCell is a generic callable: void parseCell(auto& field, std::string_view text).
//
// Enumerations (at global scope, where EnumNames is declared):
//
//   enum class Speed : int32_t { Slow = 0, Fast = 1 };
//   ORBALO_ENUM_NAMES(Speed, Slow, Fast)
//
//   XReader::ParseEnum<Speed>("Fast") == Speed::Fast;  EnumName(Speed::Fast) == "Fast";
//   JSON writes the member name and reads a member name or a number.
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "assets/ForEach.h"
#include "assets/XReader.h"
#include "engine/Log.h"

template <class F> struct IsWholeNumberList : std::false_type {};
template <class I, class A>
struct IsWholeNumberList<std::vector<I, A>>
    : std::bool_constant<std::is_integral_v<I> && !std::is_same_v<I, bool>> {};

// One entry of a record's field table: the field's name and where it lives in the record.
template <class T, class M> struct FieldRef {
    const char* name;
    M T::*member;
};

template <class T>
concept HasFields = requires {
    OrbaloFieldTable(std::type_identity<T>{});
};

class Fields {
public:
    template <HasFields T> static constexpr auto Table() { return OrbaloFieldTable(std::type_identity<T>{}); }

    // Calls fn(name, field) for every field of the record, in declaration order.
    template <HasFields T, class Fn> static void ForEach(T& record, Fn&& fn) {
        std::apply(
            [&](const auto&... field) { (fn(std::string_view(field.name), record.*(field.member)), ...); },
            Table<T>());
    }
    template <HasFields T, class Fn> static void ForEach(const T& record, Fn&& fn) {
        std::apply(
            [&](const auto&... field) { (fn(std::string_view(field.name), record.*(field.member)), ...); },
            Table<T>());
    }

    template <HasFields T> static std::vector<std::string_view> Names() {
        std::vector<std::string_view> names;
        std::apply([&](const auto&... field) { (names.emplace_back(field.name), ...); }, Table<T>());
        return names;
    }

    // One text setter per field, built from a generic cell parser parse(auto& field, text).
    template <class T> struct Setter {
        std::string_view name;
        std::function<void(T&, std::string_view)> set;
    };
    template <HasFields T, class Parse> static std::vector<Setter<T>> Setters(Parse parse) {
        std::vector<Setter<T>> setters;
        std::apply(
            [&](const auto&... field) {
                (setters.push_back(Setter<T>{
                     field.name, [parse, member = field.member](
                                     T& record, std::string_view text) { parse(record.*member, text); }}),
                 ...);
            },
            Table<T>());
        return setters;
    }

    template <HasFields T> static void ToJson(nlohmann::json& j, const T& record) {
        j = nlohmann::json::object();
        ForEach(record, [&](std::string_view name, const auto& field) { j[std::string(name)] = field; });
    }
    template <HasFields T> static void FromJson(const nlohmann::json& j, T& record) {
        if (!j.is_object())
            throw std::invalid_argument(std::string("a record needs a JSON object, got: ") + j.type_name());
        ForEach(record, [&](std::string_view name, auto& field) {
            auto it = j.find(std::string(name));
            if (it != j.end()) ReadField(*it, field);
        });
    }

    // A whole-number field takes only a number it can hold: the library would wrap a large
    // integer and leave a large or fractional float undefined.
    template <class F> static void ReadField(const nlohmann::json& j, F& field) {
        if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
            field = WholeNumber<F>(j);
        } else if constexpr (NamedEnum<F>) {
            // By name here, wherever the enumeration lives (the library's own reading of an
            // enumeration declared away from its names converts any number, out of range too).
            field = EnumFromJson<F>(j);
        } else if constexpr (std::is_enum_v<F>) {
            field = static_cast<F>(WholeNumber<std::underlying_type_t<F>>(j));
        } else if constexpr (IsWholeNumberList<F>::value) {
            if (!j.is_array()) {
                j.get_to(field); // the library's own error
                return;
            }
            F read;
            for (const nlohmann::json& element : j)
                read.push_back(WholeNumber<typename F::value_type>(element));
            field = std::move(read);
        } else {
            j.get_to(field);
        }
    }
    template <class I> static I WholeNumber(const nlohmann::json& j) {
        using Limits = std::numeric_limits<I>;
        bool fits = true;
        if (j.is_number_unsigned())
            fits = j.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
        else if (j.is_number_integer())
            fits = j.get<int64_t>() >= static_cast<int64_t>(Limits::min()) &&
                   (j.get<int64_t>() < 0 ||
                    static_cast<uint64_t>(j.get<int64_t>()) <= static_cast<uint64_t>(Limits::max()));
        else if (j.is_number_float()) // a NaN fits nowhere; max + 1 is exact as a double
            fits = j.get<double>() >= static_cast<double>(Limits::min()) &&
                   j.get<double>() < static_cast<double>(Limits::max()) + 1.0;
        if (!fits) throw std::invalid_argument("number out of range: " + j.dump());
        return j.get<I>();
    }

    template <NamedEnum E> static nlohmann::json EnumToJson(E value) {
        for (const auto& [name, member] : EnumNames<E>::members)
            if (member == value) return std::string(name);
        return static_cast<std::underlying_type_t<E>>(value);
    }
    template <NamedEnum E> static E EnumFromJson(const nlohmann::json& j) {
        if (j.is_string()) {
            if (auto member = XReader::ParseEnum<E>(j.get<std::string>())) return *member;
            throw std::invalid_argument("no member named " + engine::Log::Excerpt(j.get<std::string>()));
        }
        if (j.is_number_integer()) return static_cast<E>(j.get<std::underlying_type_t<E>>());
        throw std::invalid_argument(std::string("a member name or number is needed, got: ") + j.type_name());
    }
};

// The member's name, or an empty text for a number that names no member.
template <NamedEnum E> std::string_view EnumName(E value) {
    for (const auto& [name, member] : EnumNames<E>::members)
        if (member == value) return name;
    return {};
}

#define ORBALO_FIELDS_ENTRY(T, field) ::FieldRef<T, decltype(T::field)>{#field, &T::field},
#define ORBALO_FIELDS(T, ...)                                                                                \
    [[maybe_unused]] inline constexpr auto OrbaloFieldTable(std::type_identity<T>) {                         \
        return std::tuple{ORBALO_PP_FOR_EACH(ORBALO_FIELDS_ENTRY, T, __VA_ARGS__)};                          \
    }                                                                                                        \
    [[maybe_unused]] inline void to_json(nlohmann::json& j, const T& value) {                                \
        ::Fields::ToJson(j, value);                                                                          \
    }                                                                                                        \
    [[maybe_unused]] inline void from_json(const nlohmann::json& j, T& value) {                              \
        ::Fields::FromJson(j, value);                                                                        \
    }

#define ORBALO_ENUM_NAMES_ENTRY(E, member) std::pair{std::string_view{#member}, E::member},
#define ORBALO_ENUM_NAMES(E, ...)                                                                            \
    template <> struct EnumNames<E> {                                                                        \
        static constexpr std::array members{ORBALO_PP_FOR_EACH(ORBALO_ENUM_NAMES_ENTRY, E, __VA_ARGS__)};    \
    };                                                                                                       \
    [[maybe_unused]] inline void to_json(nlohmann::json& j, const E& value) {                                \
        j = ::Fields::EnumToJson(value);                                                                     \
    }                                                                                                        \
    [[maybe_unused]] inline void from_json(const nlohmann::json& j, E& value) {                              \
        value = ::Fields::EnumFromJson<E>(j);                                                                \
    }
