// Label placement on the chart: the page's box around a text, distances
// between boxes, marks and lines, and the place of a state's label among
// the places around its mark.
#ifndef ZYR_AH_APP_CHART_LABELS_H
#define ZYR_AH_APP_CHART_LABELS_H

#include <string_view>
#include <utility>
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

// What a state's label keeps clear of: the other marks, lines (processes,
// the saturation curve), and boxes (the chart's own labels and legend, the
// labels placed before).
struct Obstacles {
    const std::vector<Pt> &marks;
    std::vector<const std::vector<std::pair<Pt, Pt>> *> lines;
    std::vector<const std::vector<Box> *> boxes;
};

// Where a state's label goes: its anchor's offset from the mark, the text
// anchor, and its box.
struct Placement {
    double dx, dy;
    const char *anchor;
    Box box;
};

// Of the places around the mark at p, the first (right and above first)
// whose label keeps clear of the obstacles and stays inside the plot
// (left, top, right, bottom); failing that, the clearest.
Placement place_label(Pt p, std::string_view label, const Box &plot, const Obstacles &o);

}  // namespace zyr::chart

#endif
