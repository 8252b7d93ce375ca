/*
 * Turns font files into textured quads and flat meshes through FreeType. Get opens a font by name
 * once and keeps it; Layout decodes UTF-8, gets each glyph from GlyphFor, wraps the lines and
 * returns quads that point into the font's atlas. GlyphFor rasterises a character the first time
 * it is met and raises the texture's version, which makes the renderer upload the atlas again.
 * Shape reads the unscaled outline instead, flattens its curves and hands the contours to
 * FillContours. Both load into the face's single glyph slot, so each copies what it needs before
 * the next load.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/GlyphOutline.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Glyphs are rasterised once at this height and scaled when drawn.
constexpr int kRasterPixels = 48;
constexpr int kAtlasSize = 1024;
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

std::string FontFile(std::string_view name) {
    if (name.empty() || name == "bold") return std::string(kSystemFonts) + "DejaVuSans-Bold.ttf";
    if (name == "regular") return std::string(kSystemFonts) + "DejaVuSans.ttf";
    std::string resource = "render/fonts/" + std::string(name) + ".ttf";
    return Resources::Exists(resource) ? Resources::PathOf(resource).string() : std::string();
}

// The next code point of UTF-8 text; malformed bytes read as U+FFFD and move on by one.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // The lead byte tells how many bytes follow: 0xC3 starts with the bits 110, so one follows. A
    // stray continuation byte such as 0xA9 fits no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the text is refused here, before the loop below could read
    // past it.
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // Keeps the lead byte's payload bits; each continuation byte then adds six. C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9.
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a start of its own.
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return code;
}

// Walks an outline into closed polylines, flattening each curve into a few straight pieces.
struct OutlineWalk {
    GlyphContours contours;
    glm::vec2 pen{0.0f};

    static glm::vec2 At(const FT_Vector* v) { return {static_cast<float>(v->x), static_cast<float>(v->y)}; }
    static OutlineWalk& Of(void* user) { return *static_cast<OutlineWalk*>(user); }
    // Needs an open contour: FreeType calls Move at the start of each one, before its lines and
    // curves.
    void LineTo(glm::vec2 p) {
        contours.back().push_back(p);
        pen = p;
    }
    static int Move(const FT_Vector* to, void* user) {
        OutlineWalk& w = Of(user);
        w.contours.emplace_back();
        w.LineTo(At(to));
        // Zero tells FreeType to go on; any other value stops the decomposition.
        return 0;
    }
    static int Line(const FT_Vector* to, void* user) {
        Of(user).LineTo(At(to));
        return 0;
    }
    static constexpr int kCurveSteps = 8;
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
        OutlineWalk& w = Of(user);
        // The start is copied because LineTo moves the pen with each piece. Steps run from 1, as
        // the start is already in the contour; step 4 of 8 weighs the points 0.25, 0.5 and 0.25,
        // and step 8 lands on b.
        const glm::vec2 a = w.pen, c = At(control), b = At(to);
        for (int i = 1; i <= kCurveSteps; ++i) {
            float t = static_cast<float>(i) / kCurveSteps, u = 1 - t;
            w.LineTo(u * u * a + 2 * u * t * c + t * t * b);
        }
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        OutlineWalk& w = Of(user);
        const glm::vec2 a = w.pen, p = At(c1), q = At(c2), b = At(to);
        for (int i = 1; i <= kCurveSteps; ++i) {
            float t = static_cast<float>(i) / kCurveSteps, u = 1 - t;
            w.LineTo(u * u * u * a + 3 * u * u * t * p + 3 * u * t * t * q + t * t * t * b);
        }
        return 0;
    }
};

} // namespace

Font::~Font() {
    // The face belongs to the library, so it goes first. Either is null when Open stopped early.
    if (face) FT_Done_Face(static_cast<FT_Face>(face));
    if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

Font* Font::Get(std::string_view name) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    // Failures are kept as null entries, so a missing font is tried and warned about once per
    // name. Entries are not removed while the program runs, so callers may hold the pointer.
    if (auto it = fonts.find(name); it != fonts.end()) return it->second.get();
    std::unique_ptr<Font> font(new Font());
    std::string file = FontFile(name);
    if (file.empty() || !font->Open(file)) {
        Log::Warning("Font could not be opened: " +
                     (name.empty() ? std::string("default") : std::string(name)));
        font.reset();
    }
    return fonts.emplace(std::string(name), std::move(font)).first->second.get();
}

bool Font::Open(const std::string& file) {
    FT_Library lib = nullptr;
    // FreeType returns 0 for success. library and face are stored as soon as they exist, so the
    // destructor frees them if a later step fails.
    if (FT_Init_FreeType(&lib)) return false;
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &f)) return false;
    face = f;
    FT_Set_Pixel_Sizes(f, 0, kRasterPixels);
    // Sized metrics come in 64ths of a pixel: 2880 means 45 pixels.
    ascender = static_cast<float>(f->size->metrics.ascender) / 64.0f;
    lineHeight = static_cast<float>(f->size->metrics.height) / 64.0f;
    texture = Texture::Solid(kAtlasSize, kAtlasSize, 0xFFFFFF00u, "glyphs " + file);
    for (char32_t c = 32; c < 127; ++c)
        GlyphFor(c);
    return true;
}

// The binary search also gives the place to insert, which keeps the vector sorted. The reference
// holds only until a later call adds a glyph, since that may move the entries. A character that
// fails to load is stored empty, with no advance, and is not tried again.
const Font::Glyph& Font::GlyphFor(char32_t code) {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    if (it != glyphs.end() && it->first == code) return it->second;
    auto f = static_cast<FT_Face>(face);
    Glyph g{};
    if (FT_Load_Char(f, code, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bmp = f->glyph->bitmap;
        int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
        // Glyphs fill rows from left to right, and a new row starts below the tallest glyph of the
        // last. The spare pixel between them keeps linear filtering from picking up a neighbour.
        if (penX + w + 1 >= kAtlasSize) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        // Once the atlas is full a glyph keeps size zero: Layout still advances the pen for it but
        // makes no quad.
        if (penY + h + 1 < kAtlasSize) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::size_t i = (static_cast<std::size_t>(penY + y) * kAtlasSize + penX + x) * 4;
                    texture->pixels[i + 3] = bmp.buffer[y * bmp.pitch + x];
                }
            float inv = 1.0f / kAtlasSize;
            // Bitmap rows run down while quads are y up, so uvMin takes the lower edge: a 20 by 30
            // glyph at (1, 1) has v 31/1024 at its bottom and 1/1024 at its top.
            g.uvMin = {penX * inv, (penY + h) * inv};
            g.uvMax = {(penX + w) * inv, penY * inv};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
            ++texture->version;
        }
        g.bearing = {static_cast<float>(f->glyph->bitmap_left), static_cast<float>(f->glyph->bitmap_top)};
        g.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
    }
    return glyphs.insert(it, {code, g})->second;
}

TextLayout Font::Layout(std::string_view text, float pixelHeight, float maxWidth) {
    TextLayout out;
    if (pixelHeight <= 0.0f) return out;
    // pixelHeight is the line spacing, not the em size: with a raster line height of 56, text at
    // 28 is scaled by 0.5.
    float scale = pixelHeight / lineHeight;
    struct Placed {
        char32_t code;
        float x;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.0f);
    float pen = 0.0f;
    std::size_t wordStart = 0; // index in the current line where the current word begins
    float wordStartPen = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        if (c == U'\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            pen = 0.0f;
            wordStart = 0;
            continue;
        }
        const Glyph& g = GlyphFor(c);
        float advance = g.advance * scale;
        // A space places no glyph, so trailing spaces do not widen a line; it marks where a wrap
        // may cut.
        if (c == U' ') {
            pen += advance;
            wordStart = lines.back().size();
            wordStartPen = pen;
            continue;
        }
        if (maxWidth > 0.0f && pen + advance > maxWidth && pen > 0.0f) {
            // Move the word begun so far to a new line; a word longer than a line breaks.
            std::vector<Placed> carried;
            if (wordStart > 0 || wordStartPen > 0.0f) {
                carried.assign(lines.back().begin() + static_cast<std::ptrdiff_t>(wordStart),
                               lines.back().end());
                lines.back().resize(wordStart);
            }
            // With maxWidth 100, a word begun at 60, the pen at 90 and an advance of 20, the word
            // moves left by 60 and the pen goes on at 30.
            for (Placed& p : carried)
                p.x -= wordStartPen;
            pen = carried.empty() ? 0.0f : pen - wordStartPen;
            lines.push_back(std::move(carried));
            widths.push_back(0.0f);
            wordStart = 0;
            wordStartPen = 0.0f;
        }
        lines.back().push_back({c, pen});
        pen += advance;
    }
    out.lines = static_cast<int>(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // y is 0 at the block's top and falls: with ascender 45, scale 0.5 and 28 pixels a line,
        // the baselines are at -22.5 and -50.5.
        float baseline = -(ascender * scale) - static_cast<float>(l) * pixelHeight;
        float width = 0.0f;
        for (const Placed& p : lines[l]) {
            const Glyph& g = GlyphFor(p.code);
            width = std::max(width, p.x + g.advance * scale);
            if (g.size.x <= 0.0f) continue;
            glm::vec2 topLeft(p.x + g.bearing.x * scale, baseline + g.bearing.y * scale);
            out.glyphs.push_back({{topLeft.x, topLeft.y - g.size.y * scale},
                                  {topLeft.x + g.size.x * scale, topLeft.y},
                                  g.uvMin,
                                  g.uvMax});
        }
        out.size.x = std::max(out.size.x, width);
    }
    out.size.y = static_cast<float>(out.lines) * pixelHeight;
    return out;
}

Font::GlyphShape Font::Shape(char32_t code, float emHeight) {
    GlyphShape shape;
    auto f = static_cast<FT_Face>(face);
    const FT_UInt index = FT_Get_Char_Index(f, code);
    // Unscaled outlines, in font units; the atlas's sized glyph slot is only borrowed.
    if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return shape;
    // Set before the outline is looked at, so a space counts as found, with an advance but no
    // mesh.
    shape.found = true;
    // Font units to the caller's units: with 2048 units to the em and emHeight 1, an advance of
    // 1024 becomes 0.5.
    const float scale = emHeight / static_cast<float>(f->units_per_EM);
    shape.advance = static_cast<float>(f->glyph->metrics.horiAdvance) * scale;
    shape.bearingX = static_cast<float>(f->glyph->metrics.horiBearingX) * scale;
    if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE || f->glyph->outline.n_points == 0) return shape;
    OutlineWalk walk;
    const FT_Outline_Funcs funcs{
        &OutlineWalk::Move, &OutlineWalk::Line, &OutlineWalk::Conic, &OutlineWalk::Cubic, 0, 0};
    if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &walk) != 0) return shape;
    // The mesh starts where the glyph's ink does.
    const float left = static_cast<float>(f->glyph->metrics.horiBearingX);
    for (auto& contour : walk.contours)
        for (glm::vec2& p : contour)
            p.x -= left;
    shape.mesh = FillContours(walk.contours, scale);
    if (shape.mesh) shape.mesh->name = "glyph " + std::to_string(static_cast<unsigned>(code));
    return shape;
}

} // namespace engine
