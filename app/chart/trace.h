// The chart's geometry and tracing: page coordinates of property values,
// and curves traced through the library, clipped to the chart's region and
// sampled adaptively on the page.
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
#ifndef ZYR_AH_APP_CHART_TRACE_H
#define ZYR_AH_APP_CHART_TRACE_H

#include <functional>
#include <vector>

#include "air/catalog.h"

namespace zyr::chart {

constexpr double kPi = 3.14159265358979323846;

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

double distance(Pt a, Pt b);
// Distance of m from the chord a-b.
double off_chord(Pt m, Pt a, Pt b);
// Distance of m from the segment a-b.
double off_segment(Pt m, Pt a, Pt b);

// Traces the curves of one chart at the pressure p (Pa): the region's bounds and saturation.
class Tracer {
public:
    // tolerance: the largest distance of a chord from its curve, px of the
    // page's layout (0.2 px at the layout's own scale; less where the page is
    // drawn larger than its layout).
    Tracer(double p, const Page &pg, double tolerance = 0.2) : p_(p), pg_(pg), tolerance_(tolerance) {}

    // The humidity ratio of saturated air at ts: zyr_tshr's at hr = 1.  Where
    // the saturation pressure reaches the total pressure (100 °C at sea
    // level) there is no saturation: +inf.
    double om_sat(double ts) const;

    // The pieces of a curve over [s0, s1] that lie in the region, as page
    // polylines in the order of s.  below_saturation: the saturation curve
    // bounds it too.  breaks: parameters where the curve has a corner (the
    // change from ice to water at 0 °C) and must have a vertex.
    std::vector<Polyline> trace(const Curve &c, double s0, double s1, bool below_saturation,
                                std::vector<double> breaks = {}) const;

private:
    struct Run;

    double p_;
    const Page &pg_;
    double tolerance_;
};

// The seven properties of a state, SI.
struct St {
    double ts, th, tr, hr, om, v, h;
};
// The state of calculator f; false where it finds none.
bool state(zyr::Calc f, double a, double b, double p, St &s);

// Tick values: the smallest of 1, 2 and 5 times a power of ten that gives at
// most n steps over the span.
double nice_step(double span, double n);
// The subdivision of a step for minor ticks: 5 → 1, 2 → 1, 1 → 0.2.
double minor_step(double step);
// The decimals a label of a multiple of step needs.
int decimals(double step);
// The multiples of step within [lo, hi], as k·step (no accumulated error).
std::vector<double> multiples(double lo, double hi, double step);
bool is_multiple(double x, double step);

// The direction from a to b in degrees, turned so that text along it reads
// left to right.
double reading_angle(Pt a, Pt b);
// Where a polyline first reaches coordinate v along x (along_x) or y, and
// the direction of text along it there.
bool point_at(const Polyline &l, double v, bool along_x, Pt &p, double &angle);

}  // namespace zyr::chart

#endif
