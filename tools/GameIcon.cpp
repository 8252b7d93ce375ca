#include "tools/GameIcon.h"

#include <cairo.h>
#include <cmath>
#include <memory>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};
constexpr Rgb TileTop{0.12, 0.08, 0.32}, TileBottom{0.45, 0.12, 0.50}, PlatformTop{0.55, 0.95, 1.0},
    PlatformSide{0.10, 0.55, 0.80}, BallCore{1.0, 0.97, 0.85}, BallEdge{1.0, 0.62, 0.12};

void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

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
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> fill(
        cairo_pattern_create_linear(0, 0.04, 0, 0.96), &cairo_pattern_destroy);
    AddStop(fill.get(), 0, TileTop);
    AddStop(fill.get(), 1, TileBottom);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

// A platform seen slightly from above: a lit top face over a darker side.
void Platform(cairo_t* cr, double centreX, double topY, double width) {
    const double x = centreX - width / 2;
    RoundedRect(cr, x, topY, width, 0.11, 0.035);
    cairo_set_source_rgb(cr, PlatformSide.r, PlatformSide.g, PlatformSide.b);
    cairo_fill(cr);
    RoundedRect(cr, x, topY, width, 0.06, 0.03);
    cairo_set_source_rgb(cr, PlatformTop.r, PlatformTop.g, PlatformTop.b);
    cairo_fill(cr);
}

// The hop: a parabola from the left platform up to the ball, fading in towards the ball.
void Trail(cairo_t* cr, double fromX, double fromY, double ballX, double ballY) {
    cairo_move_to(cr, fromX, fromY);
    cairo_curve_to(cr, fromX + 0.04, fromY - 0.30, ballX - 0.16, ballY - 0.05, ballX, ballY);
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> fade(
        cairo_pattern_create_linear(fromX, fromY, ballX, ballY), &cairo_pattern_destroy);
    AddStop(fade.get(), 0, BallEdge, 0);
    AddStop(fade.get(), 1, BallEdge, 0.9);
    cairo_set_source(cr, fade.get());
    cairo_set_line_width(cr, 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Ball(cairo_t* cr, double x, double y, double radius) {
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> glow(
        cairo_pattern_create_radial(x, y, radius, x, y, radius * 2.2), &cairo_pattern_destroy);
    AddStop(glow.get(), 0, BallEdge, 0.55);
    AddStop(glow.get(), 1, BallEdge, 0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, x, y, radius * 2.2, 0, 2 * Pi);
    cairo_fill(cr);
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> body(
        cairo_pattern_create_radial(x - radius * 0.35, y - radius * 0.35, radius * 0.1, x, y, radius),
        &cairo_pattern_destroy);
    AddStop(body.get(), 0, BallCore);
    AddStop(body.get(), 1, BallEdge);
    cairo_set_source(cr, body.get());
    cairo_arc(cr, x, y, radius, 0, 2 * Pi);
    cairo_fill(cr);
}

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
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the icon: ") + cairo_status_to_string(cairo_status(cr));
        return std::nullopt;
    }
    // Drawn on a unit square, so every size is the same picture.
    cairo_scale(cr, size, size);
    Tile(cr);
    Platform(cr, 0.27, 0.72, 0.30);
    Platform(cr, 0.74, 0.62, 0.26);
    Trail(cr, 0.27, 0.70, 0.62, 0.36);
    Ball(cr, 0.62, 0.36, 0.11);
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendPng, &png) != CAIRO_STATUS_SUCCESS) {
        error = "cannot encode the icon as PNG";
        return std::nullopt;
    }
    return png;
}
