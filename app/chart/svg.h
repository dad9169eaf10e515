// SVG writing for the chart: numbers as the document holds them, escaped
// text, paths, and the document built in order of drawing.
#ifndef ZYR_AH_APP_CHART_SVG_H
#define ZYR_AH_APP_CHART_SVG_H

#include <string>
#include <string_view>

#include "app/chart/trace.h"

namespace zyr::chart {

// Page coordinates, to the hundredth of a pixel, locale-independent, through
// the checked formatter: a number it cannot write stops the drawing
// (NumberTextError) rather than put part of one into the document.
std::string num(double x, int decimals = 2);
// A value for a label, with a true minus sign.
std::string label(double x, int decimals);
std::string xml_escape(std::string_view s);
std::string path_data(const Polyline &l);

// The SVG document, built in order of drawing.
class Svg {
public:
    std::string s;

    void open_group(const std::string &attrs) { s += "<g " + attrs + ">\n"; }
    void close_group() { s += "</g>\n"; }
    void path(const Polyline &l, const std::string &attrs = "");
    void line(Pt a, Pt b) { path({a, b}); }
    void text(Pt p, std::string_view str, const char *anchor = "start", double angle = 0);
};

// Text drawn over lines, with a white halo so that it stays legible.
extern const std::string kHalo;

}  // namespace zyr::chart

#endif
