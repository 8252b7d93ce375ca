/*
 * Draws a chart timeline as a PNG picture: a header with the song's values and a legend, then rows
 * that each show an equal span of time. ChartPlot::Png chooses the row length, creates the cairo
 * surface, gathers the shared PlotFacts, draws header and rows, and encodes the result into a
 * string. Row turns seconds and lane fractions into pixels, so everything drawn in a row shares
 * one coordinate system. Later paint covers earlier paint, which fixes the drawing order. Colour,
 * line width and path live in the one cairo context and carry over between helpers.
 */
#include "tools/ChartPlot.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <vector>

#include "gameplay/ChartTimeline.h"

namespace {

// Sizes in pixels. The lanes take 2 x 55 = 110 of a row's 170; the remaining 60 hold the star
// marks above and the tick labels below, so a larger LaneHalf needs a larger RowHeight.
constexpr double Margin = 70, PlotWidth = 1500, HeaderHeight = 110, RowHeight = 170, LaneHalf = 55;
constexpr double Pi = 3.14159265358979323846;

// Components run from 0 to 1, as cairo expects.
struct Rgb {
    double r, g, b;
};
constexpr Rgb Ink{0.15, 0.15, 0.18}, Grid{0.85, 0.86, 0.9}, Flying{0.80, 0.92, 1.0}, Round{0.85, 0.2, 0.2},
    Star{0.95, 0.7, 0.05}, Long{0.95, 0.55, 0.15};

Rgb TypeColour(NoteMovingType type) {
    switch (type) {
    case NoteMovingType::Zero:
        return {0.45, 0.45, 0.5};
    case NoteMovingType::Fixed:
        return {0.1, 0.3, 0.75};
    case NoteMovingType::Random:
        return {0.1, 0.6, 0.3};
    case NoteMovingType::MovingCW:
        return {0.6, 0.2, 0.7};
    }
    // Reached only by a value that has no case above.
    return Ink;
}

void Colour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// The point (x, y) is the left end of the baseline, so letters stand above y. Showing text leaves
// a current point behind it, which is why code that draws an arc afterwards starts a new path
// first.
void Text(cairo_t* cr, double x, double y, const std::string& text, double size = 11) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Only builds the path; the caller fills it. Ten corners, 36 degrees apart, alternate between the
// full radius and 0.45 of it: radius 7 gives inner corners at 3.15. The first corner is at -90
// degrees, which points up because cairo's y grows downwards.
void StarShape(cairo_t* cr, double x, double y, double radius) {
    for (int k = 0; k < 10; ++k) {
        const double a = -Pi / 2 + k * Pi / 5, r = k % 2 ? radius * 0.45 : radius;
        if (k == 0)
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Fractions of a second are cut off and minutes do not roll over into hours: 65.9 gives "1:05" and
// 3600 gives "60:00".
std::string Clock(double seconds) {
    const int s = int(seconds);
    return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

// Cairo may deliver the PNG in several pieces, so each is appended to the string that Png passes
// as closure.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Sideways position of a platform as a fraction of the lane half-width: sin of its angle.
double Lane(const NoteData2& p) {
    // The offset is in degrees: 90 gives 1, the lane labelled right, -90 gives -1, the left one,
    // and 30 gives 0.5. The Zero type stays in the centre whatever its offset.
    return p.movingType == NoteMovingType::Zero ? 0.0 : std::sin(p.movingOffset * Pi / 180.0);
}

// What every part of the picture reads from the timeline.
struct PlotFacts {
    // A reference to the list held by Png, so the facts are valid only during that call.
    const std::vector<NoteData2>& list;
    int endIndex;
    std::array<int, 3> stars;
    int roundSize;
    bool endless;
};

void DrawLegend(cairo_t* cr) {
    double lx = Margin;
    // Draws one entry and moves lx past it, allowing about 7 pixels a letter: "centre" advances by
    // 24 + 42 = 66. The entries after the dots use fixed steps instead, so a longer label there
    // needs a larger step.
    auto legendDot = [&](NoteMovingType type, const std::string& label) {
        Colour(cr, TypeColour(type));
        cairo_new_path(cr);
        cairo_arc(cr, lx + 5, 80, 5, 0, 2 * Pi);
        cairo_fill(cr);
        Colour(cr, Ink);
        Text(cr, lx + 14, 84, label);
        lx += 24 + 7 * double(label.size());
    };
    legendDot(NoteMovingType::Zero, "centre");
    legendDot(NoteMovingType::Fixed, "fixed lane");
    legendDot(NoteMovingType::Random, "random (right half)");
    legendDot(NoteMovingType::MovingCW, "swinging");
    Colour(cr, Long);
    cairo_rectangle(cr, lx, 76, 30, 8);
    cairo_fill(cr);
    Colour(cr, Ink);
    Text(cr, lx + 36, 84, "long note");
    lx += 110;
    Colour(cr, Flying);
    cairo_rectangle(cr, lx, 72, 30, 16);
    cairo_fill(cr);
    Colour(cr, Ink);
    Text(cr, lx + 36, 84, "flying group");
    lx += 120;
    Colour(cr, Star);
    StarShape(cr, lx + 6, 80, 7);
    cairo_fill(cr);
    Colour(cr, Ink);
    Text(cr, lx + 16, 84, "star platform");
    lx += 120;
    Colour(cr, Round);
    cairo_rectangle(cr, lx, 72, 2, 16);
    cairo_fill(cr);
    Colour(cr, Ink);
    Text(cr, lx + 8, 84, "round start");
}

// Header: title, timing values, legend.
void DrawHeader(cairo_t* cr, ListNoteDataAsset& timeline, const ChartPlot::Options& options,
                const PlotFacts& facts) {
    Colour(cr, Ink);
    Text(cr, Margin, 30, options.title, 18);
    Text(cr, Margin, 52,
         "BPM " + std::to_string(ValueOf(timeline.BeatPerMinutes)) + "   music delay " +
             Ruvo_Helper::NumberText(ValueOf(timeline.MusicDelay)) + " s   platforms " +
             std::to_string(facts.list.size()) + "   last chart platform " + std::to_string(facts.endIndex) +
             " at " + Clock(ValueOf(timeline.EndNoteTime)) + (facts.endless ? "   endless rounds" : ""));
    DrawLegend(cr);
}

// One row of the picture: seconds t0..t1 drawn across the plot, lanes stacked around centre.
struct Row {
    double t0, t1, secondsPerRow, pxPerSecond, centre;
    // No clipping happens here; callers limit t to the row. With 30 seconds a row, a second is 50
    // pixels, so t0 + 2 lands at 70 + 100 = 170.
    double X(double t) const { return Margin + (t - t0) * pxPerSecond; }
    // The minus puts lane 1 above the centre line, since y grows downwards.
    double Y(double lane) const { return centre - lane * LaneHalf; }
};

// Flying groups behind everything else (the groups name platforms of the first round).
void DrawFlyingGroups(cairo_t* cr, const Row& row, const ListNoteDataAsset& timeline,
                      const PlotFacts& facts) {
    for (auto [first, last] : timeline.dictFlyingConfig) {
        // Skips a group whose last platform lies beyond the list; a negative index becomes huge in
        // the cast and is skipped too.
        if (size_t(last) >= facts.list.size()) continue;
        const double from = facts.list[size_t(first)].timeAppear, to = facts.list[size_t(last)].endTime();
        if (to < row.t0 || from > row.t1) continue;
        Colour(cr, Flying);
        // The span is clipped to the row, so a group from 28 to 33 seconds shows 28 to 30 in a row
        // ending at 30 and the rest in the next. The extra pixels are a border around it.
        cairo_rectangle(cr, row.X(std::max(from, row.t0)) - 4, row.Y(1) - 6,
                        (std::min(to, row.t1) - std::max(from, row.t0)) * row.pxPerSecond + 8,
                        2 * LaneHalf + 12);
        cairo_fill(cr);
    }
}

// Lanes and time grid.
void DrawGrid(cairo_t* cr, const Row& row) {
    cairo_set_line_width(cr, 1);
    Colour(cr, Grid);
    for (double lane : {-1.0, 0.0, 1.0}) {
        cairo_move_to(cr, Margin, row.Y(lane));
        cairo_line_to(cr, Margin + PlotWidth, row.Y(lane));
    }
    cairo_stroke(cr);
    Colour(cr, Ink);
    Text(cr, 8, row.Y(1) + 4, "right", 10);
    Text(cr, 8, row.Y(0) + 4, "centre", 10);
    Text(cr, 8, row.Y(-1) + 4, "left", 10);
    // Rows of 30 seconds get a label every 5 seconds, rows of 60 every 20, and rows of 200 every
    // 60.
    const double labelEvery = row.secondsPerRow <= 30 ? 5 : row.secondsPerRow <= 120 ? 20 : 60;
    // Starting at a whole second and stepping by 1 keeps t whole, so the exact comparison of the
    // remainder with 0 is reliable.
    for (double t = std::ceil(row.t0); t <= row.t1; t += 1) {
        const bool labelled = std::fmod(t, labelEvery) == 0;
        // Unlabelled ticks closer than 8 pixels are dropped, which happens once a row exceeds 1500
        // / 8 = 187.5 seconds.
        if (!labelled && row.pxPerSecond < 8) continue;
        Colour(cr, labelled ? Ink : Grid);
        cairo_move_to(cr, row.X(t), row.Y(-1) + 8);
        cairo_line_to(cr, row.X(t), row.Y(-1) + (labelled ? 16 : 12));
        cairo_stroke(cr);
        if (labelled) Text(cr, row.X(t) - 10, row.Y(-1) + 28, Clock(t), 10);
    }
}

void DrawRoundStarts(cairo_t* cr, const Row& row, const PlotFacts& facts) {
    // With a round size of 40, platforms 40 and 80 are marked as rounds 2 and 3; the first round
    // gets no mark. The loop needs a positive round size to end.
    for (int round = 1; round * facts.roundSize < int(facts.list.size()); ++round) {
        const double t = facts.list[size_t(round * facts.roundSize)].timeAppear;
        if (t < row.t0 || t > row.t1) continue;
        Colour(cr, Round);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, row.X(t), row.Y(1) - 12);
        cairo_line_to(cr, row.X(t), row.Y(-1) + 6);
        cairo_stroke(cr);
        Text(cr, row.X(t) + 3, row.Y(1) - 4, "round " + std::to_string(round + 1), 10);
    }
}

// Platform i, its long-note bar, and its star or start mark.
void DrawPlatform(cairo_t* cr, const Row& row, const PlotFacts& facts, size_t i) {
    const NoteData2& p = facts.list[i];
    const double x = row.X(p.timeAppear), y = row.Y(Lane(p));
    const Rgb colour = TypeColour(p.movingType);
    // The bar is clipped to the row and drawn before the dot, so the dot stays visible on top of
    // it.
    if (p.isMulti()) {
        Colour(cr, Long);
        const double from = std::max<double>(p.timeAppear, row.t0),
                     to = std::min<double>(p.endTime(), row.t1);
        cairo_rectangle(cr, row.X(from), y - 4, (to - from) * row.pxPerSecond, 8);
        cairo_fill(cr);
    }
    // A long note carried over from an earlier row shows only its bar here; its dot and marks
    // belong to the row where it appears.
    if (p.timeAppear < row.t0) return;
    cairo_set_line_width(cr, 1.5);
    // A swinging platform gets a line across all lanes. A random one gets a bar from the right
    // lane to the centre, with its dot halfway along at lane 0.5.
    if (p.movingType == NoteMovingType::MovingCW) {
        Colour(cr, colour);
        cairo_move_to(cr, x, row.Y(1));
        cairo_line_to(cr, x, row.Y(-1));
        cairo_stroke(cr);
    } else if (p.movingType == NoteMovingType::Random) {
        Colour(cr, colour);
        cairo_rectangle(cr, x - 2, row.Y(1), 4, LaneHalf);
        cairo_fill(cr);
    }
    Colour(cr, p.visiable ? colour : Grid);
    // Without a new path, the arc would be joined by a line to the current point left by earlier
    // text.
    cairo_new_path(cr);
    cairo_arc(cr, x, p.movingType == NoteMovingType::Random ? row.Y(0.5) : y, p.isFlyingNote ? 5 : 4, 0,
              2 * Pi);
    if (p.isFlyingNote || !p.visiable)
        cairo_stroke(cr);
    else
        cairo_fill(cr);
    for (int s = 0; s < 3; ++s) {
        if (int(i) != facts.stars[size_t(s)]) continue;
        Colour(cr, Star);
        StarShape(cr, x, row.Y(1) - 14, 7);
        cairo_fill(cr);
        Colour(cr, Ink);
        Text(cr, x + 8, row.Y(1) - 10, std::to_string(s + 1), 10);
    }
    if (i == 0) {
        Colour(cr, Ink);
        Text(cr, x + 6, y - 6, "start", 10);
    }
}

void DrawRow(cairo_t* cr, const Row& row, const ListNoteDataAsset& timeline, const PlotFacts& facts) {
    DrawFlyingGroups(cr, row, timeline, facts);
    DrawGrid(cr, row);
    if (facts.endless) DrawRoundStarts(cr, row, facts);
    for (size_t i = 0; i < facts.list.size(); ++i) {
        const NoteData2& p = facts.list[i];
        // Tests for overlap rather than for the start time, so a long note is drawn in each row it
        // crosses.
        if (p.endTime() < row.t0 || p.timeAppear > row.t1) continue;
        DrawPlatform(cr, row, facts, i);
    }
}

} // namespace

// Returns the PNG bytes, or nothing with the reason in error. The progress callback may be empty.
std::optional<std::string> ChartPlot::Png(ListNoteDataAsset& timeline, const Options& options,
                                          const std::function<void(int, int)>& progress, std::string& error) {
    const auto& list = timeline.Value().list;
    if (list.empty()) {
        error = "the timeline is empty";
        return std::nullopt;
    }
    // The latest end is searched over the whole list because a long note can end after platforms
    // that appear later. The added second leaves room after the last one.
    double end = 0;
    for (const auto& p : list)
        end = std::max<double>(end, p.endTime());
    end += 1;
    // Rows are stretched when the requested length would need more than maxRows. For an end of
    // 601, 10 rows at most and 30 seconds asked, ceil(60.1) = 61 seconds a row, and 601 / 61
    // rounds up to 10 rows.
    const double secondsPerRow = std::max(options.secondsPerRow, std::ceil(end / options.maxRows));
    const int rows = int(std::ceil(end / secondsPerRow));
    const double pxPerSecond = PlotWidth / secondsPerRow;
    const int width = int(Margin * 2 + PlotWidth), height = int(HeaderHeight + rows * RowHeight + 20);

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    // Cairo reports failure through a status, not a null pointer, and a context made on a failed
    // surface carries the error too, so this one check covers both.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        error = "cannot create a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return std::nullopt;
    }
    // A new image surface starts out black, so the white background has to be painted before
    // anything else.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    const int endIndex = ValueOf(timeline.EndNoteIndex);
    const int roundSize = endIndex + 1;
    // The round size counts platforms 0 to endIndex. Endless mode is inferred from the list's
    // length: with endIndex 99 a round is 100, so 102 platforms count as a single round and 103 as
    // endless.
    const PlotFacts facts{list, endIndex, ChartTimeline::StarPlatforms(endIndex), roundSize,
                          int(list.size()) > roundSize + 2};
    DrawHeader(cr, timeline, options, facts);
    for (int row = 0; row < rows; ++row) {
        const double t0 = row * secondsPerRow, top = HeaderHeight + row * RowHeight;
        DrawRow(cr, Row{t0, t0 + secondsPerRow, secondsPerRow, pxPerSecond, top + 20 + LaneHalf}, timeline,
                facts);
        if (progress) progress(row + 1, rows);
    }

    // Finishes any pending drawing before the pixels are encoded.
    cairo_surface_flush(surface.get());
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), &AppendPng, &bytes) != CAIRO_STATUS_SUCCESS) {
        error = "cannot encode the picture";
        return std::nullopt;
    }
    return bytes;
}
