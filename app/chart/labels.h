// Label placement on the chart: the page's box around a text, distances
// between boxes, marks and lines, a spatial index of what a label keeps
// clear of, and the place of a state's label among the places around its
// mark.
#ifndef ZYR_AH_APP_CHART_LABELS_H
#define ZYR_AH_APP_CHART_LABELS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/chart/trace.h"

namespace zyr::chart {

// A rectangle on the page that a label takes, with its distance to others.
struct Box {
    double x0, y0, x1, y1;

    double distance(const Box &b) const;
    double distance(Pt p) const;
    // Distance of the segment a-b from the box: 0 where any of it lies inside
    // (Liang-Barsky clipping); otherwise the nearest of its ends and of the
    // box's corners.
    double distance(Pt a, Pt b) const;
};

// Characters of UTF-8 text.
size_t utf8_length(std::string_view s);

// The page's box around text of the given size (px) drawn as Svg::text
// draws it: the width from an average glyph of em (0.6 em for the regular
// sans-serif faces), turned by angle.
Box text_box(Pt p, std::string_view str, const char *anchor, double angle, double size, double em = 0.6);

// What a state's label keeps clear of (the other marks, lines: processes and
// the saturation curve, texts: the chart's own labels and legend, the labels
// placed before), held in a grid of cells over the page so that a label
// looks only at what lies near it: placing n labels costs O(n), not O(n²).
class Obstacles {
public:
    Obstacles(double width, double height);

    void add_mark(Pt p, double radius = 4);
    void add_line(Pt a, Pt b);
    void add_text(const Box &b);

    // The distance from b to the nearest obstacle, counted up to `limit`
    // (anything farther answers `limit`); the mark at `own` is not one.
    // Where b touches a text, or the distance comes down to `floor`, the
    // answer is a number <= floor (the caller wants only more than floor);
    // over_text: whether b touches a text.
    double clearance(const Box &b, Pt own, double limit, double floor, bool &over_text) const;

private:
    enum class Kind : uint8_t { mark, line, text };
    struct Item {
        Kind kind;
        Pt a, b;  // mark: a; line: a-b
        Box box;  // text; the bounds of the others
    };
    void insert(const Item &item);
    // The cells within `limit` of b, as [i0, i1] x [j0, j1].
    void span(const Box &b, double limit, int &i0, int &i1, int &j0, int &j1) const;

    static constexpr double kCell = 32;  // px: a label's height and then some
    int cols_, rows_;
    std::vector<Item> items_;
    // Texts apart from the rest: a label may not touch one, which is asked
    // first and is the rarer answer where marks crowd.
    std::vector<std::vector<uint32_t>> texts_, others_;
};

// Where a state's label goes: its anchor's offset from the mark, the text
// anchor, and its box; placed: false where no place keeps it off the other
// texts inside the plot (the label is left out).
struct Placement {
    double dx, dy;
    const char *anchor;
    Box box;
    bool placed;
};

// Of the places around the mark at p, the first (right and above first)
// whose label keeps clear of the obstacles and stays inside the plot
// (left, top, right, bottom); failing that, the clearest inside the plot
// that covers no other text.  A label never leaves the plot, so it never
// covers the axes' tick labels and names around it.
Placement place_label(Pt p, std::string_view label, const Box &plot, const Obstacles &o);

}  // namespace zyr::chart

#endif
