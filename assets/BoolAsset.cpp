/*
 * Turns text into a switch value for BoolAsset's JSON readers.
 */
#include "assets/BoolAsset.h"

#include <algorithm>
#include <cctype>

std::optional<bool> BoolAsset::Parse(std::string_view text) {
    text = XReader::Trim(text);
    auto is = [&](std::string_view word) {
        // The four-iterator form compares lengths too, so "truest" is not "true".
        return std::equal(text.begin(), text.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (is("true")) return true;
    if (is("false")) return false;
    return std::nullopt;
}
