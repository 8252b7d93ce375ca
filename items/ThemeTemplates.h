#pragma once
// The built-in themes as object templates ("Themes/<name>"), built from their authoring values
// in resources/tables/themes.json: fog, sky and platform colours and a number of decorations, gems
// on a ring of world tiles that follows the ball during a run and drifts past on the menu.
#include <string>
#include <vector>

#include "items/ThemeInfo.h"

class ThemeTemplates {
public:
    // Registers every theme of the table; returns the themes in table order. A table that
    // cannot be read is reported with an error and registers nothing.
    static std::vector<ThemeInfo> Register(const std::string& table = "tables/themes.json");
};
