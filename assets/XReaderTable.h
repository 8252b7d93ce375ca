/*
 * Load, TableRefusal and LoadVerticleData each get a list of named setters for T from
 * Fields::Setters and let FindSetter match a name in the text to one of them. Load resolves the
 * header once into a row of setter pointers, then feeds each later cell to the setter at its
 * column index. TableRefusal walks a table the same way but only tests cells, to say why a text is
 * no use as a table of T. LoadVerticleData fills a single record from lines of name, separator and
 * value. Values reach the fields through ParseField, which picks the parsing by the field's type
 * at compile time.
 */
#pragma once
// The table reader: tab-separated tables with a header row of field names (the song catalog, the
// shop items) become lists of records. Include this header where XReader::Load or
// XReader::LoadVerticleData is used.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Fields.h"
#include "assets/XName.h"
#include "assets/XReader.h"
#include "engine/Log.h"

namespace xreader_detail {

// Lets ParseField pick out std::vector<int32_t> at compile time; a vector of another element type
// does not match.
template <class T> struct IsIntList : std::false_type {};
template <> struct IsIntList<std::vector<int32_t>> : std::true_type {};

// The setter of the field a column or line names: its own name first, then its second name.
template <class T>
const typename Fields::Setter<T>* FindSetter(const std::vector<typename Fields::Setter<T>>& setters,
                                             std::string_view name) {
    // This pass over all setters finishes before second names are tried, so a field's own name
    // wins over another field's equal second name. The result points into setters, which must
    // outlive it.
    for (const auto& setter : setters)
        if (setter.name == name) return &setter;
    if constexpr (HasXNames<T>) {
        for (const XName& xname : OrbaloXNames(std::type_identity<T>{}))
            if (xname.Name() == name)
                for (const auto& setter : setters)
                    if (setter.name == xname.Field()) return &setter;
    }
    // Null means that T has no such field; callers test for it and skip the column or line.
    return nullptr;
}

} // namespace xreader_detail

// A table cell into a record field. What cannot be read keeps the field's default, so one bad
// cell never costs the rest of its row.
template <class F> void XReader::ParseField(F& field, std::string_view cell) {
    if constexpr (std::is_same_v<F, std::string>) {
        // Strings are assigned before the empty check below, so an empty cell does replace a
        // string field's default.
        field = std::string(cell);
    } else {
        if (cell.empty()) return;
        if constexpr (std::is_same_v<F, bool>) {
            // "1" is true and any other single character is false; a longer cell such as "true"
            // leaves the default.
            if (cell.size() == 1) field = cell == "1";
        } else if constexpr (std::is_same_v<F, int32_t>) {
            if (auto value = ParseInt(cell))
                field = *value;
            else
                WarnIntCell(cell);
        } else if constexpr (std::is_same_v<F, float>) {
            if (auto value = ParseFloat(cell)) field = *value;
        } else if constexpr (std::is_same_v<F, glm::vec3>) {
            // Needs exactly three parts: "1,2" leaves the field alone, while a part that does not
            // parse among three becomes 0.
            std::vector<std::string_view> parts = Split(cell, ',');
            if (parts.size() == 3)
                field = {ParseFloat(parts[0]).value_or(0), ParseFloat(parts[1]).value_or(0),
                         ParseFloat(parts[2]).value_or(0)};
        } else if constexpr (NamedEnum<F>) {
            if (auto member = ParseEnum<F>(cell)) field = *member;
        } else if constexpr (xreader_detail::IsIntList<F>::value) {
            // Numbers are appended to what the field holds, and unreadable parts are dropped:
            // "1,x,3" adds 1 and 3.
            for (std::string_view part : Split(cell, ','))
                if (auto value = ParseInt(part)) field.push_back(*value);
        }
    }
}

template <class T> std::optional<std::vector<T>> XReader::Load(std::string_view text, char separator) {
    // Empty text gives nullopt, whereas a header without rows gives an empty list.
    if (text.empty()) return std::nullopt;
    const auto setters =
        Fields::Setters<T>([](auto& field, std::string_view cell) { ParseField(field, cell); });
    std::vector<std::string> columnNames;
    std::vector<const typename Fields::Setter<T>*> columns;
    std::vector<T> records;
    bool header = true;
    size_t column = 0;
    T record{};
    std::string cell;

    auto closeCell = [&] {
        std::string_view value = Trim(cell);
        if (header) {
            // An empty header cell is skipped, so the columns after it shift left.
            if (!value.empty()) columnNames.emplace_back(value);
        } else if (column < columns.size()) {
            // A null entry is a header name T does not know; its cells are passed over.
            if (columns[column]) columns[column]->set(record, value);
        } else {
            // The surplus cell is dropped, but the row itself is kept.
            engine::Log::Warning("Songthing wrong, value out of attribute range");
        }
        ++column;
        cell.clear();
    };
    auto closeLine = [&] {
        if (header) {
            for (const std::string& name : columnNames)
                columns.push_back(xreader_detail::FindSetter<T>(setters, name));
            header = false;
        } else {
            // The fresh T{} matters: a moved-from record has no dependable contents, and list
            // fields would append to leftovers of the previous row.
            records.push_back(std::move(record));
            record = T{};
        }
        column = 0;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Closes the final row when the text does not end in a newline. When it does, the newline
        // branch has already closed the row and no extra record appears.
        bool last = i + 1 == text.size();
        if (c == separator) {
            closeCell();
            if (last) closeLine();
        } else if (c == '\n') {
            closeCell();
            closeLine();
        } else {
            cell += c;
            if (last) {
                closeCell();
                closeLine();
            }
        }
    }
    return records;
}

// Returns nullopt when the table is acceptable, otherwise the reason. One readable cell under a
// known column is enough.
template <class T> std::optional<std::string> XReader::TableRefusal(std::string_view text, char separator) {
    if (!IsText(text)) return "not text";
    bool reads = false;
    // These setters write nothing to the record; they only note in reads whether the cell would
    // parse as the field's type.
    const auto probes = Fields::Setters<T>([&reads](auto& field, std::string_view cell) {
        reads = Reads<std::remove_cvref_t<decltype(field)>>(cell);
    });
    std::vector<std::string_view> lines = Split(text, '\n');
    std::vector<const typename Fields::Setter<T>*> columns;
    // Empty header names are left out as in Load, so the column indexes of both agree.
    for (std::string_view name : Split(lines.empty() ? std::string_view() : lines[0], separator))
        if (!Trim(name).empty()) columns.push_back(xreader_detail::FindSetter<T>(probes, Trim(name)));
    if (std::none_of(columns.begin(), columns.end(), [](const auto* column) { return column != nullptr; }))
        return "no column it knows in the header";
    T scratch{};
    for (size_t l = 1; l < lines.size(); ++l) {
        std::vector<std::string_view> cells = Split(lines[l], separator);
        for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
            if (columns[c] == nullptr) continue;
            reads = false;
            columns[c]->set(scratch, Trim(cells[c]));
            if (reads) return std::nullopt;
        }
    }
    return "no row it can read";
}

template <class T> T XReader::LoadVerticleData(std::string_view text, char separator) {
    const auto setters =
        Fields::Setters<T>([](auto& field, std::string_view cell) { ParseField(field, cell); });
    T record{};
    std::string name, value;
    bool inName = true;
    // A line is applied when its newline arrives. Separators are not kept, so with a tab as
    // separator "a<tab>b<tab>c" gives the name "a" and the value "bc".
    for (char c : text) {
        if (c == '\n') {
            if (auto* setter = xreader_detail::FindSetter<T>(setters, name)) setter->set(record, value);
            name.clear();
            value.clear();
            inName = true;
        } else if (c == separator) {
            inName = false;
        } else {
            (inName ? name : value) += c;
        }
    }
    return record;
}
