#pragma once
// The remote-configuration text form of number lists: parts separated by ';', each read as a
// number, a part that is no number read as 0.
#include <string_view>
#include <vector>

#include "assets/XReader.h"

class ListText {
public:
    template <class N> static std::vector<N> Numbers(std::string_view text) {
        std::vector<N> numbers;
        for (std::string_view part : XReader::Split(text, ';')) {
            if constexpr (std::is_same_v<N, float>)
                numbers.push_back(XReader::ParseFloat(part).value_or(0.0f));
            else
                numbers.push_back(XReader::ParseInt(part).value_or(0));
        }
        return numbers;
    }
};
