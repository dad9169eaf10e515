/*
 * Writes the chart's SVG text: numbers to fixed decimals, escaped strings, polylines as path data
 * and text elements appended in drawing order.
 */
#include "app/chart/svg.h"

#include <cmath>

#include "app/numbers.h"

namespace zyr::chart {

const std::string kHalo = "stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";

std::string num(double x, int decimals) {
    char buf[64];
    std::string s(app::format_fixed(x, decimals, buf));
    // A value that rounds to zero, such as "-0.00", loses its minus sign.
    if (s.find_first_not_of("-0.") == std::string::npos) return s[0] == '-' ? s.substr(1) : s;
    return s;
}

std::string label(double x, int decimals) {
    std::string s = num(x, decimals);
    return s[0] == '-' ? "\u2212" + s.substr(1) : s;
}

std::string xml_escape(std::string_view s) {
    std::string r;
    for (char ch : s) {
        switch (ch) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        default: r += ch;
        }
    }
    return r;
}

std::string path_data(const Polyline &l) {
    std::string d;
    for (size_t i = 0; i < l.size(); i++) {
        // After the first point only the first L is written; SVG repeats it for the points after:
        // "M1,2 L3,4 5,6".
        d += i == 0 ? "M" : i == 1 ? " L" : " ";
        (d += num(l[i].x)) += ',';
        d += num(l[i].y);
    }
    return d;
}

void Svg::path(const Polyline &l, const std::string &attrs) {
    if (l.size() < 2) return;
    s += "<path d=\"" + path_data(l) + "\"" + (attrs.empty() ? "" : " " + attrs) + "/>\n";
}

void Svg::text(Pt p, std::string_view str, const char *anchor, double angle) {
    s += "<text x=\"" + num(p.x) + "\" y=\"" + num(p.y) + "\"";
    if (std::string_view(anchor) != "start") s += std::string(" text-anchor=\"") + anchor + '"';
    // Turns below 0.05° would be written as 0.0, so they are left out; the rotation is about the
    // anchor.
    if (std::abs(angle) > 0.05) s += " transform=\"rotate(" + num(angle, 1) + " " + num(p.x) + " " + num(p.y) + ")\"";
    s += ">" + xml_escape(str) + "</text>\n";
}

}  // namespace zyr::chart
