// A chart drawn once and marked again and again (the calculator page's way)
// is the chart drawn whole with the same states: marking leaves nothing
// behind for the next marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart.h"
#include "state.h"

namespace {

using zyr_chart::Drawing;
using zyr_chart::Link;
using zyr_chart::Options;
using zyr_chart::State;

State at(const char *label, double ts, double hr, Link link = Link::none) {
    State s{label, {}, link, 0};
    zyr_tshr(ts, hr, 101325, &s.x[0], &s.x[1], &s.x[2], &s.x[3], &s.x[4], &s.x[5], &s.x[6]);
    return s;
}

TEST(Drawing, MarkingAgainIsDrawingWhole) {
    Options si, ip;
    ip.s.units.system = zyr_units::System::ip;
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
                EXPECT_EQ(drawing.svg(marks[i]), zyr_chart::svg(*o, marks[i])) << "marks " << i << ", round " << round;
    }
}

}  // namespace
