/* Prints saturation pressures and temperatures of a few points. */
#include <stdio.h>

#include "zyr_ah.h"

int main(void) {
    static const double t[] = {-40, -10, 0, 20, 25, 100};
    printf("%8s  %22s  %22s\n", "t (degC)", "psat(t) (Pa)", "tsat(psat(t)) (degC)");
    for (unsigned i = 0; i < sizeof t / sizeof t[0]; i++) {
        double ps = zyr_psat(t[i]);
        printf("%8g  %22.17g  %22.17g\n", t[i], ps, zyr_tsat(ps));
    }
    return 0;
}
