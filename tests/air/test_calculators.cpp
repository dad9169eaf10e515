// State calculators: figures, status, what is written on failure, read-back
// through shared variables, and round trips between the fifteen pairs.
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include "testutil.h"
#include "air/solvers.h"

namespace {

constexpr double kP = 101325;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using zt::Calc;
using zt::slot_name;
using zt::Slot;
using zt::TS, zt::TH, zt::TR, zt::HR, zt::OM, zt::V, zt::H;

// Seven caller variables; alias[i] picks the variable that slot i writes,
// so one variable can stand for several slots.
struct Vars {
    std::array<double, 7> var;
    std::array<int, 7> alias{0, 1, 2, 3, 4, 5, 6};

    explicit Vars(double fill = 0) { var.fill(fill); }
    int32_t call(Calc f, double a, double b, double p = kP) {
        double* s[7];
        for (int i = 0; i < 7; i++) s[i] = &var[alias[i]];
        return f(a, b, p, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
    }
    double operator[](int slot) const { return var[alias[slot]]; }
};

// Expected value as written in the figures: "=x" means exactly x; "x" means
// x to the digits shown (half a unit of the last digit); "~x/t" means x
// within t.  Empty: not checked.
::testing::AssertionResult matches(double got, const std::string& want) {
    if (want.empty()) return ::testing::AssertionSuccess();
    if (want[0] == '=') return zt::same(got, std::strtod(want.c_str() + 1, nullptr));
    if (want[0] == '~') {
        char* end;
        const double x = std::strtod(want.c_str() + 1, &end);
        const double tol = std::strtod(end + 1, nullptr);
        if (std::fabs(got - x) <= tol) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << zt::show(got) << ", want " << want;
    }
    const double x = std::strtod(want.c_str(), nullptr);
    const auto dot = want.find('.');
    int decimals = dot == std::string::npos ? 0 : int(want.size() - dot - 1);
    double tol = 0.5;
    while (decimals-- > 0) tol /= 10;
    if (std::fabs(got - x) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << zt::show(got) << ", want " << want;
}

struct Case {
    const char* name;
    Calc fn;
    double a, b;
    std::array<const char*, 7> want;  // ts, th, tr, hr, om, v, h
};

// Known states at 101325 Pa, 64-bit precision.  Searched values carry the
// search tolerance, recomputed inputs a rounding tolerance.
const Case kStates[] = {
    {"tshr(20, 0.5)", zyr_tshr, 20, 0.5, {"=20", "13.762", "9.2682", "=0.5", "0.0072612", "0.83969", "38.539"}},
    {"tsth(25, 18)", zyr_tsth, 25, 18, {"=25", "=18", "14.121", "0.50858", "0.010051", "0.85780", "50.738"}},
    {"tsom(30, 0.01)", zyr_tsom, 30, 0.01, {"=30", "19.576", "14.044", "0.37772", "~0.01/1e-15", "0.87211", "55.729"}},
    {"tshr(20, 1)", zyr_tshr, 20, 1, {"=20", "~20/1e-6", "~20/1e-12", "=1", "", "", ""}},
    {"tsth(20, 20)", zyr_tsth, 20, 20, {"=20", "=20", "~20/1e-12", "~1/1e-14", "0.014694", "", ""}},
    {"tshr(0, 1)", zyr_tshr, 0, 1, {"=0", "~0/1e-12", "~0/1e-12", "=1", "", "", ""}},
    {"tshr(-24.5, 0.01)", zyr_tshr, -24.5, 0.01, {"", "~-24.99999995/5e-9", "-63.523", "", "", "", ""}},
    {"tshr(20, 1.2)", zyr_tshr, 20, 1.2, {"", "~20/1e-6", "22.979", "=1.2", "", "", ""}},
    {"tstr(20, 9.3)", zyr_tstr, 20, 9.3, {"=20", "13.777", "~9.3/1e-12", "0.50107", "", "", ""}},
    {"tsv(20, 0.84)", zyr_tsv, 20, 0.84, {"=20", "13.984", "9.7354", "0.51596", "0.0074958", "~0.84/1e-14", "39.134"}},
    {"tsh(20, 40)", zyr_tsh, 20, 40, {"=20", "14.303", "", "0.53918", "0.0078373", "", "~40/1e-12"}},
    {"hrom(0.5, 0.0073)", zyr_hrom, 0.5, 0.0073, {"20.085", "", "", "=0.5", "~0.0073/1e-15", "", ""}},
    {"hrh(0.5, 50)", zyr_hrh, 0.5, 50, {"24.882", "17.764", "", "=0.5", "0.0098088", "", "~50/1e-6"}},
    {"hrtr(0.5, 10)", zyr_hrtr, 0.5, 10, {"20.797", "", "~10/1e-12", "=0.5", "0.0076316", "", ""}},
    {"hrth(0.5, 15)", zyr_hrth, 0.5, 15, {"21.510", "=15", "", "~0.5/1e-7", "", "", ""}},
    {"omh(0.01, 50)", zyr_omh, 0.01, 50, {"24.407", "", "", "0.52427", "~0.01/1e-15", "", "~50/1e-12"}},
    {"omth(0.01, 20)", zyr_omth, 0.01, 20, {"31.362", "~20/1e-6", "", "0.34946", "~0.01/1e-15", "", ""}},
    {"htr(50, 10)", zyr_htr, 50, 10, {"30.316", "", "~10/1e-12", "", "0.0076316", "", "~50/1e-12"}},
    {"hth(50, 17.764)", zyr_hth, 50, 17.764, {"24.896", "=17.764", "", "", "", "", "~50/1e-6"}},
    // Enthalpy and wet bulb are nearly dependent here.
    {"hth(50, 18)", zyr_hth, 50, 18, {"44.147", "=18", "", "0.038288", "", "", ""}},
    {"trth(10, 15)", zyr_trth, 10, 15, {"22.354", "~15/1e-6", "~10/1e-12", "", "", "", ""}},
    // Pairs without a solution in the dry-bulb interval still succeed, with
    // the state at the end of the interval.
    {"hrh(0.05, 250)", zyr_hrh, 0.05, 250, {"~99.99999983/5e-9", "", "", "=0.05", "", "", "189.93"}},
    {"hrth(0.5, 60)", zyr_hrth, 0.5, 60, {"~50/1.1e-7", "=60", "", "1.6607", "", "", ""}},
    {"hth(50, 10)", zyr_hth, 50, 10, {"15.075", "=10", "", "", "", "", "29.222"}},
};

TEST(Calculators, KnownStates) {
    zt::ScopedCw scope(zt::kCw64);
    for (const Case& c : kStates) {
        Vars v(kNaN);
        const int32_t status = v.call(c.fn, c.a, c.b);
        EXPECT_EQ(status, -1) << c.name;
        for (int s = 0; s < 7; s++) EXPECT_TRUE(matches(v[s], c.want[s])) << c.name << " " << slot_name(s);
        if (c.fn == zyr_hrh || c.fn == zyr_hrth) {
            EXPECT_LT(v[TS], c.fn == zyr_hrh ? 100.0 : 50.0) << c.name;  // just inside, never on the end
        }
    }
}

TEST(Calculators, StatusIsAllBitsSet) {
    zt::ScopedCw scope(zt::kCw64);
    Vars v;
    EXPECT_EQ(static_cast<uint32_t>(v.call(zyr_tshr, 20, 0.5)), 0xFFFFFFFFu);
}

// Every slot written on success: prefilling with NaN or with zeros gives
// the same bits, so no step reads a variable before the call wrote it.
TEST(Calculators, PreviousContentsNeverMatter) {
    zt::ScopedCw scope(zt::kCw64);
    for (const Case& c : kStates) {
        Vars nan(kNaN), zero(0), other(12345.678);
        nan.call(c.fn, c.a, c.b);
        zero.call(c.fn, c.a, c.b);
        other.call(c.fn, c.a, c.b);
        for (int s = 0; s < 7; s++) {
            EXPECT_TRUE(zt::same(nan[s], zero[s])) << c.name << " " << slot_name(s);
            EXPECT_TRUE(zt::same(other[s], zero[s])) << c.name << " " << slot_name(s);
        }
    }
}

// Failures write only the named slots; the rest keep the caller's values.
TEST(Calculators, FailuresWriteOnlyTheirInputsAndTheRejectedRatio) {
    zt::ScopedCw scope(zt::kCw64);
    const struct {
        const char* name;
        Calc fn;
        double a, b, p;
        std::array<const char*, 7> want;  // nullptr: untouched
    } cases[] = {
        {"tsv(20, 0.8)", zyr_tsv, 20, 0.8, kP, {"=20", nullptr, nullptr, nullptr, nullptr, "=0.8", nullptr}},
        {"tsv(20, 0)", zyr_tsv, 20, 0, kP, {"=20", nullptr, nullptr, nullptr, nullptr, "=0", nullptr}},
        {"tsv(25, 0.5)", zyr_tsv, 25, 0.5, kP, {"=25", nullptr, nullptr, nullptr, nullptr, "=0.5", nullptr}},
        // The derived humidity ratio is exactly zero: rejected.
        {"tsv at om = 0", zyr_tsv, 25, 0.8420927289523791, 101573,
         {"=25", nullptr, nullptr, nullptr, nullptr, "=0.8420927289523791", nullptr}},
        {"tsh(30, 20)", zyr_tsh, 30, 20, kP, {"=30", nullptr, nullptr, nullptr, "-0.0039845", nullptr, "=20"}},
        {"tsh(25, 20)", zyr_tsh, 25, 20, kP, {"=25", nullptr, nullptr, nullptr, "-0.0020229993", nullptr, "=20"}},
        {"tsh(25, 25.15)", zyr_tsh, 25, 25.15, kP,
         {"=25", nullptr, nullptr, nullptr, "=-5.580879815474982e-19", nullptr, "=25.15"}},
        {"tsh(20, NaN)", zyr_tsh, 20, kNaN, kP, {"=20", nullptr, nullptr, nullptr, "=nan", nullptr, "=nan"}},
        {"tsv(NaN p)", zyr_tsv, 20, 0.84, kNaN, {"=20", nullptr, nullptr, nullptr, nullptr, "=0.84", nullptr}},
    };
    for (const auto& c : cases) {
        Vars v;
        for (int i = 0; i < 7; i++) v.var[i] = 1000 + i;  // distinct sentinels
        EXPECT_EQ(v.call(c.fn, c.a, c.b, c.p), 0) << c.name;
        const unsigned catalog_writes = zyr::catalog::find(c.fn)->fail_writes;
        for (int s = 0; s < 7; s++) {
            EXPECT_EQ(c.want[s] != nullptr, (catalog_writes >> s & 1) != 0) << c.name << ": the catalog on " << slot_name(s);
            if (c.want[s])
                EXPECT_TRUE(matches(v[s], c.want[s])) << c.name << " " << slot_name(s);
            else
                EXPECT_TRUE(zt::same(v[s], 1000 + s)) << c.name << " wrote " << slot_name(s);
        }
    }
}

TEST(Calculators, FailureBoundaries) {
    zt::ScopedCw scope(zt::kCw64);
    Vars v;
    // One ulp above the volume that gives exactly zero: a tiny positive ratio.
    EXPECT_EQ(v.call(zyr_tsv, 25, std::nextafter(0.8420927289523791, 1.0), 101573), -1);
    // An exact zero passes zyr_tsh; the state is dry air, whose dew point is
    // the saturation temperature of zero pressure (NaN, masked).
    EXPECT_EQ(v.call(zyr_tsh, 0, 0), -1);
    EXPECT_TRUE(zt::same(v[OM], 0.0));
    EXPECT_TRUE(std::isnan(v[TR]));
    // At 53 bits the cancellation in om is exact, so the same pair passes.
    zt::ScopedCw cw53(zt::kCw53);
    EXPECT_EQ(v.call(zyr_tsh, 25, 25.15), -1);
    EXPECT_TRUE(zt::same(v[TS], 25.0));
}

TEST(SharedVariables, LastWriteWinsAndIsReadBack) {
    zt::ScopedCw scope(zt::kCw64);
    Vars distinct;
    distinct.call(zyr_tshr, 20, 0.5);

    // ts and tr in one variable: zyr_tstr writes 25 then 10 and hands 10 to
    // zyr_tshr as the dry bulb; the dew point written last stays.
    Vars tstr;
    tstr.alias[TR] = TS;
    EXPECT_EQ(tstr.call(zyr_tstr, 25, 10), -1);
    EXPECT_NEAR(tstr[TS], -2.99953, 5e-6);
    Vars ref;
    ref.call(zyr_tshr, 10, zyr::rd(zyr::ext(zyr_psat(10)) / zyr_psat(25)));
    EXPECT_TRUE(zt::same(tstr[TS], ref[TR]));

    // th, tr and v in one variable: none of them is read back, so it ends
    // with the wet bulb (written last) and the others are unaffected.
    Vars three;
    three.alias[TR] = TH;
    three.alias[V] = TH;
    three.call(zyr_tshr, 20, 0.5);
    for (int s : {TS, TH, HR, OM, H}) EXPECT_TRUE(zt::same(three[s], distinct[s])) << slot_name(s);

    // ts and tr in one variable of zyr_tshr: the wet-bulb search reads the
    // dew point back as its dry bulb.
    Vars tstr2;
    tstr2.alias[TR] = TS;
    tstr2.call(zyr_tshr, 20, 0.5);
    EXPECT_TRUE(zt::same(tstr2[TS], distinct[TR]));
    EXPECT_TRUE(zt::same(tstr2[TH], zyr::th_of_tsom(distinct[TR], distinct[OM], kP)));

    // om and h in one variable of zyr_omh: step 1 writes h last, so the dry
    // bulb is formed from (h, h).
    Vars omh;
    omh.alias[H] = OM;
    omh.call(zyr_omh, 0.01, 50);
    Vars want;
    want.call(zyr_tsom, zyr::rd(zyr::ts_of_omh(50, 50)), 50);
    EXPECT_TRUE(zt::same(omh[TS], want[TS]));
}

TEST(Calculators, HthBelowFreezing) {
    zt::ScopedCw scope(zt::kCw64);
    // The pair of a state at -5 degC comes back as the other zero.
    Vars s;
    s.call(zyr_tshr, -5, 0.5);
    Vars v;
    EXPECT_EQ(v.call(zyr_hth, s[H], s[TH]), -1);
    EXPECT_NEAR(v[TS], -2.0675, 5e-5);
    EXPECT_NEAR(v[HR], 0.0162, 5e-5);
    // At -10 degC, 80 % the other zero gives a negative vapour pressure and
    // so a NaN dew point (masked invalid operation), still status -1.
    s.call(zyr_tshr, -10, 0.8);
    EXPECT_EQ(v.call(zyr_hth, s[H], s[TH]), -1);
    EXPECT_LT(v[OM], 0.0);
    EXPECT_TRUE(std::isnan(v[TR]));
}

// A state from zyr_tshr, given to each calculator of the catalog as its
// pair, comes back the same up to rounding and the searches' tolerance, and
// a given input that the catalog says the chain hands back comes back
// exactly.
TEST(Calculators, EveryPairRoundTrips) {
    namespace cat = zyr::catalog;
    zt::ScopedCw scope(zt::kCw64);
    const struct {
        double ts, hr, p;
    } states[] = {{20, 0.5, kP}, {35, 0.2, kP}, {8, 0.9, kP}, {26, 0.6, 84000}, {45, 0.1, kP}};
    int calculators = 0;
    for (const auto& st : states) {
        Vars ref;
        ref.call(zyr_tshr, st.ts, st.hr, st.p);
        calculators = 0;
        for (const cat::Export& e : zyr_ah_exports) {
            if (!cat::is_calculator(e)) continue;
            ++calculators;
            Vars got(kNaN);
            const double given[2] = {ref[e.in[0]], ref[e.in[1]]};
            EXPECT_EQ(got.call(cat::calc(e), given[0], given[1], st.p), -1) << e.name;
            for (int s = 0; s < 7; s++)
                EXPECT_TRUE(zt::near(got[s], ref[s], 1e-6))
                    << e.name << " from state (" << st.ts << ", " << st.hr << ", " << st.p << ") " << slot_name(s);
            for (int i = 0; i < 2; ++i)
                if (cat::given(e, i) == cat::Given::kept)
                    EXPECT_TRUE(zt::same(got[e.in[i]], given[i])) << e.name << " " << slot_name(e.in[i]);
        }
    }
    EXPECT_EQ(calculators, 15);
}

}  // namespace
