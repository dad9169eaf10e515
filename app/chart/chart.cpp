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

class Chart {
public:
    // Margins: the axis labels and names below and right, the title and
    // the enthalpy scale above, the scale's low end at the left.
    explicit Chart(const Options &o)
        : o_(o), u_(o.units),
          pg_{58, double(o.width - 88), 80, double(o.height - 56), o.ts_min, o.ts_max, o.om_max},
          tr_(o.p, pg_) {}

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
    double disp(Kind k, double si) const { return units::from_si(k, si, u_); }
    double si(Kind k, double d) const { return units::to_si(k, d, u_); }
    std::string unit(Kind k) const { return units::unit_name(k, u_); }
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
            Pt p = at(a.x[ZYR_TS], a.x[ZYR_OM]), q = at(b.x[ZYR_TS], b.x[ZYR_OM]);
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
            if (on_chart(o_, s)) marked.push_back(at(s.x[ZYR_TS], s.x[ZYR_OM]));
        std::vector<Box> placed;
        std::string marks, labels;
        for (const State &s : states) {
            if (!on_chart(o_, s)) continue;
            const Pt p = at(s.x[ZYR_TS], s.x[ZYR_OM]);
            marks += "<circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"4\"/>\n";
            if (s.label.empty()) continue;
            const Placement place = place_label(
                p, s.label, Box{pg_.left, pg_.top, pg_.right, pg_.bottom},
                Obstacles{marked, {&std::as_const(segments), &curves_}, {&taken_, &std::as_const(placed)}});
            placed.push_back(place.box);
            Svg t;
            t.text({p.x + place.dx, p.y + place.dy}, s.label, place.anchor);
            labels += t.s;
        }
        out += std::string("<g fill=\"") + kStateInk + "\" stroke=\"#ffffff\" stroke-width=\"1\">\n" + marks +
               "</g>\n";
        out += std::string("<g fill=\"") + kStateInk + "\" font-size=\"12\" font-weight=\"bold\" " + kHalo +
               ">\n" + labels + "</g>\n";
    }

    const Options &o_;
    const units::Units &u_;
    Page pg_;
    Tracer tr_;
    Svg svg_;
    std::string labels_;                       // the lines' labels, drawn after every line
    std::vector<Box> taken_;                   // where the chart's own labels and legend lie
    std::vector<std::pair<Pt, Pt>> curves_;    // the saturation curve, in pieces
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

std::string Drawing::svg(const std::vector<State> &states) const { return lines_->chart.with(states); }

std::string svg(const Options &o, const std::vector<State> &states) { return Drawing(o).svg(states); }

}  // namespace zyr::chart
