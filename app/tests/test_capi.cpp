// The C interface (zyr_app.h) as a host sees it: the layout of its structs,
// which a VBA Type and a JavaScript DataView mirror; states and verdicts in
// the host's units; text into buffers too small for it; numbers and names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "app/state.h"
#include "app/wording.h"
#include "app/zyr_app.h"

namespace {

TEST(CInterface, LayoutAHostCanMirror) {
    // The int32_t fields in pairs before the doubles: the same offsets under
    // VBA's 4-byte packing (32-bit Office) as under natural alignment.
    EXPECT_EQ(sizeof(zyr_app_finding), 56u);
    EXPECT_EQ(offsetof(zyr_app_finding, value), 24u);
    EXPECT_EQ(offsetof(zyr_app_verdict, finding), 16u);
    EXPECT_EQ(sizeof(zyr_app_verdict), 16u + ZYR_APP_FINDINGS * 56u);
    EXPECT_EQ(sizeof(zyr_app_options), 24u);
}

// A state in I-P through the interface is the application layer's in SI,
// converted; none where the verdict gives none, and the return status says so.
TEST(CInterface, StatesInTheHostsUnits) {
    const int32_t tshr = zyr_app_pair_find("tshr", 4);
    zyr_app_options ip{ZYR_APP_IP, ZYR_APP_IP, ZYR_APP_CHECKED, 0, 1, 0};
    double values[ZYR_APP_VALUES];
    zyr_app_verdict v;
    EXPECT_EQ(zyr_app_state(tshr, 68, 0.5, 14.696, &ip, values, &v), ZYR_AH_OK);
    EXPECT_EQ(v.kind, ZYR_APP_OK);
    zyr::app::Options si;
    si.more = true;
    zyr::app::Result r;
    const double in[2] = {20, 0.5};
    zyr::app::complete(*zyr::app::find_pair("tshr"), in, 14.696 * zyr::units::kPaPerPsi, NAN, si, r);
    for (int i = 0; i < ZYR_APP_VALUES; i++) {
        const zyr::units::Kind k = zyr::app::quantity(zyr::app::kStateColumns[i])->kind;
        EXPECT_NEAR(values[i], zyr::units::from_si(k, r.x[i], ip.units == ZYR_APP_IP ? zyr::units::from_flags(1)
                                                                                     : zyr::units::Units{}),
                    1e-12 * std::fabs(values[i]) + 1e-15)
            << i;
    }
    EXPECT_EQ(zyr_app_state(tshr, 68, 50, 14.696, &ip, values, &v), ZYR_AH_FAIL);
    EXPECT_EQ(v.kind, ZYR_APP_IMPOSSIBLE);
    EXPECT_EQ(v.finding[0].code, ZYR_APP_HR_IS_PERCENT);
    for (double x : values) EXPECT_TRUE(std::isnan(x));
    // No options: SI, checked; an altitude; a pair that is none.
    EXPECT_EQ(zyr_app_state(tshr, 20, 0.5, 101325, nullptr, values, &v), ZYR_AH_OK);
    zyr_app_options at{ZYR_APP_SI, ZYR_APP_SI, ZYR_APP_CHECKED, 1, 1, 0};
    EXPECT_EQ(zyr_app_state(tshr, 20, 0.5, 12000, &at, values, &v), ZYR_AH_OK);
    EXPECT_EQ((std::pair{v.kind, v.finding[0].code}), (std::pair{int(ZYR_APP_SUSPICIOUS), int(ZYR_APP_ALTITUDE_OUTSIDE)}));
    EXPECT_NEAR(values[7], zyr::units::standard_pressure(12000), 1e-9);
    EXPECT_EQ(zyr_app_state(15, 20, 0.5, 101325, nullptr, values, &v), ZYR_AH_FAIL);  // zyr_psat: no pair
    EXPECT_EQ(zyr_app_state(0, 20, 0.5, 101325, nullptr, values, &v), ZYR_AH_FAIL);
}

TEST(CInterface, MixtureFlowsThatAreNoFlows) {
    const int32_t tshr = zyr_app_pair_find("tshr", 4);
    double values[ZYR_APP_VALUES];
    zyr_app_verdict v;
    EXPECT_EQ(zyr_app_mix(tshr, 30, 0.5, 1, tshr, 20, 0.5, 3, 101325, nullptr, values, &v), ZYR_AH_OK);
    EXPECT_EQ(zyr_app_mix(tshr, 30, 0.5, -1, tshr, 20, 0.5, 3, 101325, nullptr, values, &v), ZYR_AH_FAIL);
    ASSERT_EQ(v.count, 1);
    EXPECT_EQ((std::tuple{v.finding[0].code, v.finding[0].other, v.finding[0].detail}),
              (std::tuple{int(ZYR_APP_FLOW_INVALID), 1, 2}));
    char text[100];
    zyr_app_word(&v, 0, ZYR_APP_SI, text, sizeof text);
    EXPECT_STREQ(text, "no mixture: the flow m1 = -1 is negative");
}

// Text into a buffer: the whole length back, at most size - 1 bytes and a
// NUL, never half a character.
TEST(CInterface, TextIntoBuffersOfAnySize) {
    double values[ZYR_APP_VALUES];
    zyr_app_verdict v;
    zyr_app_state(zyr_app_pair_find("tshr", 4), 20, 50, 101325, nullptr, values, &v);
    const std::string whole = zyr::app::reason(v, {});
    ASSERT_NE(whole.find("…"), std::string::npos);
    EXPECT_EQ(zyr_app_word(&v, -1, ZYR_APP_SI, nullptr, 0), int32_t(whole.size()));
    for (size_t size = 1; size <= whole.size() + 1; size++) {
        std::string buf(size, '\x7f');
        const int32_t n = zyr_app_word(&v, -1, ZYR_APP_SI, buf.data(), int32_t(size));
        EXPECT_EQ(n, int32_t(whole.size()));
        const size_t got = std::strlen(buf.c_str());
        EXPECT_LT(got, size);
        EXPECT_EQ(whole.compare(0, got, buf.c_str()), 0) << size;
        EXPECT_TRUE(got == whole.size() || (static_cast<unsigned char>(whole[got]) & 0xC0) != 0x80)
            << "cut inside a character at " << got;
        EXPECT_GE(got + 3, std::min(size - 1, whole.size())) << "no more cut than a character";
    }
    char small[4];
    EXPECT_EQ(zyr_app_word(&v, v.count, ZYR_APP_SI, small, sizeof small), 0);  // no such finding
    EXPECT_STREQ(small, "");
}

TEST(CInterface, NumbersAndNames) {
    double x = 0;
    EXPECT_EQ(zyr_app_parse("-1.5e3", 6, &x), 0);
    EXPECT_EQ(x, -1500);
    EXPECT_EQ(zyr_app_parse("1e999", 5, &x), ZYR_APP_BEYOND_DOUBLE);
    EXPECT_EQ(zyr_app_parse("20 °C", 6, &x), ZYR_APP_NOT_A_NUMBER);
    char text[64];
    zyr_app_parse_problem(ZYR_APP_BEYOND_DOUBLE, text, sizeof text);
    EXPECT_STREQ(text, "is out of the range of a double");
    zyr_app_format(0.1 + 0.2, 0, text, sizeof text);
    EXPECT_STREQ(text, "0.30000000000000004");
    zyr_app_quote("a\x1b[2J", 5, text, sizeof text);
    EXPECT_STREQ(text, "'a\\x1b[2J'");
    // The pairs in the tool's order, and their names and inputs.
    ASSERT_EQ(zyr_app_pairs(), 15);
    zyr_app_pair_name(zyr_app_pair(0), text, sizeof text);
    EXPECT_STREQ(text, "tshr");
    zyr_app_pair_name(zyr_app_pair(5), text, sizeof text);
    EXPECT_STREQ(text, "tsv");
    EXPECT_EQ(zyr_app_pair_find("tsv", 3), 19);
    EXPECT_EQ(zyr_app_pair_find("psat", 4), 0);
    EXPECT_EQ(zyr_app_pair_input(19, 1), ZYR_V);
    zyr_app_quantity_unit(ZYR_OM, ZYR_APP_IP | ZYR_APP_GRAINS, text, sizeof text);
    EXPECT_STREQ(text, "gr/lb");
    zyr_app_code_name(ZYR_APP_HR_IS_PERCENT, text, sizeof text);
    EXPECT_STREQ(text, "hr_is_percent");
    EXPECT_EQ(zyr_app_code_kind(ZYR_APP_TWO_STATES), ZYR_APP_AMBIGUOUS);
    zyr_app_kind_name(ZYR_APP_OUT_OF_RANGE, text, sizeof text);
    EXPECT_STREQ(text, "out-of-range");
    EXPECT_EQ(zyr_app_convert(ZYR_TS, 20, ZYR_APP_SI, ZYR_APP_IP), 68);
    EXPECT_EQ(zyr_app_standard_pressure(0, ZYR_APP_SI), 101325);
}

// The property functions by ordinal: the catalog's four in its order, their
// values the library's, with inputs and result in the host's units.
TEST(CInterface, PropertyFunctionsInTheHostsUnits) {
    namespace units = zyr::units;
    ASSERT_EQ(zyr_app_functions(), 4);
    const units::Units ip = units::from_flags(ZYR_APP_IP | ZYR_APP_INHG);
    const struct {
        const char *name;
        double a, b;  // I-P: °F, inHg
        double (*si)(double, double);
    } cases[] = {
        {"psat", 68, 0, [](double t, double) { return zyr_psat(t); }},
        {"tsat", 0.5, 0, [](double pv, double) { return zyr_tsat(pv); }},
        {"humspe", 0.5, 29.5, [](double pv, double p) { return zyr_humspe(pv, p); }},
        {"enthalp", 77, 0.01, [](double ts, double om) { return zyr_enthalp(ts, om); }},
    };
    char name[16];
    for (int i = 0; i < 4; i++) {
        const int32_t f = zyr_app_function(i);
        zyr_app_function_name(f, name, sizeof name);
        EXPECT_STREQ(name, cases[i].name);
        const zyr::app::Function &row = zyr::app::functions()[i];
        EXPECT_EQ(zyr_app_function_input(f, 1), row.in[1]);
        EXPECT_EQ(zyr_app_function_output(f), row.out);
        const double x = units::to_si(zyr::app::quantity(row.in[0])->kind, cases[i].a, ip);
        const double y = row.in[1] == ZYR_NONE ? 0 : units::to_si(zyr::app::quantity(row.in[1])->kind, cases[i].b, ip);
        EXPECT_EQ(zyr_app_function_value(f, cases[i].a, cases[i].b, ZYR_APP_IP | ZYR_APP_INHG),
                  units::from_si(zyr::app::quantity(row.out)->kind, cases[i].si(x, y), ip))
            << name;
        EXPECT_EQ(zyr_app_function_value(f, 20, 101325, ZYR_APP_SI), cases[i].si(20, row.in[1] == ZYR_NONE ? 0 : 101325));
    }
    EXPECT_EQ(zyr_app_function(4), 0);
    EXPECT_EQ(zyr_app_function_input(1, 0), ZYR_NONE);  // zyr_tshr: a pair, not a function
    EXPECT_TRUE(std::isnan(zyr_app_function_value(1, 20, 0.5, ZYR_APP_SI)));
}

}  // namespace
