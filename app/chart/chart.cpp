// The psychrometric chart: dry bulb across, humidity ratio up at the right,
// the saturation curve as the upper left boundary; every curve traced
// through the library (trace.h), labelled (labels.h), written as SVG
// (svg.h).
#include "app/chart/chart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/chart/labels.h"
#include "app/chart/svg.h"
#include "app/chart/trace.h"
#include "app/text.h"
#include "app/wording.h"

namespace zyr::chart {

namespace {

using units::Kind;

// Family colours: far enough apart for the eye, and for the tests that find
// each family's curve by its colour; every ink that labels are written in
// has a contrast of at least 4.5:1 on white (WCAG's bar for small text).
// In greyscale the families differ by weight as well: the wet-bulb lines
// are the thinnest, the enthalpy lines, nearly parallel to them, heavier.
constexpr const char *kInk = "#222222";
constexpr const char *kGridMajor = "#b8b8b8";
constexpr const char *kGridMinor = "#e4e4e4";
constexpr const char *kSaturationInk = "#08306b";  // 12.8:1
constexpr const char *kRhInk = "#008000";          // 5.1:1
constexpr const char *kWetBulbInk = "#b35806";     // 4.9:1
constexpr const char *kEnthalpyInk = "#7b3294";    // 7.7:1
constexpr const char *kVolumeInk = "#8c6d31";      // 4.8:1
constexpr const char *kStateInk = "#d7191c";       // 5.2:1
constexpr const char *kZoneInk = "#2166ac";        // 5.6:1
constexpr const char *kWetBulbWidth = "0.6", *kEnthalpyWidth = "1.3";

// The page's layout is 1000 by 700 px; a larger page is that layout scaled
// up (text, lines and marks alike), so that a poster is the screen's chart
// and not a screen's text on a poster.
double layout_scale(const Options &o) { return std::max(1.0, std::min(o.width / 1000.0, o.height / 700.0)); }

class Chart {
public:
    // Margins: the axis labels and names below and right, the title and
    // the enthalpy scale above, the scale's low end at the left.
    explicit Chart(const Options &o)
        : o_(o), u_(o.units), scale_(layout_scale(o)), w_(o.width / scale_), h_(o.height / scale_),
          pg_{58, w_ - 88, 80, h_ - 56, o.ts_min, o.ts_max, o.om_max},
          tr_(o.p, pg_, 0.2 / scale_) {}

    // Everything but the states: the curves, their labels, the axes and the legend.
    void draw_lines() {
        head();
        for (const Zone &z : o_.zones) zone(z);
        if (o_.families & kGrid) grid();
        if (o_.families & kVolume) volume();
        if (o_.families & kEnthalpy) enthalpy();
        if (o_.families & kWetBulb) wet_bulb();
        if (o_.families & kRelativeHumidity) relative_humidity();
        saturation();
        svg_.s += labels_;  // over every line
        axes();
        legend();
        if (o_.families & kProtractor) protractor();
    }

    // The document: the lines, the states over them.
    std::string with(const std::vector<State> &states, size_t *unlabelled) const {
        std::string s = svg_.s;
        const size_t left_out = points(states, s);
        if (unlabelled) *unlabelled = left_out;
        return s += "</svg>\n";
    }

private:
    // Values in the chart's units: the unit system's, with the humidity
    // ratio in g/kg where asked (an exact power of ten on the axis only).
    bool grams(Kind k) const { return k == Kind::humidity_ratio && o_.grams && u_.system == units::System::si; }
    double disp(Kind k, double si) const { return grams(k) ? si * 1000 : units::from_si(k, si, u_); }
    double si(Kind k, double d) const { return grams(k) ? d / 1000 : units::to_si(k, d, u_); }
    std::string unit(Kind k) const { return grams(k) ? "g/kg" : units::unit_name(k, u_); }
    Pt at(double ts, double om) const { return {pg_.x(ts), pg_.y(om)}; }

    // A family's curve: the states of calculator f with its second input
    // fixed and its first the parameter; the pairs that have no state (tsv
    // with no positive humidity ratio) are no points of it.
    Curve along(zyr::Calc f, double fixed) const {
        return [this, f, fixed](double s, double &ts, double &om) {
            St st;
            if (!state(f, s, fixed, o_.p, st)) return false;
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
             "\" viewBox=\"0 0 " + num(w_) + " " + num(h_) +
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
        if (u_.system == units::System::si) return num(o_.p / 1000, 3) + " kPa";
        return num(disp(Kind::pressure, o_.p), 3) + " " + unit(Kind::pressure);
    }

    std::string title() const {
        std::string t = "Psychrometric chart at ";
        if (o_.at_altitude)
            t += label(disp(Kind::length, o_.altitude), 0) + " " + unit(Kind::length) + " altitude, ";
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
                state(zyr_hrom, 1, w, o_.p, s);  // saturated at w: its dry bulb is the dew point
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
        state(zyr_tsom, o_.ts_min, 0, o_.p, a);
        state(zyr_tsom, o_.ts_max, om_top(o_.ts_max), o_.p, b);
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
        svg_.s += "<g " + ink + " stroke-width=\"" + kEnthalpyWidth + "\">\n" + lines + "</g>\n";
        svg_.s += "<g " + ink + " stroke-width=\"0.6\">\n" + ticks + "</g>\n";
        svg_.path(scale, ink + " stroke-width=\"0.8\"");
        svg_.s += std::string("<g fill=\"") + kEnthalpyInk + "\" font-size=\"10\">\n" + labels + "</g>\n";
        if (scale.size() >= 2) {
            // The scale's name beside its middle.
            const Pt m = scale[scale.size() / 2], n = scale[scale.size() / 2 + (scale.size() > 2)];
            const double angle = reading_angle(m, n);
            svg_.s += std::string("<g fill=\"") + kEnthalpyInk + "\" font-size=\"11\" font-style=\"italic\">\n";
            const double a = angle * kPi / 180;
            const Pt at{m.x + 44 * std::sin(a), m.y - 44 * std::cos(a)};
            const std::string name = "Enthalpy, " + unit(Kind::enthalpy) + " dry air";
            svg_.text(at, name, "middle", angle);
            taken_.push_back(text_box(at, name, "middle", angle, 11));
            svg_.close_group();
        }
    }

    // Wet-bulb lines from saturation down to the axis, labelled at
    // saturation, where the wet bulb equals the dry bulb and the dew point.
    void wet_bulb() {
        const double step = nice_step(disp(Kind::temperature, o_.ts_max) - disp(Kind::temperature, o_.ts_min), 24);
        std::string labels;
        svg_.open_group(std::string("stroke=\"") + kWetBulbInk + "\" stroke-width=\"" + kWetBulbWidth + "\" fill=\"none\"");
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
            if (!(to_top ? point_at(l, pg_.top + 40, false, p, angle) : point_at(l, column, true, p, angle)))
                continue;
            // Where the curves crowd together (a narrow range of
            // humidity), a label that would cover another is left out.
            const Box b = text_box({p.x, p.y - 3}, text, "middle", angle, 10);
            if (std::any_of(taken_.begin(), taken_.end(), [&](const Box &o) { return b.distance(o) < 1; })) continue;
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
            state(zyr_hrom, 1, o_.om_max, o_.p, s);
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
        svg_.text({w_ - 14, (pg_.top + pg_.bottom) / 2},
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
            {kWetBulb, kWetBulbInk, std::stod(kWetBulbWidth), "wet-bulb temperature, " + unit(Kind::temperature)},
            {kEnthalpy, kEnthalpyInk, std::stod(kEnthalpyWidth),
             "specific enthalpy, " + unit(Kind::enthalpy) + " dry air"},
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
        legend_bottom_ = y - 4;
        svg_.s += "<g fill=\"" + std::string(kInk) + "\" font-size=\"10\">\n" + rows + "</g>\n";
        Svg t;
        t.text({pg_.left, 44}, "zyr-ah chart: every curve computed by the zyr_ah library; saturation over ice "
                               "at and below 0 \u00b0C (32 \u00b0F)");
        svg_.s += "<g fill=\"#555555\" font-size=\"10\">\n" + t.s + "</g>\n";
    }

    // A zone the user gives: the dry-bulb lines at its ends and the
    // relative-humidity curves at its bounds, shaded, its name inside.
    void zone(const Zone &z) {
        Polyline outline;
        auto lower = tr_.trace(along(zyr_tshr, z.hr_lo), z.ts_lo, z.ts_hi, false, {0.0});
        auto upper = tr_.trace(along(zyr_tshr, z.hr_hi), z.ts_lo, z.ts_hi, false, {0.0});
        // Only a zone wholly inside the chart: cut at the frame it would
        // show a bound that is not the zone's.
        if (lower.size() != 1 || upper.size() != 1) return;
        outline = lower[0];
        outline.insert(outline.end(), upper[0].rbegin(), upper[0].rend());
        if (outline.size() < 3) return;
        outline.push_back(outline[0]);
        svg_.path(outline, std::string("fill=\"") + kZoneInk + "\" fill-opacity=\"0.10\" stroke=\"" + kZoneInk +
                               "\" stroke-width=\"1.2\" stroke-dasharray=\"6 3\"");
        if (z.name.empty()) return;
        // The name at the zone's top edge, inside it.
        Pt top = upper[0][upper[0].size() / 2];
        Svg t;
        label_text(t, {top.x, top.y + 13}, z.name, "middle");
        labels_ += std::string("<g fill=\"") + kZoneInk + "\" font-size=\"10\" " + kHalo + ">\n" + t.s + "</g>\n";
    }

    // The protractor of the field's printed charts: a half circle whose rays
    // are the directions of processes on this chart, labelled inside by the
    // sensible heat ratio (sensible over total enthalpy change) and outside
    // by the ratio of enthalpy to humidity-ratio change.  A process with
    // either ratio runs parallel to its ray.  The directions are those at
    // 24 °C and 50 % (the reference state of the field's charts): the
    // library's enthalpy rises by a kJ/kg per ∂h/∂ts K of dry bulb and per
    // ∂h/∂om kg/kg of humidity ratio, both nearly constant over the chart.
    void protractor() {
        constexpr double kR = 58;
        if (pg_.right - pg_.left < 500 || pg_.bottom - pg_.top < 360) return;  // no room on a small page
        St ref;
        if (!state(zyr_tshr, 24, 0.5, o_.p, ref)) return;
        const double dt = 0.01, dw = 1e-5;
        const double a = (zyr_enthalp(ref.ts + dt, ref.om) - zyr_enthalp(ref.ts - dt, ref.om)) / (2 * dt);
        const double b = (zyr_enthalp(ref.ts, ref.om + dw) - zyr_enthalp(ref.ts, ref.om - dw)) / (2 * dw);
        // Page px per K and per kg/kg (y down).
        const double sx = (pg_.right - pg_.left) / (o_.ts_max - o_.ts_min), sy = (pg_.bottom - pg_.top) / o_.om_max;
        // The unit direction on the page of a process with sensible heat
        // ratio shr and a total change of 1 kJ/kg; shr = ±inf: along the
        // enthalpy lines.
        const auto ray = [&](double shr) {
            const Pt d = std::isinf(shr) ? Pt{std::copysign(sx / a, shr), std::copysign(sy / b, shr)}
                                         : Pt{shr / a * sx, -(1 - shr) / b * sy};
            const double n = std::hypot(d.x, d.y);
            return Pt{d.x / n, d.y / n};
        };
        const Pt c{pg_.left + 44 + kR, legend_bottom_ + 34 + kR};
        const auto on = [&](Pt d, double r) { return Pt{c.x + r * d.x, c.y + r * d.y}; };
        // The arc from -inf (up left) through 0 (up) and 1 (right) to +inf
        // (down right): as the ratio grows the ray turns clockwise on the
        // page, its angle (y down) growing by pi.
        const Pt from = ray(-INFINITY);
        const double a0 = std::atan2(from.y, from.x);
        Polyline arc;
        for (int i = 0; i <= 48; i++) {
            const double t = a0 + kPi * i / 48;
            arc.push_back({c.x + kR * std::cos(t), c.y + kR * std::sin(t)});
        }
        // A tick for each ratio, its label where it covers no label before it.
        std::string lines;
        Svg inner, outer;
        std::vector<Box> written;
        const auto tick_label = [&](Svg &to, Pt at, const std::string &text, const char *anchor) {
            const Box b = text_box(at, text, anchor, 0, 9);
            for (const Box &o : written)
                if (b.distance(o) < 1) return;
            written.push_back(b);
            to.text(at, text, anchor);
        };
        static constexpr double kShr[] = {1, 0.6, 0.4, 0.2, 0, -0.5, -2, 2, 0.8, 0.5, 0.3};
        for (double shr : kShr) {
            const Pt d = ray(shr), t = on(d, kR - 13);
            lines += "<path d=\"" + path_data({on(d, kR - 6), on(d, kR)}) + "\"/>\n";
            tick_label(inner, {t.x, t.y + 3}, label(shr, 1), "middle");
        }
        const double per = u_.system == units::System::si ? 1 : 1 / units::kKjPerKgPerBtuPerLb;  // kJ/kg or Btu/lb
        const double steps_si[] = {-5000, -2000, 1000, 2000, 2500, 3000, 5000, 10000};
        const double steps_ip[] = {-2000, -1000, 500, 1000, 1500, 2000, 5000};
        const bool si_units = u_.system == units::System::si;
        for (double q : si_units ? std::vector<double>(std::begin(steps_si), std::end(steps_si))
                                 : std::vector<double>(std::begin(steps_ip), std::end(steps_ip))) {
            // q = dh/dom in the chart's units of enthalpy per unit mass of
            // water: shr = 1 - b/q (b per kg/kg, in kJ/kg).
            const double shr = 1 - b / (q / per);
            const Pt d = ray(shr);
            lines += "<path d=\"" + path_data({on(d, kR), on(d, kR + 5)}) + "\"/>\n";
            const double ang = std::atan2(d.y, d.x) * 180 / kPi;
            const char *anchor = std::abs(ang) < 80 ? "start" : std::abs(ang) > 100 ? "end" : "middle";
            const Pt t = on(d, kR + 8);
            tick_label(outer, {t.x, t.y + 3}, label(q, 0), anchor);
        }
        // On a white disc, so that the chart's lines under it do not cross its text.
        svg_.s += "<g id=\"protractor\">\n<circle cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" r=\"" + num(kR + 34) +
                  "\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
        svg_.path(arc, std::string("stroke=\"") + kInk + "\" stroke-width=\"0.8\" fill=\"none\"");
        svg_.s += std::string("<g stroke=\"") + kInk + "\" stroke-width=\"0.8\">\n" + lines +
                  "<path d=\"" + path_data({on(ray(-INFINITY), kR), on(ray(INFINITY), kR)}) + "\"/>\n</g>\n";
        svg_.s += std::string("<g fill=\"") + kInk + "\" font-size=\"9\">\n" + inner.s + outer.s + "</g>\n";
        Svg names;
        names.text({c.x, c.y + 0.45 * kR + 22}, "sensible heat ratio (inside)", "middle");
        names.text({c.x, c.y + 0.45 * kR + 34},
                   "\u0394h/\u0394\u03c9, " + unit(Kind::enthalpy) + " of water (outside)",
                   "middle");
        svg_.s += "<g fill=\"#555555\" font-size=\"9\">\n" + names.s + "</g>\n</g>\n";
        taken_.push_back({c.x - kR - 34, c.y - kR - 14, c.x + kR + 40, c.y + 0.45 * kR + 38});
    }

    // The states of --points on the chart, their labels, and the processes
    // that link them.  A process to or from a state off the chart is left
    // out with the state: cut at the frame, it would look like one that ends
    // at the edge of the range.  Many states (hourly data) are small
    // translucent dots, so that where they crowd the ink shows how many.
    // Returns the number of labels left out for want of room.
    size_t points(const std::vector<State> &states, std::string &out) const {
        if (states.empty()) return 0;
        Obstacles obstacles(w_, h_);
        std::string links;
        for (size_t i = 1; i < states.size(); i++) {
            const State &a = states[i - 1], &b = states[i];
            if (b.link == Link::none || !on_chart(o_, a) || !on_chart(o_, b)) continue;
            Pt p = at(a.x[ZYR_TS], a.x[ZYR_OM]), q = at(b.x[ZYR_TS], b.x[ZYR_OM]);
            const double len = distance(p, q);
            if (!(len > 8)) continue;  // also NaN
            obstacles.add_line(p, q);
            if (b.link == Link::arrow) {
                // End the arrow's tip at the rim of the state's mark.
                q = {q.x - (q.x - p.x) * 5 / len, q.y - (q.y - p.y) * 5 / len};
            }
            links += "<path d=\"" + path_data({p, q}) + "\"" +
                     (b.link == Link::arrow ? " marker-end=\"url(#arrow)\"" : "") + "/>\n";
        }
        out += std::string("<g stroke=\"") + kStateInk +
               "\" stroke-width=\"1.8\" fill=\"none\" clip-path=\"url(#plot-area)\">\n" + links + "</g>\n";
        for (const auto &[a, b] : curves_) obstacles.add_line(a, b);
        for (const Box &b : taken_) obstacles.add_text(b);
        size_t shown = 0;
        for (const State &s : states) shown += on_chart(o_, s);
        const bool dots = shown >= o_.dots_from;
        const double r = dots ? 1.3 : 4;
        for (const State &s : states)
            if (on_chart(o_, s)) obstacles.add_mark(at(s.x[ZYR_TS], s.x[ZYR_OM]), r);
        std::string marks, labels;
        size_t unlabelled = 0;
        for (const State &s : states) {
            if (!on_chart(o_, s)) continue;
            const Pt p = at(s.x[ZYR_TS], s.x[ZYR_OM]);
            marks += "<circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"" + num(r, 1) + "\"/>\n";
            if (s.label.empty()) continue;
            const Placement place = place_label(p, s.label, Box{pg_.left, pg_.top, pg_.right, pg_.bottom}, obstacles);
            if (!place.placed) {
                unlabelled++;
                continue;
            }
            obstacles.add_text(place.box);
            Svg t;
            t.text({p.x + place.dx, p.y + place.dy}, s.label, place.anchor);
            labels += t.s;
        }
        // Dots: translucent, so that where hours crowd the ink shows how many.
        out += std::string("<g fill=\"") + kStateInk +
               (dots ? "\" fill-opacity=\"0.35\">\n" : "\" stroke=\"#ffffff\" stroke-width=\"1\">\n") + marks +
               "</g>\n";
        out += std::string("<g fill=\"") + kStateInk + "\" font-size=\"12\" font-weight=\"bold\" " + kHalo +
               ">\n" + labels + "</g>\n";
        return unlabelled;
    }

    const Options &o_;
    const units::Units &u_;
    double scale_, w_, h_;  // of the layout on the page; its size
    Page pg_;
    Tracer tr_;
    Svg svg_;
    std::string labels_;                       // the lines' labels, drawn after every line
    std::vector<Box> taken_;                   // where the chart's own labels and legend lie
    std::vector<std::pair<Pt, Pt>> curves_;    // the saturation curve, in pieces
    double legend_bottom_ = 0;
};

}  // namespace

std::string no_chart(const Options &o) {
    using app::describe;
    using app::value_text;
    const units::Units &u = o.units;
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
    if (!(o.p > 0)) return "no chart at " + describe("p", Kind::pressure, o.p, u) + ": the pressure must be above 0";
    if (!(o.p >= kPMin && o.p <= kPMax))
        return "no chart at " + describe("p", Kind::pressure, o.p, u) + ": the chart takes pressures from " +
               value_text(Kind::pressure, kPMin, u) + " to " + value_text(Kind::pressure, kPMax, u);
    return "";
}

bool on_chart(const Options &o, const State &s) {
    const double ts = s.x[ZYR_TS], om = s.x[ZYR_OM];
    return ts >= o.ts_min && ts <= o.ts_max && om >= 0 && om <= o.om_max;
}

std::string off_chart(const State &s, bool linked_from, bool linked_to, const units::Units &u) {
    using app::describe;
    std::string m = "the state " + (s.label.empty() ? "" : app::quote(s.label) + " ") + "(" +
                    describe("ts", Kind::temperature, s.x[ZYR_TS], u) + ", " +
                    describe("om", Kind::humidity_ratio, s.x[ZYR_OM], u) + ") lies outside the chart; not drawn";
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

std::string Drawing::svg(const std::vector<State> &states, size_t *unlabelled) const {
    return lines_->chart.with(states, unlabelled);
}

std::string svg(const Options &o, const std::vector<State> &states, size_t *unlabelled) {
    return Drawing(o).svg(states, unlabelled);
}

}  // namespace zyr::chart
