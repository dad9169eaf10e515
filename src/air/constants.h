// The model's non-integer constants, each written twice: as the decimal
// value the model is stated in, and beside it as the x87 extended value the
// library computes with, that decimal correctly rounded to a 64-bit
// significand (sign and biased exponent, significand).  Every operation takes
// a constant with that full significand, whatever the working precision.
//
// correlations.h defines each as an ext and checks at compile time, on every
// target, that the literal converts to the bits beside it (the x87 build's
// compiler rounds the decimal once; a software unit's long double may be
// another format, rounded again to 64 bits).  A test finds any other decimal
// constant in the library's sources, so none can enter without its bits.
// Integer constants (2500, 100) are exact and stay in the formulas.
#ifndef ZYR_AH_AIR_CONSTANTS_H
#define ZYR_AH_AIR_CONSTANTS_H

// X(name, decimal, sign and biased exponent, significand)
#define ZYR_AH_CONSTANTS(X)                                                                              \
    /* Saturation in the Magnus form: log10 ps = a t / (b + t) + kLogP0. */                               \
    X(kLogP0, 2.7862L, 0x4000, 0xB25119CE075F6FD2)      /* log10 of the pressure at 0 degC (Pa) */        \
    X(kWaterA, 7.5526L, 0x4001, 0xF1AEE631F8A0902E)     /* over liquid water, t > 0 */                    \
    X(kWaterB, 239.21L, 0x4006, 0xEF35C28F5C28F5C3)     /* degC */                                        \
    X(kIceA, 9.7561L, 0x4002, 0x9C18FC504816F007)       /* over ice, t <= 0 */                            \
    X(kIceB, 272.67L, 0x4007, 0x8855C28F5C28F5C3)       /* degC */                                        \
    /* Moist air as an ideal mixture. */                                                                  \
    X(kMolarRatio, 0.62198L, 0x3FFE, 0x9F3A14CEC41DD1A2) /* molar mass of water over dry air's */         \
    X(kCpAir, 1.006L, 0x3FFF, 0x80C49BA5E353F7CF)       /* specific heat of dry air, kJ/(kg K) */         \
    X(kCpVapour, 1.829L, 0x3FFF, 0xEA1CAC083126E979)    /* of water vapour, kJ/(kg K) */                  \
    X(kZeroCelsius, 273.15L, 0x4007, 0x8893333333333333) /* 0 degC in K */                                \
    X(kRVapour, 461.24L, 0x4007, 0xE69EB851EB851EB8)    /* gas constant of water vapour, J/(kg K) */      \
    /* The searches end when the relative gap of their points, in percent, falls below this. */          \
    X(kGoldenGap, 1e-7L, 0x3FE7, 0xD6BF94D5E57A42BC)

#endif  // ZYR_AH_AIR_CONSTANTS_H
