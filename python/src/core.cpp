// zyr_ah._core: the loops of the Python package.  A call takes flat float64
// columns (n values, or one value for all n states) in the caller's units,
// converts them to the library's, calls the library (a block of states at a
// time for the state calculators) with the GIL released, on one or several
// threads, and converts the results back.
// Argument handling, broadcasting and the documentation are in
// zyr_ah/__init__.py.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "units.h"
#include "zyr_ah.h"
#include "air/batch.h"

namespace py = pybind11;
using zyr_units::Kind;
using zyr_units::Units;

namespace {

// ---- The x87 control word of a batch --------------------------------------

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(ZYR_AH_PORTABLE)
constexpr bool kHasX87 = true;

std::uint16_t control_word() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

// Runs the calling thread under `cw` and gives it back its x87 environment
// as it was before, control word and exception flags alike.
class X87Scope {
public:
    explicit X87Scope(std::uint16_t cw) {
        __asm__ volatile("fnstenv %0\n\t"
                         "fldcw %1"
                         : "=m"(saved_)
                         : "m"(cw)
                         : "memory");
    }
    ~X87Scope() { __asm__ volatile("fldenv %0" : : "m"(saved_) : "memory"); }
    X87Scope(const X87Scope &) = delete;
    X87Scope &operator=(const X87Scope &) = delete;

private:
    struct {
        std::uint16_t words[14];  // FNSTENV's 28-byte image
    } saved_;
};
#else
constexpr bool kHasX87 = false;
std::uint16_t control_word() { return 0; }
struct X87Scope {
    explicit X87Scope(std::uint16_t) {}
};
#endif

constexpr std::uint16_t kPrecisionField = 0x0300, kRoundingField = 0x0C00, kExceptionMasks = 0x003F;

// The word a batch runs under: the calling thread's own, with the precision
// (53 or 64 bits; 0 keeps the thread's) and rounding (0 to 3: nearest, down,
// up, toward zero; -1 keeps the thread's) asked for, and every exception
// masked: a trap on a worker thread could only end the process, where the
// package gives NaN.
std::uint16_t batch_word(int precision, int rounding) {
    if (precision != 0 && precision != 53 && precision != 64)
        throw py::value_error("precision must be 53 or 64 bits");
    if (rounding < -1 || rounding > 3) throw py::value_error("rounding must be 0 to 3, or -1");
    if (!kHasX87 && (precision != 0 || rounding != -1))
        throw py::value_error("precision and rounding need an x87 unit, which this build does not use");
    std::uint16_t cw = control_word() | kExceptionMasks;
    if (precision) cw = (cw & ~kPrecisionField) | (precision == 64 ? 0x0300 : 0x0200);
    if (rounding >= 0) cw = (cw & ~kRoundingField) | (rounding << 10);
    return cw;
}

// Splits the states [0, n) into `workers` contiguous ranges and runs
// body(begin, end) on each, the first on the calling thread, every one under
// the control word `cw`.  Each state is computed alone, so how the batch is
// split never changes a result.
template <class Body>
void run_split(std::size_t n, int workers, std::uint16_t cw, const Body &body) {
    if (workers < 1) throw py::value_error("workers must be at least 1");
    const std::size_t k = std::max<std::size_t>(1, std::min<std::size_t>(workers, n));
    auto run = [&](std::size_t w) {
        X87Scope scope(cw);
        body(n * w / k, n * (w + 1) / k);
    };
    py::gil_scoped_release nogil;
    std::vector<std::thread> threads;
    threads.reserve(k - 1);
    try {
        for (std::size_t w = 1; w < k; ++w) threads.emplace_back(run, w);
    } catch (...) {
        for (auto &t : threads) t.join();
        throw;
    }
    run(0);
    for (auto &t : threads) t.join();
}

// ---- Inputs -----------------------------------------------------------------

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;

// How an input column is given: already in the library's unit (the default
// pressure), in the caller's units, or as an altitude in the caller's units
// for the pressure of the standard atmosphere there.
enum class Given { si, units, altitude };

Given given_from(const std::string &s) {
    if (s == "si") return Given::si;
    if (s == "units") return Given::units;
    if (s == "altitude") return Given::altitude;
    throw py::value_error("unknown input form: " + s);
}

Units units_from(const std::string &system, bool grains, bool inhg) {
    Units u;
    if (system == "IP")
        u.system = zyr_units::System::ip;
    else if (system != "SI")
        throw py::value_error("units must be 'SI' or 'IP'");
    u.grains = grains;
    u.inhg = inhg;
    return u;
}

// One input in the library's units, state by state.  A single value stands
// for every state and is converted once.
class Input {
public:
    Input(const Column &c, std::size_t n, Kind kind, Given given, const Units &u, const char *name)
        : data_(c.data()), step_(c.size() == 1 ? 0 : 1), kind_(kind), given_(given), u_(u) {
        if (c.ndim() != 1 || (c.size() != 1 && static_cast<std::size_t>(c.size()) != n))
            throw py::value_error(std::string(name) + ": expected 1 or " + std::to_string(n) + " values");
        if (step_ == 0) fixed_ = convert(data_[0]);
    }
    double operator[](std::size_t i) const { return step_ ? convert(data_[i]) : fixed_; }

private:
    double convert(double x) const {
        switch (given_) {
        case Given::si: return x;
        case Given::units: return zyr_units::to_si(kind_, x, u_);
        case Given::altitude: return zyr_units::standard_pressure(zyr_units::to_si(Kind::length, x, u_));
        }
        return x;
    }

    const double *data_;
    std::size_t step_;
    Kind kind_;
    Given given_;
    Units u_;
    double fixed_ = 0;
};

// ---- State calculators -----------------------------------------------------

enum Slot { TS, TH, TR, HR, OM, V, H, kSlots };
constexpr const char *kSymbol[kSlots] = {"ts", "th", "tr", "hr", "om", "v", "h"};
constexpr Kind kKind[kSlots] = {Kind::temperature,    Kind::temperature, Kind::temperature, Kind::fraction,
                                Kind::humidity_ratio, Kind::volume,      Kind::enthalpy};

using zyr::Calc;

struct Calculator {
    const char *name;
    Calc fn;
    Slot a, b;  // the two given properties, in argument order
};

const Calculator kCalculators[] = {
    {"tshr", zyr_tshr, TS, HR}, {"tstr", zyr_tstr, TS, TR}, {"tsth", zyr_tsth, TS, TH},
    {"tsom", zyr_tsom, TS, OM}, {"tsh", zyr_tsh, TS, H},    {"tsv", zyr_tsv, TS, V},
    {"hrom", zyr_hrom, HR, OM}, {"hrh", zyr_hrh, HR, H},    {"hrtr", zyr_hrtr, HR, TR},
    {"hrth", zyr_hrth, HR, TH}, {"omh", zyr_omh, OM, H},    {"omth", zyr_omth, OM, TH},
    {"htr", zyr_htr, H, TR},    {"hth", zyr_hth, H, TH},    {"trth", zyr_trth, TR, TH},
};

template <class Entry, std::size_t N>
const Entry &find(const Entry (&table)[N], const std::string &name) {
    for (const auto &e : table)
        if (name == e.name) return e;
    throw py::value_error("no such function: " + name);
}

// n states from the calculator `name`: the seven properties as a (7, n)
// array in the caller's units (NaN where the state fails) and the status
// (true for success) as an n array.
py::tuple state(const std::string &name, std::size_t n, const Column &a, const Column &b, const Column &p,
                const std::string &p_given, const std::string &system, bool grains, bool inhg, int workers,
                int precision, int rounding) {
    const Calculator &c = find(kCalculators, name);
    const Units u = units_from(system, grains, inhg);
    const Input A(a, n, kKind[c.a], Given::units, u, kSymbol[c.a]);
    const Input B(b, n, kKind[c.b], Given::units, u, kSymbol[c.b]);
    const Input P(p, n, Kind::pressure, given_from(p_given), u, "p");
    const std::uint16_t cw = batch_word(precision, rounding);

    py::array_t<double> out({std::size_t(kSlots), n});
    py::array_t<bool> ok(n);
    double *o = out.mutable_data();
    bool *s = ok.mutable_data();
    run_split(n, workers, cw, [&](std::size_t begin, std::size_t end) {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        // Blocks of states through the library's batch path, which runs
        // their searches side by side: the results of single calls, faster.
        constexpr std::size_t kBlock = 1024;
        std::vector<double> in(3 * kBlock);
        std::vector<std::int32_t> status(kBlock);
        for (std::size_t at = begin; at < end; at += kBlock) {
            const std::size_t m = std::min(kBlock, end - at);
            double *const av = in.data(), *const bv = av + kBlock, *const pv = bv + kBlock;
            for (std::size_t j = 0; j < m; ++j) av[j] = A[at + j], bv[j] = B[at + j], pv[j] = P[at + j];
            double *const cols[kSlots] = {o + at,         o + n + at,     o + 2 * n + at, o + 3 * n + at,
                                          o + 4 * n + at, o + 5 * n + at, o + 6 * n + at};
            zyr::batch(c.fn, m, av, bv, pv, cols, status.data());
            for (std::size_t j = 0; j < m; ++j) {
                const bool done = status[j] != ZYR_AH_FAIL;
                for (int k = 0; k < kSlots; ++k) cols[k][j] = done ? zyr_units::from_si(kKind[k], cols[k][j], u) : kNaN;
                s[at + j] = done;
            }
        }
    });
    return py::make_tuple(out, ok);
}

// ---- Property functions ----------------------------------------------------

struct Function {
    const char *name;
    double (*fn)(double, double);
    Kind x, y, result;  // y is unused by the functions of one argument
};

const Function kFunctions[] = {
    {"psat", [](double t, double) { return zyr_psat(t); }, Kind::temperature, Kind::fraction, Kind::pressure},
    {"tsat", [](double pv, double) { return zyr_tsat(pv); }, Kind::pressure, Kind::fraction, Kind::temperature},
    {"humspe", [](double pv, double p) { return zyr_humspe(pv, p); }, Kind::pressure, Kind::pressure,
     Kind::humidity_ratio},
    {"enthalp", [](double ts, double om) { return zyr_enthalp(ts, om); }, Kind::temperature,
     Kind::humidity_ratio, Kind::enthalpy},
    {"standard_pressure", [](double z, double) { return zyr_units::standard_pressure(z); }, Kind::length,
     Kind::fraction, Kind::pressure},
};

// n values of the function `name`, in the caller's units.
py::array_t<double> function(const std::string &name, std::size_t n, const Column &x, const Column &y,
                             const std::string &y_given, const std::string &system, bool grains, bool inhg,
                             int workers, int precision, int rounding) {
    const Function &f = find(kFunctions, name);
    const Units u = units_from(system, grains, inhg);
    const Input X(x, n, f.x, Given::units, u, "x");
    const Input Y(y, n, f.y, given_from(y_given), u, "y");
    const std::uint16_t cw = batch_word(precision, rounding);

    py::array_t<double> out(n);
    double *o = out.mutable_data();
    run_split(n, workers, cw, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) o[i] = zyr_units::from_si(f.result, f.fn(X[i], Y[i]), u);
    });
    return out;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled loops of zyr_ah; use the functions of the zyr_ah package.";
    m.attr("HAS_X87") = kHasX87;
    py::dict calculators;
    for (const auto &c : kCalculators) calculators[c.name] = py::make_tuple(kSymbol[c.a], kSymbol[c.b]);
    m.attr("CALCULATORS") = calculators;
    py::tuple symbols(static_cast<std::size_t>(kSlots));
    for (int k = 0; k < kSlots; ++k) symbols[k] = kSymbol[k];
    m.attr("SYMBOLS") = symbols;
    m.def("state", &state, "States of a calculator over flat columns: ((7, n) properties, n statuses).",
          py::arg("name"), py::arg("n"), py::arg("a"), py::arg("b"), py::arg("p"), py::arg("p_given"),
          py::arg("units"), py::arg("grains"), py::arg("inhg"), py::arg("workers"), py::arg("precision"),
          py::arg("rounding"));
    m.def("function", &function, "Values of a property function over flat columns.", py::arg("name"),
          py::arg("n"), py::arg("x"), py::arg("y"), py::arg("y_given"), py::arg("units"), py::arg("grains"),
          py::arg("inhg"), py::arg("workers"), py::arg("precision"), py::arg("rounding"));
}
