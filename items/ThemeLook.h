#pragma once
// How a theme dresses the play scene: sky, fog, platforms, ball, spectrum bars and decorations. The authoring
// values live in resources/tables/themes.json, one entry per theme name.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "items/ThemeInfo.h"

struct ThemeLook {
    glm::vec4 fog{1.0f};
    glm::vec4 top{0.3f, 0.4f, 0.8f, 1.0f};
    glm::vec4 bottom{0.85f, 0.6f, 0.75f, 1.0f};
    glm::vec4 platform{1.0f};
    glm::vec4 rim{0.32f, 0.38f, 0.9f, 1.0f};
    glm::vec4 ball{1.0f, 0.82f, 0.18f, 1.0f};
    glm::vec4 decoration{1.0f, 1.0f, 1.0f, 0.35f};
    // The spectrum bars' colour at rest (they brighten with the music).
    glm::vec4 bars{0.35f, 0.45f, 1.0f, 0.85f};
    int decorations = 0;
    // The ring the decorations ride on: its number of world tiles and each tile's length along
    // the track (together they reach from a tile behind the ball far down the track).
    int decorationTiles = 8;
    float decorationTileLength = 12.0f;

    static constexpr const char* TABLE = "tables/themes.json";

    // Every theme of the table, in table order. A table that cannot be read is reported with an
    // error and gives nothing.
    static std::vector<std::pair<ThemeInfo, ThemeLook>> LoadAll(const std::string& table = TABLE);
    // The look of one theme by its template name; none for a name the table does not have.
    static std::optional<ThemeLook> Find(const std::string& name, const std::string& table = TABLE);
};
