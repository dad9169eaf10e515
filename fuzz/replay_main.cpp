// Driver for builds without libFuzzer (GCC, or Clang without the fuzzer
// runtime): runs the fuzz target over files and directories of inputs, and
// over pseudo-random inputs, so the same checks run in every build.
//
//   zyr-ah-fuzz-replay [--random=N] [--seed=S] PATH...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

void replay_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Doubles where arithmetic changes character, and the library's own landmarks.
const double kSpecial[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 20, 25, -25, 50, 100, 101325, 611.2234388984114, -272.67, 1e-300, 1e10,
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};

// A quarter of the doubles from the special list, a quarter raw bits, the
// rest in the ranges of real states (temperatures, fractions, pressures).
double random_double(std::mt19937_64& rng, int which) {
    const std::uint64_t u = rng();
    switch (u % 4) {
    case 0: return kSpecial[(u >> 8) % std::size(kSpecial)];
    case 1: {
        const std::uint64_t r = rng();
        double d;
        std::memcpy(&d, &r, sizeof d);
        return d;
    }
    default:
        return which == 2 ? std::uniform_real_distribution<double>(5e4, 2e5)(rng)
                          : std::uniform_real_distribution<double>(-40, 120)(rng) / ((u >> 8) % 3 == 0 ? 100 : 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long random_runs = 0, seed = 1, inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--random=", 0) == 0) {
            random_runs = std::strtoull(arg.c_str() + 9, nullptr, 10);
        } else if (arg.rfind("--seed=", 0) == 0) {
            seed = std::strtoull(arg.c_str() + 7, nullptr, 10);
        } else if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) replay_file(entry.path()), ++inputs;
        } else if (fs::is_regular_file(arg)) {
            replay_file(arg), ++inputs;
        } else {
            std::fprintf(stderr, "zyr-ah-fuzz-replay: no such input: %s\n", arg.c_str());
            return 2;
        }
    }
    std::mt19937_64 rng(seed);
    for (unsigned long long n = 0; n < random_runs; ++n, ++inputs) {
        std::uint8_t b[33];
        const std::uint64_t head = rng();
        std::memcpy(b, &head, 8);  // export, control word, first alias bytes
        for (int k = 0; k < 7; ++k) b[2 + k] = (head >> 63) ? 0 : static_cast<std::uint8_t>(rng());  // half distinct
        for (int k = 0; k < 3; ++k) {
            const double d = random_double(rng, k);
            std::memcpy(b + 9 + 8 * k, &d, 8);
        }
        LLVMFuzzerTestOneInput(b, sizeof b);
    }
    if (inputs == 0) {
        std::fprintf(stderr, "zyr-ah-fuzz-replay: no inputs given\n");
        return 2;
    }
    std::printf("zyr-ah-fuzz-replay: %llu inputs passed\n", inputs);
    return 0;
}
