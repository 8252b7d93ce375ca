#pragma once
// What the player was shown, in order: the game states entered and the popup states opened (by
// their enumeration names) and the screen and popup objects that appeared (by name; each
// screen's and popup's object carries its class name, "UI_LoadingSong", "MessageBoxPopup").
// The screen manager fills it; a run report writes it out.
#include <string>
#include <string_view>
#include <vector>

// A part of a screen that the journal names right after its screen (the home screen's song
// list): an object carrying this tag, active inside the screen when the screen appears.
inline constexpr std::string_view JournaledPartTag = "JournaledView";

struct ScreenJournal {
    std::vector<std::string> screens;
    std::vector<std::string> popups;
    std::vector<std::string> views;

    void Clear() { *this = {}; }
};
