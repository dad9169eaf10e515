/*
 * Turns curves, given as a parameter s mapped to dry bulb and humidity ratio, into page polylines
 * clipped to the dry-bulb range, humidity ratio from 0 to om_max and, where asked, saturation.
 * trace samples an even grid plus breaks, makes each run of inside samples one piece, bisects its
 * ends, then subdivides until chords meet the tolerance. The rest help with states, tick steps and
 * decimals, and text angles.
 */
#include "app/chart/trace.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zyr::chart {

namespace {

constexpr int kSamples = 64;          // parameter samples that find where a curve enters the region
constexpr int kMaxDepth = 14;

struct Sample {
    double s;
    bool in;  // a state inside the region
    Pt at;
};

}  // namespace

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double off_chord(Pt m, Pt a, Pt b) {
    const double len = distance(a, b);
    if (len < 1e-9) return distance(m, a);
    return std::abs((b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x)) / len;
}

double off_segment(Pt m, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double f = len2 > 0 ? std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return distance(m, {a.x + f * dx, a.y + f * dy});
}

double Tracer::om_sat(double ts) const {
    const double om = zyr_humspe(zyr_psat(ts), p_);
    // A negative humidity ratio from zyr_humspe sets no saturation limit.
    return om >= 0 ? om : INFINITY;
}

struct Tracer::Run {
    const Tracer &t;
    const Curve &c;
    bool below_saturation;

    Sample eval(double s) const {
        const Page &pg = t.pg_;
        double ts, om;
        Sample r{s, false, {0, 0}};
        if (!c(s, ts, om)) return r;
        // Slack of a billionth of each range, so a curve ending exactly on a bound still counts as
        // inside after rounding.
        const double et = 1e-9 * (pg.ts_max - pg.ts_min), eo = 1e-9 * pg.om_max;
        // Written so that NaN is outside.
        r.in = ts >= pg.ts_min - et && ts <= pg.ts_max + et && om >= -eo && om <= pg.om_max + eo &&
               (!below_saturation || om <= t.om_sat(ts) + eo);
        r.at = {pg.x(ts), pg.y(om)};
        return r;
    }

    // The last state inside between an inside and an outside sample.
    Sample edge(Sample in, Sample out) const {
        // Bisection ends after 60 halvings or when the parameters meet; the result is always an
        // inside sample.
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
                split = split || !q[k].in || off_chord(q[k].at, a.at, b.at) > t.tolerance_;
            }
            // Split only where the midpoint is inside; where it lies outside, or at depth 14, the
            // span is drawn as the single chord a-b.
            if (split && q[1].in) {
                refine(a, q[1], depth + 1, line);
                refine(q[1], b, depth + 1, line);
                return;
            }
        }
        line.push_back(b.at);
    }
};

std::vector<Polyline> Tracer::trace(const Curve &c, double s0, double s1, bool below_saturation,
                                    std::vector<double> breaks) const {
    const Run run{*this, c, below_saturation};
    std::vector<std::pair<double, bool>> grid;  // parameter, is a break
    // 65 evenly spaced parameters; breaks outside (s0, s1) are dropped.
    for (int i = 0; i <= kSamples; i++) grid.push_back({s0 + (s1 - s0) * i / kSamples, false});
    for (double b : breaks)
        if (b > s0 && b < s1) grid.push_back({b, true});
    // Breaks join the grid in parameter order, and g[k] stays paired with grid[k] by index.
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
        // A run after an outside sample starts at the bisected edge; a run at the first sample
        // starts there.
        const Sample first = i == 0 ? g[i] : run.edge(g[i], g[i - 1]);
        const Sample last = j + 1 == g.size() ? g[j] : run.edge(g[j], g[j + 1]);
        Polyline line{first.at};
        Sample a = first;
        for (size_t k = i; k <= j; k++) {
            // Breaks become vertices, so a kink there stays sharp; one at or before the last
            // vertex or at the end edge is passed over.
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

bool state(zyr::Calc f, double a, double b, double p, St &s) {
    return f(a, b, p, &s.ts, &s.th, &s.tr, &s.hr, &s.om, &s.v, &s.h) != ZYR_AH_FAIL;
}

double nice_step(double span, double n) {
    // Rounds span / n up to 1, 2 or 5 times a power of ten: span 0.03 in 6 gives raw 0.005, step
    // 0.005.
    const double raw = span / n, mag = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1, 2, 5})
        if (m * mag >= raw * (1 - 1e-9)) return m * mag;
    return 10 * mag;
}

double minor_step(double step) {
    const double m = step / std::pow(10, std::floor(std::log10(step) + 1e-9));
    // Mantissa 2 splits into halves, others into fifths: 10 gives 2, 20 gives 10.
    return step / (std::abs(m - 2) < 1e-9 ? 2 : 5);
}

int decimals(double step) { return std::max(0, int(-std::floor(std::log10(step) + 1e-9))); }

std::vector<double> multiples(double lo, double hi, double step) {
    std::vector<double> v;
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k++) v.push_back(k * step);
    return v;
}

bool is_multiple(double x, double step) { return std::abs(x / step - std::round(x / step)) < 1e-6; }

double reading_angle(Pt a, Pt b) {
    const double angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
    // Folds into [-90°, 90°] so text never reads upside down: 135° becomes -45°.
    return angle > 90 ? angle - 180 : angle < -90 ? angle + 180 : angle;
}

bool point_at(const Polyline &l, double v, bool along_x, Pt &p, double &angle) {
    for (size_t i = 1; i < l.size(); i++) {
        const double a = along_x ? l[i - 1].x : l[i - 1].y, b = along_x ? l[i].x : l[i].y;
        // The first segment crossing v is used; one lying flat at v is skipped.
        if ((a - v) * (b - v) > 0 || a == b) continue;
        const double f = (v - a) / (b - a);
        p = {l[i - 1].x + f * (l[i].x - l[i - 1].x), l[i - 1].y + f * (l[i].y - l[i - 1].y)};
        angle = reading_angle(l[i - 1], l[i]);
        return true;
    }
    return false;
}

}  // namespace zyr::chart
