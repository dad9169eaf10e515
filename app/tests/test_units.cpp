// The unit conventions of app/units.h, which every front end shares: every factor from its definition, round trips through SI, the
// I-P enthalpy datum, and the standard atmosphere against the handbook.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/units.h"
#include "zyr_ah.h"

namespace {

using zyr::units::from_si;
using zyr::units::Kind;
using zyr::units::System;
using zyr::units::to_si;
using zyr::units::Units;

constexpr Kind kKinds[] = {Kind::temperature, Kind::fraction, Kind::humidity_ratio, Kind::volume,
                           Kind::enthalpy,    Kind::pressure, Kind::density,        Kind::length,
                           Kind::vapour_density};
const Units kSi{}, kIp{System::ip, false, false}, kIpGrains{System::ip, true, false},
    kIpInHg{System::ip, false, true};

// Units apart in the last place.
double ulps(double a, double b) { return std::fabs(a - b) / std::nextafter(std::fabs(b), INFINITY) * 0x1p52; }

TEST(Units, FactorsFromTheirDefinitions) {
    const double lb = 0.45359237, ft = 0.3048, in = 0.0254, g = 9.80665;
    EXPECT_LE(ulps(zyr::units::kPaPerPsi, lb * g / (in * in)), 1);
    EXPECT_LE(ulps(zyr::units::kM3PerKgPerFt3PerLb, ft * ft * ft / lb), 1);
    EXPECT_LE(ulps(zyr::units::kKgPerM3PerLbPerFt3, lb / (ft * ft * ft)), 1);
    EXPECT_EQ(zyr::units::kPaPerInHg, 3386.389);  // conventional inHg (13.5951 g/cm³ mercury, g)
    EXPECT_EQ(zyr::units::kKjPerKgPerBtuPerLb, 2.326);
}

TEST(Units, KnownValues) {
    struct {
        Kind k;
        double si;
        Units u;
        double want, tol;
    } cases[] = {
        {Kind::temperature, 20, kIp, 68, 1e-13},
        {Kind::temperature, -40, kIp, -40, 1e-13},
        {Kind::humidity_ratio, 0.0073, kIp, 0.0073, 0},
        {Kind::humidity_ratio, 0.0073, kIpGrains, 51.1, 1e-12},
        {Kind::volume, 1, kIp, 16.01846337, 1e-8},
        {Kind::pressure, 101325, kIp, 14.69594878, 1e-8},
        {Kind::pressure, 101325, kIpInHg, 29.92125, 1e-5},
        {Kind::density, 1, kIp, 0.0624279606, 1e-10},
        {Kind::vapour_density, 0.01, kIpGrains, 4.36995724, 1e-8},
        {Kind::length, 1000, kIp, 3280.839895, 1e-6},
        {Kind::fraction, 0.5, kIp, 0.5, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(from_si(c.k, c.si, c.u), c.want, c.tol) << zyr::units::unit_name(c.k, c.u);
}

TEST(Units, RoundTripsThroughSi) {
    const double values[] = {-273.15, -40, -0.5, 0, 1e-7, 0.0073, 0.84, 20, 38.5387, 101325, 1e6};
    for (const Units &u : {kSi, kIp, kIpGrains, kIpInHg})
        for (Kind k : kKinds)
            for (double x : values) {
                const double back = to_si(k, from_si(k, x, u), u);
                if (u.system == System::si) {
                    EXPECT_EQ(back, x);
                }
                EXPECT_NEAR(back, x, 4e-16 * (std::fabs(x) + 20)) << zyr::units::unit_name(k, u) << " " << x;
                const double ip = from_si(k, x, u);
                EXPECT_NEAR(from_si(k, to_si(k, ip, u), u), ip, 4e-16 * (std::fabs(ip) + 20));
            }
}

// I-P enthalpy counts from dry air at 0 °F and liquid water at 32 °F: the
// library's SI enthalpy shifted by its dry-air enthalpy at 0 °F, then scaled.
TEST(Units, EnthalpyDatum) {
    const double t0F = to_si(Kind::temperature, 0, kIp), t32F = to_si(Kind::temperature, 32, kIp);
    EXPECT_NEAR(from_si(Kind::enthalpy, zyr_enthalp(t0F, 0), kIp), 0, 1e-14);
    // Dry air from 0 °F to 32 °F: cp 1.006 kJ/(kg K) = 0.2403 Btu/(lb °F), times 32 °F.
    EXPECT_NEAR(from_si(Kind::enthalpy, zyr_enthalp(t32F, 0), kIp), 1.006 / 4.1868 * 32, 1e-12);
    // Differences only scale: 1 Btu/lb = 2.326 kJ/kg.
    const double h1 = zyr_enthalp(20, 0.0073), h2 = zyr_enthalp(30, 0.012);
    EXPECT_NEAR(from_si(Kind::enthalpy, h2, kIp) - from_si(Kind::enthalpy, h1, kIp), (h2 - h1) / 2.326, 1e-12);
    // Water keeps its datum: a humidity ratio at 32 °F adds its latent heat only.
    EXPECT_NEAR(from_si(Kind::enthalpy, zyr_enthalp(t32F, 0.01), kIp) - from_si(Kind::enthalpy, zyr_enthalp(t32F, 0), kIp),
                2500 * 0.01 / 2.326, 1e-12);
}

// ASHRAE Handbook—Fundamentals (2017), chapter 1, Table 1, standard
// atmospheric data: altitude (m) and pressure (kPa).
TEST(Units, StandardAtmosphereAgainstTheHandbook) {
    const struct {
        double z, kpa;
    } table[] = {{-500, 107.478}, {0, 101.325}, {500, 95.461}, {1000, 89.875},
                 {1500, 84.556},  {4000, 61.640}, {10000, 26.436}};
    for (const auto &row : table)
        EXPECT_NEAR(zyr::units::standard_pressure(row.z), row.kpa * 1000, 1) << row.z << " m";
    EXPECT_EQ(zyr::units::standard_pressure(0), 101325);
    EXPECT_EQ(zyr::units::kAltitudeMin, -5000);
    EXPECT_EQ(zyr::units::kAltitudeMax, 11000);
    EXPECT_GT(zyr::units::standard_pressure(zyr::units::kAltitudeMax), 22000);  // still a pressure
}

TEST(Units, Names) {
    EXPECT_STREQ(zyr::units::unit_name(Kind::enthalpy, kSi), "kJ/kg");
    EXPECT_STREQ(zyr::units::unit_name(Kind::enthalpy, kIp), "Btu/lb");
    EXPECT_STREQ(zyr::units::unit_name(Kind::humidity_ratio, kIpGrains), "gr/lb");
    EXPECT_STREQ(zyr::units::unit_name(Kind::pressure, kIpInHg), "inHg");
    EXPECT_STREQ(zyr::units::unit_name(Kind::vapour_density, kIpGrains), "gr/ft³");
    EXPECT_STREQ(zyr::units::unit_name(Kind::vapour_density, kIp), "lb/ft³");
}

}  // namespace
