// The psychrometric chart: dry bulb across, humidity ratio up at the right,
// the saturation curve as the upper left boundary.
//
// Every point of every curve is a state the library computed.  A curve is a
// family's free property (dry bulb, or humidity ratio for enthalpy) mapped
// through a calculator to (ts, om); it is clipped to the chart region (the
// dry-bulb range, 0 <= om <= om_max and, for lines that end there, the
// saturation curve) by bisection on the free property, and sampled
// adaptively on the page: a piece is split until its chord stays within
// kTolerance of the curve at the piece's quarter points.  At 0.2 px (0.05
// mm at 96 px to the inch, a fifth of the thinnest line's width) the
// polyline cannot be told from the curve in print, and a line that is
// straight on the page costs two points.
#include "chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "messages.h"
#include "numbers.h"
#include "state.h"

namespace zyr_chart {

using zyr_tool::OM;
using zyr_tool::TS;

namespace {

using zyr_tool::Calc;
using zyr_units::Kind;

constexpr double kTolerance = 0.2;  // px, largest distance of a chord from its curve
constexpr int kSamples = 64;          // parameter samples that find where a curve enters the region
constexpr int kMaxDepth = 14;
constexpr double kPi = 3.14159265358979323846;

// Family colours: far enough apart for the eye, and for the tests that find
// each family's curve by its colour.
constexpr const char *kInk = "#222222";
constexpr const char *kGridMajor = "#b8b8b8";
constexpr const char *kGridMinor = "#e4e4e4";
constexpr const char *kSaturationInk = "#08306b";
constexpr const char *kRhInk = "#1b9e77";
constexpr const char *kWetBulbInk = "#e08214";
constexpr const char *kEnthalpyInk = "#7b3294";
constexpr const char *kVolumeInk = "#8c6d31";
constexpr const char *kStateInk = "#d7191c";

struct Pt {
    double x, y;
};
using Polyline = std::vector<Pt>;

// The plot rectangle on the page and the property ranges it spans.
struct Page {
    double left, right, top, bottom;
    double ts_min, ts_max, om_max;

    double x(double ts) const { return left + (ts - ts_min) / (ts_max - ts_min) * (right - left); }
    double y(double om) const { return bottom - om / om_max * (bottom - top); }
    double ts(double x) const { return ts_min + (x - left) / (right - left) * (ts_max - ts_min); }
};

// At parameter s, the dry bulb and humidity ratio of the state the library
// computes; false where it finds none.
using Curve = std::function<bool(double s, double &ts, double &om)>;

struct Sample {
    double s;
    bool in;  // a state inside the region
    Pt at;
};

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of m from the chord a-b.
double off_chord(Pt m, Pt a, Pt b) {
    const double len = distance(a, b);
    if (len < 1e-9) return distance(m, a);
    return std::abs((b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x)) / len;
}

// Distance of m from the segment a-b.
double off_segment(Pt m, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double f = len2 > 0 ? std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return distance(m, {a.x + f * dx, a.y + f * dy});
}

// A rectangle on the page that a label takes, with its distance to others.
struct Box {
    double x0, y0, x1, y1;

    double distance(const Box &b) const {
        const double dx = std::max({0.0, b.x0 - x1, x0 - b.x1}), dy = std::max({0.0, b.y0 - y1, y0 - b.y1});
        return std::hypot(dx, dy);
    }
    double distance(Pt p) const {
        return std::hypot(std::max({0.0, x0 - p.x, p.x - x1}), std::max({0.0, y0 - p.y, p.y - y1}));
    }
    // Distance of the segment a-b from the box: 0 where any of it lies inside
    // (Liang-Barsky clipping); otherwise the nearest of its ends and of the
    // box's corners.
    double distance(Pt a, Pt b) const {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
        double t0 = 0, t1 = 1;
        bool inside = true;
        for (int i = 0; i < 4 && inside; i++) {
            if (p[i] == 0) {
                inside = q[i] >= 0;
            } else {
                const double t = q[i] / p[i];
                if (p[i] < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
                inside = t0 <= t1;
            }
        }
        if (inside) return 0;
        double d = std::min(distance(a), distance(b));
        for (Pt c : {Pt{x0, y0}, Pt{x1, y0}, Pt{x0, y1}, Pt{x1, y1}}) d = std::min(d, off_segment(c, a, b));
        return d;
    }
};

size_t utf8_length(std::string_view s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; });
}

// Traces the curves of one chart: the region's bounds and saturation.
class Tracer {
public:
    Tracer(const Options &o, const Page &pg) : p_(o.s.p), pg_(pg) {}

    // The humidity ratio of saturated air at ts: zyr_tshr's at hr = 1.  Where
    // the saturation pressure reaches the total pressure (100 °C at sea
    // level) there is no saturation: +inf.
    double om_sat(double ts) const {
        const double om = zyr_humspe(zyr_psat(ts), p_);
        return om >= 0 ? om : INFINITY;
    }

    // The pieces of a curve over [s0, s1] that lie in the region, as page
    // polylines in the order of s.  below_saturation: the saturation curve
    // bounds it too.  breaks: parameters where the curve has a corner (the
    // change from ice to water at 0 °C) and must have a vertex.
    std::vector<Polyline> trace(const Curve &c, double s0, double s1, bool below_saturation,
                                std::vector<double> breaks = {}) const {
        const Run run{*this, c, below_saturation};
        std::vector<std::pair<double, bool>> grid;  // parameter, is a break
        for (int i = 0; i <= kSamples; i++) grid.push_back({s0 + (s1 - s0) * i / kSamples, false});
        for (double b : breaks)
            if (b > s0 && b < s1) grid.push_back({b, true});
        std::sort(grid.begin(), grid.end());
        std::vector<Sample> g;
        for (auto [s, brk] : grid) g.push_back(run.eval(s));

        std::vector<Polyline> pieces;
        for (size_t i = 0; i < g.size();) {
            if (!g[i].in) {
                i++;
                continue;
            }
            size_t j = i;
            while (j + 1 < g.size() && g[j + 1].in) j++;
            const Sample first = i == 0 ? g[i] : run.edge(g[i], g[i - 1]);
            const Sample last = j + 1 == g.size() ? g[j] : run.edge(g[j], g[j + 1]);
            Polyline line{first.at};
            Sample a = first;
            for (size_t k = i; k <= j; k++) {
                if (grid[k].second && g[k].s > a.s && g[k].s < last.s) {
                    run.refine(a, g[k], 0, line);
                    a = g[k];
                }
            }
            run.refine(a, last, 0, line);
            pieces.push_back(std::move(line));
            i = j + 1;
        }
        return pieces;
    }

private:
    struct Run {
        const Tracer &t;
        const Curve &c;
        bool below_saturation;

        Sample eval(double s) const {
            const Page &pg = t.pg_;
            double ts, om;
            Sample r{s, false, {0, 0}};
            if (!c(s, ts, om)) return r;
            const double et = 1e-9 * (pg.ts_max - pg.ts_min), eo = 1e-9 * pg.om_max;
            // Written so that NaN is outside.
            r.in = ts >= pg.ts_min - et && ts <= pg.ts_max + et && om >= -eo && om <= pg.om_max + eo &&
                   (!below_saturation || om <= t.om_sat(ts) + eo);
            r.at = {pg.x(ts), pg.y(om)};
            return r;
        }

        // The last state inside between an inside and an outside sample.
        Sample edge(Sample in, Sample out) const {
            for (int i = 0; i < 60 && in.s != out.s; i++) {
                Sample m = eval(0.5 * (in.s + out.s));
                (m.in ? in : out) = m;
            }
            return in;
        }

        // Appends the vertices after a, up to and including b.
        void refine(const Sample &a, const Sample &b, int depth, Polyline &line) const {
            if (depth < kMaxDepth) {
                Sample q[3];
                bool split = false;
                for (int k = 0; k < 3; k++) {
                    q[k] = eval(a.s + (b.s - a.s) * (k + 1) / 4);
                    split = split || !q[k].in || off_chord(q[k].at, a.at, b.at) > kTolerance;
                }
                if (split && q[1].in) {
                    refine(a, q[1], depth + 1, line);
                    refine(q[1], b, depth + 1, line);
                    return;
                }
            }
            line.push_back(b.at);
        }
    };

    double p_;
    const Page &pg_;
};

// The seven properties of a state, SI.
struct St {
    double ts, th, tr, hr, om, v, h;
};
bool state(Calc f, double a, double b, double p, St &s) {
    return f(a, b, p, &s.ts, &s.th, &s.tr, &s.hr, &s.om, &s.v, &s.h) != ZYR_AH_FAIL;
}

// Tick values: the smallest of 1, 2 and 5 times a power of ten that gives at
// most n steps over the span.
double nice_step(double span, double n) {
    const double raw = span / n, mag = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1, 2, 5})
        if (m * mag >= raw * (1 - 1e-9)) return m * mag;
    return 10 * mag;
}
// The subdivision of a step for minor ticks: 5 → 1, 2 → 1, 1 → 0.2.
double minor_step(double step) {
    const double m = step / std::pow(10, std::floor(std::log10(step) + 1e-9));
    return step / (std::abs(m - 2) < 1e-9 ? 2 : 5);
}
int decimals(double step) { return std::max(0, int(-std::floor(std::log10(step) + 1e-9))); }

// The multiples of step within [lo, hi], as k·step (no accumulated error).
std::vector<double> multiples(double lo, double hi, double step) {
    std::vector<double> v;
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k++) v.push_back(k * step);
    return v;
}
bool is_multiple(double x, double step) { return std::abs(x / step - std::round(x / step)) < 1e-6; }

// Page coordinates, to the hundredth of a pixel, locale-independent, through
// the tool's checked formatter: a number it cannot write stops the drawing
// (NumberTextError) rather than put part of one into the document.
std::string num(double x, int decimals = 2) {
    char buf[64];
    std::string s(zyr_tool::format_fixed(x, decimals, buf));
    if (s.find_first_not_of("-0.") == std::string::npos) return s[0] == '-' ? s.substr(1) : s;
    return s;
}
// A value for a label, with a true minus sign.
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
        d += i == 0 ? "M" : i == 1 ? " L" : " ";
        (d += num(l[i].x)) += ',';
        d += num(l[i].y);
    }
    return d;
}

// The direction from a to b in degrees, turned so that text along it reads
// left to right.
double reading_angle(Pt a, Pt b) {
    const double angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
    return angle > 90 ? angle - 180 : angle < -90 ? angle + 180 : angle;
}

// Where a polyline first reaches coordinate v along x (along_x) or y, and
// the direction of text along it there.
bool point_at(const Polyline &l, double v, bool along_x, Pt &p, double &angle) {
    for (size_t i = 1; i < l.size(); i++) {
        const double a = along_x ? l[i - 1].x : l[i - 1].y, b = along_x ? l[i].x : l[i].y;
        if ((a - v) * (b - v) > 0 || a == b) continue;
        const double f = (v - a) / (b - a);
        p = {l[i - 1].x + f * (l[i].x - l[i - 1].x), l[i - 1].y + f * (l[i].y - l[i - 1].y)};
        angle = reading_angle(l[i - 1], l[i]);
        return true;
    }
    return false;
}

// The page's box around text of the given size (px) drawn as Svg::text
// draws it: the width from an average glyph of em (0.6 em for the regular
// sans-serif faces), turned by angle.
Box text_box(Pt p, std::string_view str, const char *anchor, double angle, double size, double em = 0.6) {
    const double w = em * size * utf8_length(str), a = angle * kPi / 180;
    const double x0 = std::string_view(anchor) == "start" ? 0 : std::string_view(anchor) == "end" ? -w : -w / 2;
    Box b{1e9, 1e9, -1e9, -1e9};
    for (double x : {x0, x0 + w})
        for (double y : {-0.75 * size, 0.25 * size}) {
            const double px = p.x + x * std::cos(a) - y * std::sin(a), py = p.y + x * std::sin(a) + y * std::cos(a);
            b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px), std::max(b.y1, py)};
        }
    return b;
}

// The SVG document, built in order of drawing.
class Svg {
public:
    std::string s;

    void open_group(const std::string &attrs) { s += "<g " + attrs + ">\n"; }
    void close_group() { s += "</g>\n"; }
    void path(const Polyline &l, const std::string &attrs = "") {
        if (l.size() < 2) return;
        s += "<path d=\"" + path_data(l) + "\"" + (attrs.empty() ? "" : " " + attrs) + "/>\n";
    }
    void line(Pt a, Pt b) { path({a, b}); }
    void text(Pt p, std::string_view str, const char *anchor = "start", double angle = 0) {
        s += "<text x=\"" + num(p.x) + "\" y=\"" + num(p.y) + "\"";
        if (std::string_view(anchor) != "start") s += std::string(" text-anchor=\"") + anchor + '"';
        if (std::abs(angle) > 0.05)
            s += " transform=\"rotate(" + num(angle, 1) + " " + num(p.x) + " " + num(p.y) + ")\"";
        s += ">" + xml_escape(str) + "</text>\n";
    }
};

// Text drawn over lines, with a white halo so that it stays legible.
const std::string kHalo = "stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";

class Chart {
public:
    // Margins: the axis labels and names below and right, the title and
    // the enthalpy scale above, the scale's low end at the left.
    explicit Chart(const Options &o)
        : o_(o), u_(o.s.units),
          pg_{58, double(o.width - 88), 80, double(o.height - 56), o.ts_min, o.ts_max, o.om_max},
          tr_(o, pg_) {}

    // Everything but the states: the curves, their labels, the axes and the legend.
    void draw_lines() {
        head();
        if (o_.families & kGrid) grid();
        if (o_.families & kVolume) volume();
        if (o_.families & kEnthalpy) enthalpy();
        if (o_.families & kWetBulb) wet_bulb();
        if (o_.families & kRelativeHumidity) relative_humidity();
        saturation();
        svg_.s += labels_;  // over every line
        axes();
        legend();
    }

    // The document: the lines, the states over them.
    std::string with(const std::vector<State> &states) const {
        std::string s = svg_.s;
        points(states, s);
        return s += "</svg>\n";
    }

private:
    double disp(Kind k, double si) const { return zyr_units::from_si(k, si, u_); }
    double si(Kind k, double d) const { return zyr_units::to_si(k, d, u_); }
    std::string unit(Kind k) const { return zyr_units::unit_name(k, u_); }
    Pt at(double ts, double om) const { return {pg_.x(ts), pg_.y(om)}; }

    // A family's curve: the states of calculator f with its second input
    // fixed and its first the parameter; the pairs that have no state (tsv
    // with no positive humidity ratio) are no points of it.
    Curve along(Calc f, double fixed) const {
        return [this, f, fixed](double s, double &ts, double &om) {
            St st;
            if (!state(f, s, fixed, o_.s.p, st)) return false;
            ts = st.ts, om = st.om;
            return true;
        };
    }

    // Saturation within the plot: the top of a dry-bulb line.
    double om_top(double ts) const { return std::min(o_.om_max, tr_.om_sat(ts)); }

    void head() {
        auto &s = svg_.s;
        const std::string w = std::to_string(o_.width), h = std::to_string(o_.height);
        s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
             "\" viewBox=\"0 0 " + w + " " + h +
             "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif\" font-size=\"11\">\n";
        s += "<title>" + xml_escape(title()) + "</title>\n";
        s += "<desc>Drawn by zyr-ah chart from the zyr_ah library's functions: saturation and relative "
             "humidity through zyr_tshr, wet-bulb lines through zyr_tsth, enthalpy lines through zyr_omh, "
             "volume lines through zyr_tsv. Saturation over ice at and below 0 \u00b0C.</desc>\n";
        s += "<defs>\n<clipPath id=\"plot-area\"><rect x=\"" + num(pg_.left) + "\" y=\"" + num(pg_.top) +
             "\" width=\"" + num(pg_.right - pg_.left) + "\" height=\"" + num(pg_.bottom - pg_.top) +
             "\"/></clipPath>\n";
        s += std::string("<marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"7\" "
                         "markerHeight=\"7\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"") +
             kStateInk + "\"/></marker>\n</defs>\n";
        s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    }

    std::string pressure_text() const {
        if (u_.system == zyr_units::System::si) return num(o_.s.p / 1000, 3) + " kPa";
        return num(disp(Kind::pressure, o_.s.p), 3) + " " + unit(Kind::pressure);
    }

    std::string title() const {
        std::string t = "Psychrometric chart at ";
        if (o_.s.at_altitude)
            t += label(disp(Kind::length, o_.s.altitude), 0) + " " + unit(Kind::length) + " altitude, ";
        return t + pressure_text();
    }

    // Dry-bulb lines from the axis up to saturation, humidity-ratio lines
    // from saturation to the right edge; lighter between the labelled ones.
    void grid() {
        const double t_step = tick_step(Kind::temperature), w_step = tick_step(Kind::humidity_ratio);
        for (bool major : {false, true}) {
            svg_.open_group(std::string("stroke=\"") + (major ? kGridMajor : kGridMinor) + "\" stroke-width=\"" +
                            (major ? "0.7" : "0.5") + "\" fill=\"none\"");
            for (double td : multiples(disp(Kind::temperature, o_.ts_min), disp(Kind::temperature, o_.ts_max),
                                       minor_step(t_step))) {
                const double t = si(Kind::temperature, td);
                if (is_multiple(td, t_step) != major || t <= o_.ts_min || t >= o_.ts_max) continue;
                svg_.line(at(t, 0), at(t, om_top(t)));
            }
            for (double wd : multiples(0, disp(Kind::humidity_ratio, o_.om_max), minor_step(w_step))) {
                const double w = si(Kind::humidity_ratio, wd);
                if (is_multiple(wd, w_step) != major || w <= 0 || w >= o_.om_max) continue;
                St s;
                state(zyr_hrom, 1, w, o_.s.p, s);  // saturated at w: its dry bulb is the dew point
                const double t0 = std::max(o_.ts_min, s.ts);
                if (t0 < o_.ts_max) svg_.line(at(t0, w), at(o_.ts_max, w));
            }
            svg_.close_group();
        }
    }

    double tick_step(Kind k) const {
        if (k == Kind::temperature)
            return nice_step(disp(k, o_.ts_max) - disp(k, o_.ts_min), 16);
        return nice_step(disp(k, o_.om_max), 16);
    }

    // The chart's lowest and highest value of a property: at (ts_min, 0) and
    // at the far corner of the region.
    void property_range(Kind k, double &lo, double &hi) const {
        St a, b;
        state(zyr_tsom, o_.ts_min, 0, o_.s.p, a);
        state(zyr_tsom, o_.ts_max, om_top(o_.ts_max), o_.s.p, b);
        lo = disp(k, k == Kind::enthalpy ? a.h : a.v);
        hi = disp(k, k == Kind::enthalpy ? b.h : b.v);
    }

    // Specific-volume lines, labelled near the axis.
    void volume() {
        double lo, hi;
        property_range(Kind::volume, lo, hi);
        const double step = nice_step(hi - lo, 12);
        std::vector<std::pair<Polyline, std::string>> labelled;
        svg_.open_group(std::string("stroke=\"") + kVolumeInk + "\" stroke-width=\"0.9\" fill=\"none\"");
        for (double vd : multiples(lo, hi, step)) {
            const double v = si(Kind::volume, vd);
            for (auto &piece : tr_.trace(along(zyr_tsv, v), o_.ts_min, o_.ts_max, true)) {
                svg_.path(piece);
                labelled.push_back({piece, label(vd, decimals(step))});
            }
        }
        svg_.close_group();
        line_labels(labelled, false, pg_.bottom - 20, kVolumeInk);
    }

    // Labels on their lines where they cross x (along_x) or y.
    void line_labels(const std::vector<std::pair<Polyline, std::string>> &lines, bool along_x, double v,
                     const char *ink) {
        Svg t;
        for (auto &[l, text] : lines) {
            Pt p;
            double angle;
            if (point_at(l, v, along_x, p, angle)) label_text(t, p, text, "middle", angle);
        }
        labels_ += std::string("<g fill=\"") + ink + "\" font-size=\"10\" " + kHalo + ">\n" + t.s + "</g>\n";
    }

    // A label of the chart's own (10 px), kept clear of by the states' labels.
    void label_text(Svg &to, Pt p, std::string_view str, const char *anchor = "start", double angle = 0) {
        to.text(p, str, anchor, angle);
        taken_.push_back(text_box(p, str, anchor, angle, 10));
    }

    // Enthalpy lines from the axis to saturation (or the top), continued
    // beyond it to their scale: a curve kScale px outside the boundary with a
    // tick for every minor step and a label for every line.
    void enthalpy() {
        constexpr double kScale = 24;
        double lo, hi;
        property_range(Kind::enthalpy, lo, hi);
        const double step = nice_step(hi - lo, 14), minor = minor_step(step);
        Polyline scale;
        std::string lines, ticks, labels;
        for (double hd : multiples(lo, hi, minor)) {
            const double h = si(Kind::enthalpy, hd);
            auto pieces = tr_.trace(along(zyr_omh, h), 0, o_.om_max, true);
            if (pieces.empty()) continue;
            const bool major = is_multiple(hd, step);
            if (major)
                for (auto &piece : pieces) lines += "<path d=\"" + path_data(piece) + "\"/>\n";
            // The scale starts where the line meets saturation or the top edge.
            const Polyline &l = pieces.back();
            const Pt end = l.back(), before = l[l.size() - 2];
            if (pg_.ts(end.x) <= o_.ts_min + 1e-6 * (o_.ts_max - o_.ts_min)) continue;
            const double len = distance(end, before);
            const Pt dir = {(end.x - before.x) / len, (end.y - before.y) / len};
            const Pt mark = {end.x + kScale * dir.x, end.y + kScale * dir.y};
            scale.push_back(mark);
            // A line runs on across the scale; a minor step is a tick on it.
            const Pt from = major ? end : Pt{mark.x - 2 * dir.x, mark.y - 2 * dir.y};
            const double beyond = major ? 4 : 2;
            ticks += "<path d=\"" + path_data({from, {mark.x + beyond * dir.x, mark.y + beyond * dir.y}}) + "\"/>\n";
            if (major) {
                Svg t;
                label_text(t, {mark.x + 7 * dir.x, mark.y + 7 * dir.y + 3.5}, label(hd, decimals(step)), "end");
                labels += t.s;
            }
        }
        const std::string ink = std::string("stroke=\"") + kEnthalpyInk + "\" fill=\"none\"";
        svg_.s += "<g " + ink + " stroke-width=\"0.9\">\n" + lines + "</g>\n";
        svg_.s += "<g " + ink + " stroke-width=\"0.6\">\n" + ticks + "</g>\n";
        svg_.path(scale, ink + " stroke-width=\"0.8\"");
        svg_.s += std::string("<g fill=\"") + kEnthalpyInk + "\" font-size=\"10\">\n" + labels + "</g>\n";
        if (scale.size() >= 2) {
            // The scale's name beside its middle.
            const Pt m = scale[scale.size() / 2], n = scale[scale.size() / 2 + (scale.size() > 2)];
            const double angle = reading_angle(m, n);
            svg_.s += std::string("<g fill=\"") + kEnthalpyInk + "\" font-size=\"11\" font-style=\"italic\">\n";
            const double a = angle * kPi / 180;
            svg_.text({m.x + 44 * std::sin(a), m.y - 44 * std::cos(a)},
                      "Enthalpy, " + unit(Kind::enthalpy) + " dry air", "middle", angle);
            svg_.close_group();
        }
    }

    // Wet-bulb lines from saturation down to the axis, labelled at
    // saturation, where the wet bulb equals the dry bulb and the dew point.
    void wet_bulb() {
        const double step = nice_step(disp(Kind::temperature, o_.ts_max) - disp(Kind::temperature, o_.ts_min), 24);
        std::string labels;
        svg_.open_group(std::string("stroke=\"") + kWetBulbInk + "\" stroke-width=\"0.9\" fill=\"none\"");
        for (double td : multiples(disp(Kind::temperature, o_.ts_min), disp(Kind::temperature, o_.ts_max), step)) {
            const double th = si(Kind::temperature, td);
            auto pieces = tr_.trace(along(zyr_tsth, th), th, o_.ts_max, true);
            for (auto &piece : pieces) svg_.path(piece);
            if (pieces.empty() || distance(pieces[0][0], at(th, tr_.om_sat(th))) > 0.01) continue;
            Svg t;
            label_text(t, {pieces[0][0].x - 4, pieces[0][0].y - 3}, label(td, decimals(step)), "end");
            labels += t.s;
        }
        svg_.close_group();
        labels_ += std::string("<g fill=\"") + kWetBulbInk + "\" font-size=\"10\" " + kHalo + ">\n" + labels + "</g>\n";
    }

    void relative_humidity() {
        std::vector<std::pair<Polyline, std::string>> labelled;
        svg_.open_group(std::string("stroke=\"") + kRhInk + "\" stroke-width=\"1\" fill=\"none\"");
        for (int pc = 10; pc <= 90; pc += 10) {
            for (auto &piece : tr_.trace(along(zyr_tshr, pc / 100.0), o_.ts_min, o_.ts_max, false, {0.0})) {
                svg_.path(piece);
                labelled.push_back({piece, std::to_string(pc) + " %"});
            }
        }
        svg_.close_group();
        // Labels in one column, or before the top for the curves that leave there.
        Svg t;
        const double column = pg_.left + 0.86 * (pg_.right - pg_.left);
        for (auto &[l, text] : labelled) {
            Pt p;
            double angle;
            const bool to_top = l.back().y < pg_.top + 0.5;
            if (to_top ? point_at(l, pg_.top + 40, false, p, angle) : point_at(l, column, true, p, angle))
                label_text(t, {p.x, p.y - 3}, text, "middle", angle);
        }
        labels_ += std::string("<g fill=\"") + kRhInk + "\" font-size=\"10\" " + kHalo + ">\n" + t.s + "</g>\n";
    }

    void saturation() {
        svg_.open_group(std::string("stroke=\"") + kSaturationInk + "\" stroke-width=\"2.2\" fill=\"none\"");
        for (auto &piece : tr_.trace(along(zyr_tshr, 1), o_.ts_min, o_.ts_max, false, {0.0})) {
            svg_.path(piece);
            for (size_t i = 1; i < piece.size(); i++) curves_.push_back({piece[i - 1], piece[i]});
        }
        svg_.close_group();
    }

    // The frame (axis, right edge, the top from saturation on, the left edge
    // below saturation), ticks, their labels and the axis names.
    void axes() {
        const double t_step = tick_step(Kind::temperature), w_step = tick_step(Kind::humidity_ratio);
        svg_.open_group(std::string("stroke=\"") + kInk + "\" stroke-width=\"1\" fill=\"none\"");
        svg_.line(at(o_.ts_min, 0), at(o_.ts_max, 0));
        svg_.line(at(o_.ts_max, 0), at(o_.ts_max, om_top(o_.ts_max)));
        svg_.line(at(o_.ts_min, 0), at(o_.ts_min, om_top(o_.ts_min)));
        if (tr_.om_sat(o_.ts_max) > o_.om_max) {
            St s;
            state(zyr_hrom, 1, o_.om_max, o_.s.p, s);
            svg_.line(at(std::max(o_.ts_min, s.ts), o_.om_max), at(o_.ts_max, o_.om_max));
        }
        Svg t;
        for (double td : multiples(disp(Kind::temperature, o_.ts_min), disp(Kind::temperature, o_.ts_max),
                                   minor_step(t_step))) {
            const bool major = is_multiple(td, t_step);
            const Pt p = at(si(Kind::temperature, td), 0);
            svg_.line(p, {p.x, p.y + (major ? 6 : 3)});
            if (major) t.text({p.x, p.y + 18}, label(td, decimals(t_step)), "middle");
        }
        for (double wd : multiples(0, disp(Kind::humidity_ratio, o_.om_max), minor_step(w_step))) {
            const bool major = is_multiple(wd, w_step);
            const Pt p = at(o_.ts_max, si(Kind::humidity_ratio, wd));
            svg_.line(p, {p.x + (major ? 6 : 3), p.y});
            if (major) t.text({p.x + 9, p.y + 4}, label(wd, decimals(w_step)));
        }
        svg_.close_group();
        svg_.s += std::string("<g fill=\"") + kInk + "\">\n" + t.s;
        svg_.text({(pg_.left + pg_.right) / 2, pg_.bottom + 40}, "Dry-bulb temperature, " + unit(Kind::temperature),
                  "middle");
        svg_.text({double(o_.width) - 14, (pg_.top + pg_.bottom) / 2},
                  "Humidity ratio, " + unit(Kind::humidity_ratio) + " dry air", "middle", 90);
        svg_.s += "<text x=\"" + num(pg_.left) + "\" y=\"26\" font-size=\"16\" font-weight=\"bold\">" +
                  xml_escape(title()) + "</text>\n";
        svg_.close_group();
    }

    void legend() {
        struct Entry {
            unsigned family;
            const char *ink;
            double width;
            std::string text;
        };
        const Entry entries[] = {
            {0, kSaturationInk, 2.2, "saturation (100 %), wet bulb = dew point = dry bulb"},
            {kRelativeHumidity, kRhInk, 1, "relative humidity, %"},
            {kWetBulb, kWetBulbInk, 0.9, "wet-bulb temperature, " + unit(Kind::temperature)},
            {kEnthalpy, kEnthalpyInk, 0.9, "specific enthalpy, " + unit(Kind::enthalpy) + " dry air"},
            {kVolume, kVolumeInk, 0.9, "specific volume, " + unit(Kind::volume) + " dry air"},
        };
        double y = pg_.top + 16, width = 0;
        const double x = pg_.left + 14;
        std::string rows;
        for (const auto &e : entries) {
            if (e.family && !(o_.families & e.family)) continue;
            rows += "<path d=\"" + path_data({{x, y - 4}, {x + 22, y - 4}}) + "\" stroke=\"" + e.ink +
                    "\" stroke-width=\"" + num(e.width, 1) + "\"/>\n";
            Svg t;
            t.text({x + 28, y}, e.text);
            rows += t.s;
            width = std::max(width, 34 + 6.0 * utf8_length(e.text));
            y += 15;
        }
        // On a white ground, for ranges where curves pass behind it.
        svg_.s += "<rect x=\"" + num(x - 6) + "\" y=\"" + num(pg_.top + 4) + "\" width=\"" + num(width) +
                  "\" height=\"" + num(y - pg_.top - 8) + "\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
        taken_.push_back({x - 6, pg_.top + 4, x - 6 + width, y - 4});
        svg_.s += "<g fill=\"" + std::string(kInk) + "\" font-size=\"10\">\n" + rows + "</g>\n";
        Svg t;
        t.text({pg_.left, 44}, "zyr-ah chart: every curve computed by the zyr_ah library; saturation over ice "
                               "at and below 0 \u00b0C (32 \u00b0F)");
        svg_.s += "<g fill=\"#555555\" font-size=\"10\">\n" + t.s + "</g>\n";
    }

    // The states of --points on the chart, their labels, and the processes
    // that link them.  A process to or from a state off the chart is left
    // out with the state: cut at the frame, it would look like one that ends
    // at the edge of the range.
    void points(const std::vector<State> &states, std::string &out) const {
        if (states.empty()) return;
        std::string links;
        std::vector<std::pair<Pt, Pt>> segments;  // what a label should keep clear of
        for (size_t i = 1; i < states.size(); i++) {
            const State &a = states[i - 1], &b = states[i];
            if (b.link == Link::none || !on_chart(o_, a) || !on_chart(o_, b)) continue;
            Pt p = at(a.x[TS], a.x[OM]), q = at(b.x[TS], b.x[OM]);
            const double len = distance(p, q);
            if (!(len > 8)) continue;  // also NaN
            segments.push_back({p, q});
            if (b.link == Link::arrow) {
                // End the arrow's tip at the rim of the state's mark.
                q = {q.x - (q.x - p.x) * 5 / len, q.y - (q.y - p.y) * 5 / len};
            }
            links += "<path d=\"" + path_data({p, q}) + "\"" +
                     (b.link == Link::arrow ? " marker-end=\"url(#arrow)\"" : "") + "/>\n";
        }
        out += std::string("<g stroke=\"") + kStateInk +
               "\" stroke-width=\"1.8\" fill=\"none\" clip-path=\"url(#plot-area)\">\n" + links + "</g>\n";
        std::vector<Pt> marked;
        for (const State &s : states)
            if (on_chart(o_, s)) marked.push_back(at(s.x[TS], s.x[OM]));
        // A label's box reaches 9 px above its baseline and 3 px below: the
        // places leave 3 px between it and the mark's middle above and below,
        // 5 px beside, and kClear px from anything else (its halo takes 1.5).
        constexpr double kLabelSize = 12, kBoldEm = 0.66, kClear = 3;
        struct Place {
            double dx, dy;  // of the text's anchor from the mark
            const char *anchor;
        };
        // Beside the mark, then farther out by more than a line's height.
        static constexpr Place kPlaces[] = {
            {7, -6, "start"},   {7, 12, "start"},   {-7, -6, "end"},   {-7, 12, "end"},
            {9, 4, "start"},    {-9, 4, "end"},     {0, -9, "middle"}, {0, 15, "middle"},
            {13, -21, "start"}, {13, 27, "start"},  {-13, -21, "end"}, {-13, 27, "end"},
            {24, 4, "start"},   {-24, 4, "end"},    {0, -24, "middle"}, {0, 30, "middle"}};
        std::vector<Box> placed;
        std::string marks, labels;
        for (const State &s : states) {
            if (!on_chart(o_, s)) continue;
            const Pt p = at(s.x[TS], s.x[OM]);
            marks += "<circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"4\"/>\n";
            if (s.label.empty()) continue;
            // Of the places around the mark, the first (right and above
            // first) whose label keeps clear of the other marks, the
            // processes, the saturation curve, the chart's own labels and the
            // states' labels before it; failing that, the clearest.
            const Place *best = &kPlaces[0];
            Box best_box{};
            double best_clear = -1;
            for (const Place &pl : kPlaces) {
                const Box b = text_box({p.x + pl.dx, p.y + pl.dy}, s.label, pl.anchor, 0, kLabelSize, kBoldEm);
                double clear = 1e9;
                if (b.x0 < pg_.left || b.x1 > pg_.right || b.y0 < pg_.top || b.y1 > pg_.bottom) clear = 0;
                for (Pt m : marked)
                    if (distance(m, p) > 0.5)
                        clear = std::min(clear, b.distance(Box{m.x - 4, m.y - 4, m.x + 4, m.y + 4}));
                for (const auto *lines : {&std::as_const(segments), &curves_})
                    for (auto &[a, c] : *lines) clear = std::min(clear, b.distance(a, c));
                for (const auto *boxes : {&taken_, &std::as_const(placed)})
                    for (const Box &t : *boxes) clear = std::min(clear, b.distance(t));
                if (clear > best_clear) best = &pl, best_box = b, best_clear = clear;
                if (clear >= kClear) break;
            }
            placed.push_back(best_box);
            Svg t;
            t.text({p.x + best->dx, p.y + best->dy}, s.label, best->anchor);
            labels += t.s;
        }
        out += std::string("<g fill=\"") + kStateInk + "\" stroke=\"#ffffff\" stroke-width=\"1\">\n" + marks +
               "</g>\n";
        out += std::string("<g fill=\"") + kStateInk + "\" font-size=\"12\" font-weight=\"bold\" " + kHalo +
               ">\n" + labels + "</g>\n";
    }

    const Options &o_;
    const zyr_units::Units &u_;
    Page pg_;
    Tracer tr_;
    Svg svg_;
    std::string labels_;                       // the lines' labels, drawn after every line
    std::vector<Box> taken_;                   // where the chart's own labels and legend lie
    std::vector<std::pair<Pt, Pt>> curves_;    // the saturation curve, in pieces
};

}  // namespace

std::string no_chart(const Options &o) {
    using zyr_tool::describe;
    using zyr_tool::value_text;
    const zyr_units::Units &u = o.s.units;
    // The dry bulb within the library's range of temperatures, the top from
    // below saturation at -100 °C (8.6e-9 kg/kg at sea level) to 1 kg/kg, and
    // pressures from a near vacuum (water boils below -20 °C at 100 Pa) to
    // compressed air at 10 MPa.  Beyond them the chart has nothing to show,
    // and far beyond them its labels would have more digits than a label holds.
    constexpr double kTsMin = -100, kTsMax = 200, kSpanMin = 1;  // °C, K
    constexpr double kOmMaxLow = 1e-9, kOmMaxHigh = 1;           // kg/kg
    constexpr double kPMin = 100, kPMax = 1e7;                   // Pa
    if (!(o.ts_min >= kTsMin && o.ts_max <= kTsMax && o.ts_max - o.ts_min >= kSpanMin))
        return "the dry-bulb range " + value_text(Kind::temperature, o.ts_min, u) + " to " +
               value_text(Kind::temperature, o.ts_max, u) + " must lie within " +
               value_text(Kind::temperature, kTsMin, u) + " to " + value_text(Kind::temperature, kTsMax, u) +
               " and span at least 1 K";
    if (!(o.om_max >= kOmMaxLow && o.om_max <= kOmMaxHigh))
        return "the humidity ratio at the top, " + describe("om", Kind::humidity_ratio, o.om_max, u) +
               ", must be from " + value_text(Kind::humidity_ratio, kOmMaxLow, u) + " to " +
               value_text(Kind::humidity_ratio, kOmMaxHigh, u);
    if (!(o.s.p > 0)) return "no chart at " + describe("p", Kind::pressure, o.s.p, u) + ": the pressure must be above 0";
    if (!(o.s.p >= kPMin && o.s.p <= kPMax))
        return "no chart at " + describe("p", Kind::pressure, o.s.p, u) + ": the chart takes pressures from " +
               value_text(Kind::pressure, kPMin, u) + " to " + value_text(Kind::pressure, kPMax, u);
    return "";
}

bool on_chart(const Options &o, const State &s) {
    const double ts = s.x[TS], om = s.x[OM];
    return ts >= o.ts_min && ts <= o.ts_max && om >= 0 && om <= o.om_max;
}

std::string off_chart(const State &s, bool linked_from, bool linked_to, const zyr_units::Units &u) {
    using zyr_tool::describe;
    std::string m = "the state " + (s.label.empty() ? "" : zyr_tool::quote(s.label) + " ") + "(" +
                    describe("ts", Kind::temperature, s.x[TS], u) + ", " +
                    describe("om", Kind::humidity_ratio, s.x[OM], u) + ") lies outside the chart; not drawn";
    if (linked_from && linked_to) return m + ", nor the processes to and from it";
    if (linked_from) return m + ", nor the process to it";
    if (linked_to) return m + ", nor the process from it";
    return m;
}

struct Drawing::Lines {
    Options o;
    Chart chart;
    explicit Lines(const Options &options) : o(options), chart(o) { chart.draw_lines(); }
};

Drawing::Drawing(const Options &o) : lines_(std::make_unique<Lines>(o)) {}
Drawing::~Drawing() = default;

std::string Drawing::svg(const std::vector<State> &states) const { return lines_->chart.with(states); }

std::string svg(const Options &o, const std::vector<State> &states) { return Drawing(o).svg(states); }

}  // namespace zyr_chart
