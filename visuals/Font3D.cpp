/*
 * Builds a character-to-mesh table from a font's glyph shapes and looks characters up in it.
 */
#include "visuals/Font3D.h"

#include "engine/Log.h"
#include "engine/render/Font.h"

// Searches in order, so the first of duplicate entries wins. The pointer leads into infos and does
// not survive a change to that vector.
const Font3D::CharInfo* Font3D::GetCharInfo(char c) const {
    for (const CharInfo& info : infos)
        if (info.c == c) return &info;
    engine::Log::Warning(std::string("Char not found: ") + c);
    return nullptr;
}

std::shared_ptr<Font3D> Font3D::FromFont(std::string id, std::string_view fontName,
                                         std::string_view characters, float emHeight) {
    auto font3d = std::make_shared<Font3D>();
    font3d->id = std::move(id);
    engine::Font* font = engine::Font::Get(fontName);
    // An unknown font gives an object without characters, not null.
    if (!font) return font3d;
    for (char c : characters) {
        engine::Font::GlyphShape shape = font->Shape(static_cast<unsigned char>(c), emHeight);
        if (!shape.found) continue;
        font3d->infos.push_back({c, shape.mesh, shape.bearingX, shape.advance});
    }
    return font3d;
}
