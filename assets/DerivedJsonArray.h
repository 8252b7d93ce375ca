#pragma once
// Splits a JSON array of objects into its elements without parsing them, picking up each
// element's "id" on the way. The A/B test collection arrives in this form and each element is
// read later by the test it belongs to.
#include <string>
#include <string_view>
#include <vector>

struct DerivedJsonInfo {
    std::string id;
    std::string json;
};

class DerivedJsonArray {
public:
    static constexpr char BEGIN_OBJECT = '{';
    static constexpr char END_OBJECT = '}';
    static constexpr char END_ID_TAG = '"';
    static constexpr std::string_view ID = "\"id\":";
    static constexpr size_t ID_LENGTH = ID.size();

    // The elements in text order. Braces are counted without regard to quoted text; when they
    // close more than they open, the reader reports it and stops with the elements so far.
    static std::vector<DerivedJsonInfo> ReadJson(std::string_view text);
};
