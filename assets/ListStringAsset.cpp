/*
 * Splits a text such as "a; b;" into "a", "b" and "", then stores the list through the Value
 * override that refreshes TotalItems.
 */
#include "assets/ListStringAsset.h"

void ListStringAsset::FromString(std::string_view text) {
    if (text.empty()) return;
    std::vector<std::string> list;
    for (std::string_view part : XReader::Split(XReader::Trim(text), ';'))
        list.emplace_back(XReader::Trim(part));
    Value(std::move(list));
}
