// A chart drawn once and marked again and again (the calculator page's way)
// is the chart drawn whole with the same states: marking leaves nothing
// behind for the next marks.  A number the drawing cannot write stops it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chart/chart.h"
#include "app/numbers.h"

namespace {

using zyr::chart::Drawing;
using zyr::chart::Link;
using zyr::chart::Options;
using zyr::chart::State;

State at(const char *label, double ts, double hr, Link link = Link::none) {
    State s{label, {}, link, 0};
    zyr_tshr(ts, hr, 101325, &s.x[0], &s.x[1], &s.x[2], &s.x[3], &s.x[4], &s.x[5], &s.x[6]);
    return s;
}

TEST(Drawing, MarkingAgainIsDrawingWhole) {
    Options si, ip;
    ip.units.system = zyr::units::System::ip;
    ip.default_range();
    const std::vector<std::vector<State>> marks = {
        {},
        {at("Room", 24, 0.5)},
        {at("Outdoor", 33, 0.45), at("Mixed", 26, 0.48, Link::line), at("Coil", 12, 0.95, Link::arrow)},
        {at("", 20, 0.5), at("Off the chart", 55, 0.1, Link::line), at("1", 24, 0.5)},
    };
    for (const Options *o : {&si, &ip}) {
        const Drawing drawing(*o);
        for (int round = 0; round < 2; round++)
            for (size_t i = 0; i < marks.size(); i++)
                EXPECT_EQ(drawing.svg(marks[i]), zyr::chart::svg(*o, marks[i])) << "marks " << i << ", round " << round;
    }
}

// Past the ranges no_chart lets through, the page's numbers would need more
// characters than a number is given: the drawing stops rather than writing
// part of one (1e300 Pa once put NUL bytes into the title, and an om_max of
// 1e-300 stack memory into a label).
TEST(Drawing, ANumberItCannotWriteStopsIt) {
    const struct {
        double p, om_max;
    } cases[] = {{1e300, 0.03}, {1e70, 0.03}, {101325, 1e-300}, {101325, 1e-70}};
    for (const auto &c : cases) {
        Options o;
        o.p = c.p, o.om_max = c.om_max;
        EXPECT_NE(zyr::chart::no_chart(o), "") << c.p << " " << c.om_max;
        EXPECT_THROW(Drawing{o}, zyr::app::NumberTextError) << c.p << " " << c.om_max;
    }
}

}  // namespace
