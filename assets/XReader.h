#pragma once
// Readers of the configuration layer's plain-text forms: single configuration values, the
// key/value configuration text and (further below) tab-separated tables with a header row.
#include <array>
#include <concepts>
#include <cstdint>
#include <deque>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Member names of an enumeration, so that configuration text and table cells can name a member.
// Specialise it next to the enumeration:
//   template <> struct EnumNames<GameState> {
//       static constexpr std::array members{std::pair{std::string_view{"Home"}, GameState::Home}, ...};
//   };
// An enumeration without names cannot be set from text.
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::members;
};

class XReader {
public:
    // One key and its value from a line of configuration text.
    using KeyValue = std::pair<std::string, std::string>;

    // The configuration value parser: converts one configuration value to T. No result means
    // the text cannot become a T (the caller logs that); a text that is a T but malformed (an
    // integer or float that does not parse) logs "Parse int fail: val ..." / "Parse float fail:
    // val ..." and yields 0, so remote configuration overwrites the value rather than keeping
    // a stale one.
    template <class T> static std::optional<T> GetValue(std::string_view text);

    // Splits configuration text into (key, value) pairs, one per line, in text order. The key
    // is what stands before the first delimiter; the rest, with later delimiters dropped, is
    // the value. Both are trimmed.
    static std::vector<KeyValue> GetHorizontalData(std::string_view text, char delimiter);
    // The same pairs as views into the text. A value that is not a plain slice of it (later
    // delimiters dropped, the last line's closing character) is built in `storage`.
    struct KeyValueView {
        std::string_view key, value;
    };
    static std::vector<KeyValueView> GetHorizontalViews(std::string_view text, char delimiter,
                                                        std::deque<std::string>& storage);

    // Number forms shared by the readers. Surrounding white space and a leading sign are
    // allowed; anything else that is not part of the number makes the parse fail.
    static std::optional<int32_t> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::string_view Trim(std::string_view text);
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    // The table reader (defined in assets/XReaderTable.h). Load reads a table with a header row
    // of field names into one record per line; no list for an empty text. LoadVerticleData
    // reads one record from lines of field name, separator and value.
    template <class T> static std::optional<std::vector<T>> Load(std::string_view text, char separator);
    template <class T> static T LoadVerticleData(std::string_view text, char separator);
    template <class F> static void ParseField(F& field, std::string_view cell);

    // Whether a cell or configuration value reads as an F (a text: when not empty) without
    // logging anything. Kinds without a text form of their own here read any non-empty text.
    template <class F> static bool Reads(std::string_view text);
    // Text: well-formed UTF-8 without control bytes other than tab, line feed and carriage return.
    static bool IsText(std::string_view text);
    // Why a text is not a table of T, or nothing when it is one: bytes that are not text, a
    // header that names none of T's fields, or no row with a cell one of them can read. Columns
    // T does not know never refuse a table: a newer table may add some. (XReaderTable.h)
    template <class T> static std::optional<std::string> TableRefusal(std::string_view text, char separator);

    template <NamedEnum E> static std::optional<E> ParseEnum(std::string_view text) {
        for (const auto& [name, member] : EnumNames<E>::members)
            if (name == text) return member;
        return std::nullopt;
    }

private:
    static int32_t IntOrWarn(std::string_view text);
    static float FloatOrWarn(std::string_view text);
    static glm::vec3 Vector3OrZero(std::string_view text);
    static void WarnIntCell(std::string_view cell);
};

template <class F> bool XReader::Reads(std::string_view text) {
    if (text.empty()) return false;
    if constexpr (std::is_same_v<F, bool>) {
        return text.size() == 1;
    } else if constexpr (std::is_same_v<F, int32_t>) {
        return ParseInt(text).has_value();
    } else if constexpr (std::is_same_v<F, float>) {
        return ParseFloat(text).has_value();
    } else if constexpr (std::is_same_v<F, glm::vec3>) {
        std::vector<std::string_view> parts = Split(text, ',');
        return parts.size() == 3 && ParseFloat(parts[0]) && ParseFloat(parts[1]) && ParseFloat(parts[2]);
    } else if constexpr (NamedEnum<F>) {
        return ParseEnum<F>(text).has_value();
    } else if constexpr (std::is_same_v<F, std::vector<int32_t>>) {
        for (std::string_view part : Split(text, ','))
            if (ParseInt(part)) return true;
        return false;
    } else {
        return true;
    }
}

template <class T> std::optional<T> XReader::GetValue(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Switches travel as a single "1" or "0"; an empty text reads as off.
        if (text.empty()) return false;
        if (text.size() != 1) return std::nullopt;
        return text == "1";
    } else {
        if (text.empty()) return std::nullopt;
        if constexpr (std::is_same_v<T, int32_t>) {
            return IntOrWarn(text);
        } else if constexpr (std::is_same_v<T, float>) {
            return FloatOrWarn(text);
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            return Vector3OrZero(text);
        } else if constexpr (NamedEnum<T>) {
            return ParseEnum<T>(text);
        } else {
            return std::nullopt;
        }
    }
}
