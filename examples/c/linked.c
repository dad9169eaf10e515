/* Links zyr_ah and completes two states: one that the library can complete
 * and one that it refuses (status 0).  Build it against the installed
 * package with CMake (CMakeLists.txt beside this file) or with pkg-config:
 *   cc linked.c $(pkg-config --cflags --libs zyr_ah) -o linked
 */
#include <stdio.h>

#include "zyr_ah.h"

static void print_state(double ts, double th, double tr, double hr, double om, double v, double h) {
    printf("ts %.6g degC  th %.6g degC  tr %.6g degC  hr %.6g  om %.6g kg/kg  v %.6g m3/kg  h %.6g kJ/kg\n",
           ts, th, tr, hr, om, v, h);
}

int main(void) {
    double ts, th, tr, hr, om, v, h;

    /* 20 degC dry bulb at 50 % relative humidity, sea level. */
    if (!zyr_tshr(20.0, 0.5, 101325.0, &ts, &th, &tr, &hr, &om, &v, &h)) {
        fprintf(stderr, "zyr_tshr failed\n");
        return 1;
    }
    printf("tshr(20, 0.5): ");
    print_state(ts, th, tr, hr, om, v, h);

    /* 0.8 m3/kg is too dense for air at 20 degC: no positive humidity ratio,
     * so zyr_tsv returns ZYR_AH_FAIL and writes only ts and v. */
    if (zyr_tsv(20.0, 0.8, 101325.0, &ts, &th, &tr, &hr, &om, &v, &h) == ZYR_AH_FAIL)
        printf("tsv(20, 0.8): no such state\n");
    else
        return 1;
    return 0;
}
