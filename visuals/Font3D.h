#pragma once
// Characters as meshes, for text that stands in the 3D scene (the in-play score): one flat
// mesh and its metrics per character. FromFont fills one from a font's glyph outlines.
//
//   auto digits = Font3D::FromFont("score", "", "0123456789", 30);   // the default font
//   text->Font = digits;
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Mesh;
}

class Font3D {
public:
    struct CharInfo {
        char c = 0;
        std::shared_ptr<engine::Mesh> mesh;
        float x = 0;     // where the mesh sits inside the character's cell
        float width = 0; // the advance to the next character
    };

    std::string id;
    float anchorX = 0;
    std::vector<CharInfo> infos;

    // The character's info, or null with the warning "Char not found: " and the character.
    const CharInfo* GetCharInfo(char c) const;

    // Every character of `characters` the font has, `emHeight` units to the em (a digit is
    // about two thirds of it wide). Characters the font lacks are left out.
    static std::shared_ptr<Font3D> FromFont(std::string id, std::string_view fontName,
                                            std::string_view characters, float emHeight);
};
