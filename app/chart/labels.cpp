/*
 * Measures and places state labels: text_box estimates the page box a string takes, the Box
 * distances give gaps to boxes, points and segments, and Obstacles files marks, lines and texts by
 * their bounds into 32 px cells. clearance looks only at cells near a candidate box, ruling out
 * any overlap with a text before measuring lines and marks. place_label tries fixed offsets in
 * order, keeps the first with 3 px clear or else the clearest, and does not add its result to the
 * Obstacles.
 */
#include "app/chart/labels.h"

#include <algorithm>
#include <cmath>

namespace zyr::chart {

// The gap on each axis is zero where the boxes overlap on it: [0,10]x[0,10] and [13,20]x[14,20]
// give dx 3, dy 4, distance 5.
double Box::distance(const Box &b) const {
    const double dx = std::max({0.0, b.x0 - x1, x0 - b.x1}), dy = std::max({0.0, b.y0 - y1, y0 - b.y1});
    return std::hypot(dx, dy);
}

double Box::distance(Pt p) const {
    return std::hypot(std::max({0.0, x0 - p.x, p.x - x1}), std::max({0.0, y0 - p.y, p.y - y1}));
}

double Box::distance(Pt a, Pt b) const {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // q is how far a lies inside each edge (left, right, top, bottom) and p the segment's motion
    // toward that edge's outside; t0 and t1 bound the part of the segment inside the box.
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
    // Apart, the nearest pair is an end of the segment against the box or a corner of the box
    // against the segment, so these six distances suffice.
    double d = std::min(distance(a), distance(b));
    for (Pt c : {Pt{x0, y0}, Pt{x1, y0}, Pt{x0, y1}, Pt{x1, y1}}) d = std::min(d, off_segment(c, a, b));
    return d;
}

size_t utf8_length(std::string_view s) {
    // Counts each byte that is not a continuation byte (10xxxxxx): "°C" is three bytes and two
    // characters.
    return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; });
}

Box text_box(Pt p, std::string_view str, const char *anchor, double angle, double size, double em) {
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

Obstacles::Obstacles(double width, double height)
    : cols_(std::max(1, int(std::ceil(width / kCell)))), rows_(std::max(1, int(std::ceil(height / kCell)))),
      texts_(size_t(cols_) * rows_), others_(size_t(cols_) * rows_) {}

void Obstacles::span(const Box &b, double limit, int &i0, int &i1, int &j0, int &j1) const {
    // Bounds off the page are clamped to its edge cells, so that nothing is lost.
    const auto col = [this](double x) { return std::clamp(int(std::floor(x / kCell)), 0, cols_ - 1); };
    const auto row = [this](double y) { return std::clamp(int(std::floor(y / kCell)), 0, rows_ - 1); };
    i0 = col(b.x0 - limit), i1 = col(b.x1 + limit), j0 = row(b.y0 - limit), j1 = row(b.y1 + limit);
}

// Every cell that the item's bounds touch holds it.
void Obstacles::insert(const Item &item) {
    const Box &b = item.box;
    if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) return;  // also NaN
    const auto at = uint32_t(items_.size());
    items_.push_back(item);
    auto &cells = item.kind == Kind::text ? texts_ : others_;
    int i0, i1, j0, j1;
    span(b, 0, i0, i1, j0, j1);
    for (int j = j0; j <= j1; j++)
        for (int i = i0; i <= i1; i++) cells[size_t(j) * cols_ + i].push_back(at);
}

void Obstacles::add_mark(Pt p, double r) { insert({Kind::mark, p, p, {p.x - r, p.y - r, p.x + r, p.y + r}}); }

void Obstacles::add_line(Pt a, Pt b) {
    insert({Kind::line, a, b, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}});
}

void Obstacles::add_text(const Box &b) { insert({Kind::text, {}, {}, b}); }

double Obstacles::clearance(const Box &b, Pt own, double limit, double floor, bool &over_text) const {
    // Only the cells within `limit` of the box: an obstacle farther away
    // cannot bring the answer below it.
    int i0, i1, j0, j1;
    span(b, limit, i0, i1, j0, j1);
    double clear = limit;
    over_text = false;
    for (int j = j0; j <= j1; j++)
        for (int i = i0; i <= i1; i++)
            for (uint32_t k : texts_[size_t(j) * cols_ + i]) {
                const double d = b.distance(items_[k].box);
                if (d <= 0) {
                    over_text = true;
                    return 0;
                }
                clear = std::min(clear, d);
            }
    for (int j = j0; j <= j1; j++)
        for (int i = i0; i <= i1; i++)
            for (uint32_t k : others_[size_t(j) * cols_ + i]) {
                const Item &it = items_[k];
                // The label's own mark, within half a pixel of own, is no obstacle.
                if (it.kind == Kind::mark && distance(it.a, own) <= 0.5) continue;
                clear = std::min(clear, it.kind == Kind::mark ? b.distance(it.box) : b.distance(it.a, it.b));
                // Once clear is down to floor, no later obstacle can make this place beat the
                // caller's best, so the search stops.
                if (clear <= floor) return clear;
            }
    return clear;
}

Placement place_label(Pt p, std::string_view label, const Box &plot, const Obstacles &o) {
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
    Placement best{0, 0, "start", {}, false};
    // Below any clearance, so the first place inside the plot and off the texts is always kept,
    // and floor stops nothing for it.
    double best_clear = -1;
    for (const Place &pl : kPlaces) {
        const Box b = text_box({p.x + pl.dx, p.y + pl.dy}, label, pl.anchor, 0, kLabelSize, kBoldEm);
        if (b.x0 < plot.x0 || b.x1 > plot.x1 || b.y0 < plot.y0 || b.y1 > plot.y1) continue;
        bool over_text;
        const double clear = o.clearance(b, p, kClear, best_clear, over_text);
        if (over_text) continue;
        if (clear > best_clear) best = {pl.dx, pl.dy, pl.anchor, b, true}, best_clear = clear;
        // clear never exceeds the limit kClear, so reaching it means nothing lies within 3 px and
        // no later place can do better.
        if (clear >= kClear) break;
    }
    return best;
}

}  // namespace zyr::chart
