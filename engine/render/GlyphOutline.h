#pragma once
// A font glyph as flat geometry: its outline (curves flattened into short lines) filled by the
// GLU tessellator into triangles, in the XY plane facing +z, y up, the pen at the origin on the
// baseline. For 3D text: numbers and short words made of meshes instead of a texture.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Mesh;

// One closed contour per entry, in the font's units; the fill follows the non-zero rule, so
// holes (the inside of an "o") wound the other way stay empty.
using GlyphContours = std::vector<std::vector<glm::vec2>>;

// Triangles of the filled contours, scaled by `scale`; null when nothing is filled.
std::shared_ptr<Mesh> FillContours(const GlyphContours& contours, float scale);

} // namespace engine
