/*
 * Paints the icon with cairo and returns it as PNG bytes held in memory. Png sets up an image
 * surface and a context scaled to a unit square, and the drawing helpers then paint through that
 * shared context from back to front: tile, discs, trail, ball. Each layer covers what lies beneath
 * it, so the order of the calls is part of the picture. Every helper ends with a fill or stroke
 * that empties the current path, so the next shape starts afresh.
 */
#include "tools/GameIcon.h"

#include <cairo.h>
#include <cmath>
#include <memory>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Channels run from 0 to 1, as cairo takes them.
struct Rgb {
    double r, g, b;
};
// The colours of the play scene: a sky from deep blue to pink, white discs, a yellow ball.
constexpr Rgb SkyTop{0.17, 0.24, 0.62}, SkyBottom{0.93, 0.56, 0.62}, DiscTop{1.0, 1.0, 1.0},
    DiscSide{0.50, 0.52, 0.95}, BallCore{1.0, 1.0, 0.75}, BallEdge{1.0, 0.80, 0.05},
    TrailColour{1.0, 0.95, 0.55};

void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

// Angles grow clockwise because y points down, and cairo joins each arc to the previous one with a
// straight line, which gives the sides. For the tile, the first arc runs from (0.76, 0.04) to
// (0.96, 0.24).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -Pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, Pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, Pi / 2, Pi);
    cairo_arc(cr, x + radius, y + radius, radius, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

void Tile(cairo_t* cr) {
    RoundedRect(cr, 0.04, 0.04, 0.92, 0.92, 0.2);
    // The gradient spans exactly the tile's height, 0.04 to 0.96. The context takes its own
    // reference to the pattern.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> fill(
        cairo_pattern_create_linear(0, 0.04, 0, 0.96), &cairo_pattern_destroy);
    AddStop(fill.get(), 0, SkyTop);
    AddStop(fill.get(), 1, SkyBottom);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

// A platform: a round disc seen from above at a slant, its lit top over a bluish rim.
void Disc(cairo_t* cr, double centreX, double topY, double radius) {
    const double squash = 0.38, rim = radius * 0.28;
    for (int face = 0; face < 2; ++face) {
        // The squash applies only while the arc is added: the path keeps its ellipse after the
        // restore, and the rectangle below is placed in unscaled coordinates. Radius 0.19 gives a
        // half height of about 0.072 and a rim of about 0.053.
        cairo_save(cr);
        cairo_translate(cr, centreX, topY + (face == 0 ? rim : 0));
        cairo_scale(cr, 1, squash);
        cairo_arc(cr, 0, 0, radius, 0, 2 * Pi);
        cairo_restore(cr);
        if (face == 0) {
            // The rim: the lower disc joined to the top one by its sides.
            cairo_rectangle(cr, centreX - radius, topY, 2 * radius, rim);
            cairo_set_source_rgb(cr, DiscSide.r, DiscSide.g, DiscSide.b);
        } else {
            cairo_set_source_rgb(cr, DiscTop.r, DiscTop.g, DiscTop.b);
        }
        cairo_fill(cr);
    }
}

// The hop: a parabola from the left platform up to the ball, fading in towards the ball.
void Trail(cairo_t* cr, double fromX, double fromY, double ballX, double ballY) {
    cairo_move_to(cr, fromX, fromY);
    // The first control point lies almost straight above the start, so the curve leaves the disc
    // steeply and flattens towards the ball.
    cairo_curve_to(cr, fromX + 0.04, fromY - 0.30, ballX - 0.16, ballY - 0.05, ballX, ballY);
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> fade(
        cairo_pattern_create_linear(fromX, fromY, ballX, ballY), &cairo_pattern_destroy);
    AddStop(fade.get(), 0, TrailColour, 0);
    AddStop(fade.get(), 1, TrailColour, 0.9);
    cairo_set_source(cr, fade.get());
    cairo_set_line_width(cr, 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Ball(cairo_t* cr, double x, double y, double radius) {
    // The inner circle is the ball's own outline, so the halo starts at its edge and fades out at
    // 2.2 radii.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> glow(
        cairo_pattern_create_radial(x, y, radius, x, y, radius * 2.2), &cairo_pattern_destroy);
    AddStop(glow.get(), 0, BallEdge, 0.55);
    AddStop(glow.get(), 1, BallEdge, 0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, x, y, radius * 2.2, 0, 2 * Pi);
    cairo_fill(cr);
    // The small bright circle sits up and to the left, but must stay inside the ball for the
    // gradient to cover it.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> body(
        cairo_pattern_create_radial(x - radius * 0.35, y - radius * 0.35, radius * 0.1, x, y, radius),
        &cairo_pattern_destroy);
    AddStop(body.get(), 0, BallCore);
    AddStop(body.get(), 1, BallEdge);
    cairo_set_source(cr, body.get());
    cairo_arc(cr, x, y, radius, 0, 2 * Pi);
    cairo_fill(cr);
}

// Cairo hands over the PNG in pieces, so each is appended to the string behind closure.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::optional<std::string> GameIcon::Png(int size, std::string& error) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    // A failed surface leaves the context in an error state too, so this one check covers both.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the icon: ") + cairo_status_to_string(cairo_status(cr));
        return std::nullopt;
    }
    // Drawn on a unit square, so every size is the same picture.
    cairo_scale(cr, size, size);
    Tile(cr);
    Disc(cr, 0.30, 0.74, 0.19);
    Disc(cr, 0.74, 0.56, 0.13);
    Trail(cr, 0.30, 0.72, 0.60, 0.34);
    Ball(cr, 0.60, 0.34, 0.11);
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendPng, &png) != CAIRO_STATUS_SUCCESS) {
        error = "cannot encode the icon as PNG";
        return std::nullopt;
    }
    return png;
}
