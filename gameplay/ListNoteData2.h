#pragma once
// The level timeline's value: the platforms in order. Each build writes a new one, so it has no
// equality and every build notifies the timeline's listeners.
#include <nlohmann/json.hpp>
#include <vector>

#include "gameplay/NoteData2.h"

struct ListNoteData2 {
    std::vector<NoteData2> list;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ListNoteData2, list)
};
