#pragma once
// The game's icon, drawn in code so every size comes out sharp and the same bytes each time: the
// yellow ball in mid-hop between two discs, on a rounded tile of the play scene's sky.
// glowing ball in mid-hop between two platforms, on a rounded tile.
#include <optional>
#include <string>

namespace GameIcon {

// The icon as a square PNG of size pixels, or nothing with error set.
std::optional<std::string> Png(int size, std::string& error);

} // namespace GameIcon
