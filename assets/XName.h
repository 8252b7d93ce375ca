#pragma once
// A second column name for a record field, for tables whose headers do not spell the field's
// own name. Declared once per record, next to its field table:
//   ORBALO_XNAMES(SongCardData, XName("ab_name", "AB Name"))
// The table reader looks a column up among the field names first, then among these.
#include <array>
#include <string_view>
#include <type_traits>

class XName {
public:
    constexpr XName(std::string_view field, std::string_view name) : field(field), name(name) {}
    constexpr std::string_view Field() const { return field; }
    constexpr std::string_view Name() const { return name; }

private:
    std::string_view field;
    std::string_view name;
};

template <class T>
concept HasXNames = requires {
    OrbaloXNames(std::type_identity<T>{});
};

#define ORBALO_XNAMES(T, ...)                                                                                \
    [[maybe_unused]] inline constexpr auto OrbaloXNames(std::type_identity<T>) {                             \
        return std::array{__VA_ARGS__};                                                                      \
    }
