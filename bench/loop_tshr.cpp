// The library's own loop over states, the yardstick for the Python package
// (python/bench/bench_tshr.py): zyr_tshr on N states read from FILE (N dry
// bulbs then N relative humidities, native doubles) at 101325 Pa, each
// state's seven outputs stored in seven arrays as the package stores them.
// Prints the seconds the loop took.
//   zyr-ah-loop-tshr FILE
#include <chrono>
#include <cstdio>
#include <vector>

#include "zyr_ah.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zyr-ah-loop-tshr FILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fseek(f, 0, SEEK_END);
    std::vector<double> in(std::ftell(f) / sizeof(double));
    std::rewind(f);
    const std::size_t got = std::fread(in.data(), sizeof(double), in.size(), f);
    std::fclose(f);
    if (got != in.size()) {
        std::fprintf(stderr, "%s: short read\n", argv[1]);
        return 1;
    }
    const std::size_t n = in.size() / 2;
    const double* ts = in.data();
    const double* hr = in.data() + n;
    std::vector<double> out(7 * n);
    double* o = out.data();

    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i) {
        double v[7];
        zyr_tshr(ts[i], hr[i], 101325, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        for (int k = 0; k < 7; ++k) o[k * n + i] = v[k];
    }
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    double sum = 0;  // keeps the stores observable
    for (std::size_t i = 0; i < n; ++i) sum += o[n + i];
    std::printf("%.6f %zu %.17g\n", dt.count(), n, sum);
    return 0;
}
