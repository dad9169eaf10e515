/* zyr-ah-identity - the same random calls on every target, bit for bit.
 *
 *   zyr-ah-identity LIBRARY [--size N] [--seed S] [--digests FILE] [--dump FILE]
 *   zyr-ah-identity LIBRARY --against FILE [--dump FILE]
 *   zyr-ah-identity LIBRARY [--size N] [--seed S] --show EXPORT:CW:INDEX...
 *
 * Calls every export of LIBRARY (libzyr_ah.so, or zyr_ah.dll on Windows) on
 * random inputs under each of the twelve precision and rounding settings
 * (64, 53 and 24 bits, each rounding to nearest, down, up and toward zero;
 * all exceptions masked): zyr_psat and zyr_tsat 10 N times each, the other
 * seventeen N times each (default N 1000), under 037F and 027F, and a tenth
 * of that under the ten others.  Under a 24-bit setting the calls
 * run only on an x87 unit that loads a double exactly at that precision, as
 * every CPU's does; qemu's (32-bit programs on a kernel that runs no 32-bit
 * code, and 32-bit Wine there) rounds the loaded double to 24 bits, so its
 * results there say nothing about the library's.  Such groups are left out
 * on both sides of a comparison and counted as skipped.
 * Input i of an export is a function of (seed, ordinal, i) alone, built from
 * integers and SSE double arithmetic, so every target generates the same
 * doubles and any call can be regenerated on its own.
 *
 * Prints one line per export and control word: calls, a hash of the inputs
 * and a running hash of the results (status and seven outputs as bits).
 *   --digests FILE  also writes a 64-bit digest of every call, for --against.
 *   --against FILE  runs the seed and size recorded in FILE (a digests file
 *                   from another target) and compares call for call: the
 *                   number that differ and the first index per export and
 *                   control word, and the first few calls in full.  Exit 1
 *                   if any call differs.
 *   --dump FILE     writes every call in full as text (inputs, status,
 *                   outputs in hex), to diff between targets.
 *   --show CALL...  prints the given calls in full, e.g. zyr_psat:037F:17.
 * Exit code 0 on success, 1 on a difference, 2 on a usage or I/O error.
 *
 * Built with ZYR_IDENTITY_LINKED, the program is linked with the library
 * (WebAssembly has no dynamic loading) and takes no LIBRARY argument; where
 * the library computes in software (ZYR_AH_SOFT_X87) it sets the library's
 * own control word instead of the x87's. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#if !defined(ZYR_IDENTITY_LINKED)
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#endif

#include "air/catalog.h"

#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "build with -msse2 -mfpmath=sse: the inputs must be the same doubles on every target"
#endif

typedef double(ZYR_AH_CALL *d1_fn)(double);
typedef double(ZYR_AH_CALL *d2_fn)(double, double);

/* 64-bit, 53-bit and 24-bit precision, rounding to nearest; then down, up
 * and toward zero at each precision. */
static const uint16_t cws[] = {0x037F, 0x027F, 0x007F, 0x077F, 0x0B7F, 0x0F7F,
                               0x067F, 0x0A7F, 0x0E7F, 0x047F, 0x087F, 0x0C7F};
#define NCW 12
#define IS_24_BIT(cw) (((cw) & 0x0300) == 0)
#define MAGIC 0x3144495f4841595aULL /* "ZYAH_ID1" */
/* Outputs start as this pattern, so that one a call leaves alone shows. */
#define UNTOUCHED 0x5A5A5A5A5A5A5A5AULL

/* What a call gave: the status (state calculators) and the seven outputs,
 * or the double result in out[0]; as bit patterns. */
struct result {
  int32_t status;
  uint64_t out[7];
};

#if defined(ZYR_AH_SOFT_X87)
static void set_cw(uint16_t cw) {
  zyr_ah_set_status_flags(0);
  zyr_ah_set_control_word(cw);
}

static uint16_t get_cw(void) { return (uint16_t)zyr_ah_get_control_word(); }
#else
static void set_cw(uint16_t cw) { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory"); }

static uint16_t get_cw(void) {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
#endif

/* Whether a double loads exactly at 24-bit precision (FLD m64 only widens;
 * precision control rounds arithmetic, never a load), as on every CPU; see
 * the top of the file. */
static int exact_loads_at_24(void) {
#if defined(ZYR_AH_SOFT_X87)
  return 1;
#else
  volatile double x = 1 + 0x1p-40, y = 0;
  const uint16_t saved = get_cw(), cw24 = 0x007F;
  __asm__ volatile("fldcw %2\n\tfldl %1\n\tfstpl %0\n\tfldcw %3"
                   : "=m"(y)
                   : "m"(x), "m"(cw24), "m"(saved));
  return y == x;
#endif
}

static uint64_t bits(double x) {
  uint64_t u;
  memcpy(&u, &x, 8);
  return u;
}

/* splitmix64's finaliser: a bijective mix with full avalanche. */
static uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

static uint64_t combine(uint64_t h, uint64_t v) { return mix(h ^ mix(v + 0x9E3779B97F4A7C15ULL)); }

/* ------------------------------------------------------------------------
 * Inputs.  Draw k of call i of an export is mix(seed, ordinal, i, k); a
 * uniform double is lo + (hi - lo) u with u a 53-bit fraction, in SSE double
 * arithmetic on every target (checked above for i386). */
struct draw {
  uint64_t key;
  unsigned k;
};

static uint64_t next(struct draw *d) { return mix(d->key + 0x9E3779B97F4A7C15ULL * ++d->k); }

static double uniform(struct draw *d, double lo, double hi) {
  double u = (double)(next(d) >> 11) * 0x1p-53;
  return lo + (hi - lo) * u;
}

/* One call in 32 leaves the physical ranges (wide lo..hi) to reach the
 * corners: dry or supersaturated air, extreme temperatures and pressures. */
struct range {
  double lo, hi, wide_lo, wide_hi;
};
static const struct range T = {-40, 60, -120, 250};   /* dry bulb, degC */
static const struct range HR = {0, 1, -0.5, 3};       /* fraction */
static const struct range OM = {0, 0.03, -0.02, 2};   /* kg/kg */
static const struct range P = {60000, 110000, 500, 2e6}; /* Pa */
static const struct range DT = {0, 30, -20, 150};     /* a temperature difference, K */

static double pick(struct draw *d, const struct range *r, int wide) {
  return wide ? uniform(d, r->wide_lo, r->wide_hi) : uniform(d, r->lo, r->hi);
}

/* Rough enthalpy (kJ/kg) and specific volume (m3/kg) of a state, only to
 * aim the (.., h) and (.., v) pairs near real states. */
static double rough_h(double ts, double om) { return 1.006 * ts + om * (2501 + 1.86 * ts); }
static double rough_v(double ts, double om, double p) { return 287.042 * (ts + 273.15) * (1 + 1.6078 * om) / p; }

static void inputs(uint64_t seed, unsigned ordinal, uint64_t i, double *a, double *b, double *p) {
  struct draw d = {mix(seed ^ mix((uint64_t)ordinal << 40 ^ i)), 0};
  int wide = next(&d) % 32 == 0;
  double ts = pick(&d, &T, wide), dt = pick(&d, &DT, wide), om = pick(&d, &OM, wide);
  double hr = pick(&d, &HR, wide);
  *p = pick(&d, &P, wide);
  *b = 0;
  switch (ordinal) {
    case 1: *a = ts, *b = hr; break;                         /* tshr */
    case 2: *a = ts, *b = ts - dt; break;                    /* tstr */
    case 3: *a = ts, *b = ts - dt / 2; break;                /* tsth */
    case 4: *a = ts, *b = om; break;                         /* tsom */
    case 5: *a = ts, *b = rough_h(ts, om); break;            /* tsh */
    case 6: *a = hr, *b = om; break;                         /* hrom */
    case 7: *a = hr, *b = rough_h(ts, om); break;            /* hrh */
    case 8: *a = hr, *b = ts; break;                         /* hrtr */
    case 9: *a = hr, *b = ts / 2; break;                     /* hrth */
    case 10: *a = om, *b = rough_h(ts, om); break;           /* omh */
    case 11: *a = om, *b = ts - dt / 2; break;               /* omth */
    case 12: *a = rough_h(ts, om), *b = ts - dt; break;      /* htr */
    case 13: *a = rough_h(ts, om), *b = ts - dt / 2; break;  /* hth */
    case 14: *a = ts - dt, *b = ts - dt / 2; break;          /* trth */
    case 15: *a = ts; break;                                 /* psat */
    case 16: /* tsat: vapour pressures over ice and over water alike */
      *a = next(&d) % 2 ? uniform(&d, 0.1, 700) : uniform(&d, 600, 20000);
      if (wide) *a = uniform(&d, -10, 1e6);
      break;
    case 17: *a = hr * 20000, *b = *p; break;                /* humspe */
    case 18: *a = ts, *b = om; break;                        /* enthalp */
    case 19: *a = ts, *b = rough_v(ts, om, *p); break;       /* tsv */
  }
  if (ordinal >= 15 && ordinal <= 18) *p = 0;
}

/* ------------------------------------------------------------------------
 * Calls. */
static void *fns[20];

#if defined(ZYR_IDENTITY_LINKED)
static int load(const char *path) {
  (void)path;
  void *const linked[20] = {NULL, (void *)zyr_tshr, (void *)zyr_tstr, (void *)zyr_tsth, (void *)zyr_tsom,
                            (void *)zyr_tsh, (void *)zyr_hrom, (void *)zyr_hrh, (void *)zyr_hrtr, (void *)zyr_hrth,
                            (void *)zyr_omh, (void *)zyr_omth, (void *)zyr_htr, (void *)zyr_hth, (void *)zyr_trth,
                            (void *)zyr_psat, (void *)zyr_tsat, (void *)zyr_humspe, (void *)zyr_enthalp,
                            (void *)zyr_tsv};
  memcpy(fns, linked, sizeof fns);
  return 1;
}
#else
static int load(const char *path) {
#ifdef _WIN32
  HMODULE lib = LoadLibraryA(path);
  if (!lib) {
    fprintf(stderr, "identity: LoadLibrary(%s): error %lu\n", path, (unsigned long)GetLastError());
    return 0;
  }
#else
  void *lib = dlopen(path, RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "identity: %s\n", dlerror());
    return 0;
  }
#endif
  for (int k = 0; k < 19; k++) {
#ifdef _WIN32
    fns[zyr_ah_exports[k].ordinal] = (void *)GetProcAddress(lib, zyr_ah_exports[k].name);
#else
    fns[zyr_ah_exports[k].ordinal] = dlsym(lib, zyr_ah_exports[k].name);
#endif
    if (!fns[zyr_ah_exports[k].ordinal]) {
      fprintf(stderr, "identity: %s missing from %s\n", zyr_ah_exports[k].name, path);
      return 0;
    }
  }
  return 1;
}
#endif

/* Runs one call under the control word already set; the double result of a
 * property function goes to out[0], the untouched pattern everywhere else. */
static struct result call(const struct zyr_ah_export *e, double a, double b, double p) {
  struct result r = {0, {0}};
  double o[7];
  for (int j = 0; j < 7; j++) memcpy(&o[j], &(uint64_t){UNTOUCHED}, 8);
  void *fn = fns[e->ordinal];
  switch (e->shape) {
    case ZYR_D1: o[0] = ((d1_fn)fn)(a); break;
    case ZYR_D2: o[0] = ((d2_fn)fn)(a, b); break;
    case ZYR_STATE: r.status = ((zyr_ah_calc)fn)(a, b, p, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]); break;
  }
  for (int j = 0; j < 7; j++) r.out[j] = bits(o[j]);
  return r;
}

static uint64_t digest(const struct result *r) {
  uint64_t h = mix((uint64_t)(uint32_t)r->status);
  for (int j = 0; j < 7; j++) h = combine(h, r->out[j]);
  return h;
}

/* SIZE calls under the two settings hosts run (64- and 53-bit precision,
 * rounding to nearest), a tenth of that under the ten others, where a call
 * costs the library some twenty times as much; zyr_psat and zyr_tsat ten
 * times as many. */
static uint64_t ncalls(const struct zyr_ah_export *e, uint16_t cw, uint64_t size) {
  const uint64_t n = cw == 0x037F || cw == 0x027F ? size : (size + 9) / 10;
  return e->ordinal == 15 || e->ordinal == 16 ? 10 * n : n;
}

static void print_call(FILE *f, uint64_t seed, const struct zyr_ah_export *e, uint16_t cw, uint64_t i,
                       const struct result *r) {
  double in[3];
  inputs(seed, e->ordinal, i, &in[0], &in[1], &in[2]);
  int n = e->shape == ZYR_D1 ? 1 : e->shape == ZYR_D2 ? 2 : 3;
  fprintf(f, "%s:%04X:%" PRIu64 " (", e->name, cw, i);
  for (int j = 0; j < n; j++) fprintf(f, "%s%.17g [%016" PRIx64 "]", j ? ", " : "", in[j], bits(in[j]));
  fprintf(f, ")");
  if (e->shape == ZYR_STATE) {
    fprintf(f, " status %" PRId32 "\n", r->status);
    static const char *const slot[7] = {"ts", "th", "tr", "hr", "om", "v", "h"};
    for (int j = 0; j < 7; j++) {
      double x;
      memcpy(&x, &r->out[j], 8);
      fprintf(f, "    %-2s %016" PRIx64 " %.17g\n", slot[j], r->out[j], x);
    }
  } else {
    double x;
    memcpy(&x, &r->out[0], 8);
    fprintf(f, " = %016" PRIx64 " %.17g\n", r->out[0], x);
  }
}

static const struct zyr_ah_export *find_export(const char *name, size_t len) {
  for (int k = 0; k < 19; k++)
    if (strlen(zyr_ah_exports[k].name) == len && !strncmp(zyr_ah_exports[k].name, name, len)) return &zyr_ah_exports[k];
  return NULL;
}

/* EXPORT:CW:INDEX, e.g. zyr_psat:037F:17. */
static int show(uint64_t seed, const char *arg) {
  const char *c1 = strchr(arg, ':'), *c2 = c1 ? strchr(c1 + 1, ':') : NULL;
  const struct zyr_ah_export *e = c1 ? find_export(arg, (size_t)(c1 - arg)) : NULL;
  if (!e || !c2) {
    fprintf(stderr, "identity: bad call '%s' (EXPORT:CW:INDEX, e.g. zyr_psat:037F:17)\n", arg);
    return 0;
  }
  uint16_t cw = (uint16_t)strtoul(c1 + 1, NULL, 16);
  uint64_t i = strtoull(c2 + 1, NULL, 10);
  double a, b, p;
  inputs(seed, e->ordinal, i, &a, &b, &p);
  set_cw(cw);
  struct result r = call(e, a, b, p);
  set_cw(0x037F);
  print_call(stdout, seed, e, cw, i, &r);
  return 1;
}

/* ------------------------------------------------------------------------
 * Digests files: little-endian 64-bit words.  Header: magic, seed, size,
 * number of groups; per group (export and control word, in running order):
 * ordinal, control word, calls, inputs hash, results hash; then one digest
 * per call in the same order. */
static int put(FILE *f, uint64_t w) { return fwrite(&w, 8, 1, f) == 1; }
static int get(FILE *f, uint64_t *w) { return fread(w, 8, 1, f) == 1; }

struct group {
  uint64_t ordinal, cw, calls, inputs, results;
};
#define NGROUPS (19 * NCW)

struct run {
  uint64_t seed, size;
  FILE *digests, *dump, *against;
  const char *against_path;
  uint64_t calls[3], differ[3]; /* by kind of export */
  uint64_t skipped_groups, skipped_calls;
  char shown[16][48];           /* the first differing call of each group */
  int nshown, io_ok, exact24;
};

/* Leaves out the calls of a 24-bit group (see the top of the file), and its
 * digests in the file compared with; returns 0 if that file is truncated. */
static int skip_group(struct run *run, const struct zyr_ah_export *e, uint16_t cw, struct group *gr,
                      uint64_t want_calls) {
  gr->ordinal = e->ordinal, gr->cw = cw, gr->calls = 0;
  gr->inputs = gr->results = 0;
  run->skipped_groups++;
  run->skipped_calls += ncalls(e, cw, run->size);
  for (uint64_t i = 0, w; run->against && i < want_calls; i++)
    if (!get(run->against, &w)) {
      fprintf(stderr, "identity: %s is truncated\n", run->against_path);
      return 0;
    }
  printf("%-11s %04X  skipped: %s\n", e->name, cw,
         run->exact24 ? "not run by the other target" : "this x87 unit rounds a loaded double to 24 bits");
  return 1;
}

/* Runs the calls of one export under one control word; returns 0 if the
 * digests file to compare with does not match them, else 1. */
static int run_group(struct run *run, const struct zyr_ah_export *e, uint16_t cw, struct group *gr) {
  gr->ordinal = e->ordinal, gr->cw = cw, gr->calls = ncalls(e, cw, run->size);
  gr->inputs = gr->results = 0;
  uint64_t nd = 0, first = 0;
  set_cw(cw);
  for (uint64_t i = 0; i < gr->calls; i++) {
    double a, b, p;
    inputs(run->seed, e->ordinal, i, &a, &b, &p);
    gr->inputs = combine(combine(combine(gr->inputs, bits(a)), bits(b)), bits(p));
    struct result r = call(e, a, b, p);
    uint64_t dg = digest(&r);
    gr->results = combine(gr->results, dg);
    if (run->digests) run->io_ok &= put(run->digests, dg);
    if (run->dump) {
      set_cw(0x037F);
      print_call(run->dump, run->seed, e, cw, i, &r);
      set_cw(cw);
    }
    uint64_t other;
    if (run->against && !get(run->against, &other)) {
      set_cw(0x037F);
      fprintf(stderr, "identity: %s is truncated\n", run->against_path);
      return 0;
    }
    if (run->against && other != dg && !nd++) {
      first = i;
      if (run->nshown < 16)
        snprintf(run->shown[run->nshown++], sizeof run->shown[0], "%s:%04X:%" PRIu64, e->name, cw, i);
    }
  }
  uint16_t after = get_cw();
  set_cw(0x037F);
  printf("%-11s %04X %8" PRIu64 " calls  inputs %016" PRIx64 "  results %016" PRIx64, e->name, cw, gr->calls,
         gr->inputs, gr->results);
  if (nd) printf("  %" PRIu64 " differ, first at %" PRIu64, nd, first);
  printf("\n");
  if (after != cw) {
    printf("FAIL: %s left the control word at %04X, not %04X\n", e->name, after, cw);
    nd += gr->calls;
  }
  run->calls[e->shape] += gr->calls;
  run->differ[e->shape] += nd;
  return 1;
}

static int read_header(struct run *run, struct group want[NGROUPS]) {
  uint64_t magic = 0, n = 0;
  FILE *f = run->against;
  if (!get(f, &magic) || magic != MAGIC || !get(f, &run->seed) || !get(f, &run->size) || !get(f, &n) ||
      n != NGROUPS) {
    fprintf(stderr, "identity: %s is not a digests file of this program\n", run->against_path);
    return 0;
  }
  for (int g = 0; g < NGROUPS; g++) {
    struct group *w = &want[g];
    if (!get(f, &w->ordinal) || !get(f, &w->cw) || !get(f, &w->calls) || !get(f, &w->inputs) ||
        !get(f, &w->results)) {
      fprintf(stderr, "identity: %s is truncated\n", run->against_path);
      return 0;
    }
  }
  return 1;
}

static void write_header(struct run *run, const struct group groups[NGROUPS]) {
  FILE *f = run->digests;
  int ok = fseek(f, 0, SEEK_SET) == 0;
  ok &= put(f, MAGIC) & put(f, run->seed) & put(f, run->size) & put(f, NGROUPS);
  for (int g = 0; g < NGROUPS; g++) {
    const struct group *w = &groups[g];
    ok &= put(f, w->ordinal) & put(f, w->cw) & put(f, w->calls) & put(f, w->inputs) & put(f, w->results);
  }
  run->io_ok &= ok;
}

static const char *const kind_name[3] = {"zyr_psat/zyr_tsat", "zyr_humspe/zyr_enthalp", "calculators"};

int main(int argc, char **argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
  struct run run = {.seed = 1, .size = 1000, .io_ok = 1};
#if defined(ZYR_IDENTITY_LINKED)
  const char *lib = "the linked library", *digests_path = NULL, *dump_path = NULL;
#define LIBRARY_ARG ""
#else
  const char *lib = NULL, *digests_path = NULL, *dump_path = NULL;
#define LIBRARY_ARG " LIBRARY"
#endif
  int show_from = 0;
  for (int k = 1; k < argc; k++) {
    if (!strcmp(argv[k], "--size") && k + 1 < argc) run.size = strtoull(argv[++k], NULL, 10);
    else if (!strcmp(argv[k], "--seed") && k + 1 < argc) run.seed = strtoull(argv[++k], NULL, 10);
    else if (!strcmp(argv[k], "--digests") && k + 1 < argc) digests_path = argv[++k];
    else if (!strcmp(argv[k], "--against") && k + 1 < argc) run.against_path = argv[++k];
    else if (!strcmp(argv[k], "--dump") && k + 1 < argc) dump_path = argv[++k];
    else if (!strcmp(argv[k], "--show")) { show_from = k + 1; break; }
    else if (!lib && argv[k][0] != '-') lib = argv[k];
    else lib = NULL, k = argc;
  }
  if (!lib || (digests_path && run.against_path)) {
    fprintf(stderr, "usage: zyr-ah-identity" LIBRARY_ARG " [--size N] [--seed S] [--digests FILE | --against FILE]\n"
                    "                       [--dump FILE] [--show EXPORT:CW:INDEX...]\n");
    return 2;
  }
  if (!load(lib)) return 2;
  if (show_from) {
    int ok = 1;
    for (int k = show_from; k < argc; k++) ok &= show(run.seed, argv[k]);
    return ok ? 0 : 2;
  }

  struct group want[NGROUPS], groups[NGROUPS];
  if (run.against_path && (!(run.against = fopen(run.against_path, "rb")) || !read_header(&run, want))) {
    if (!run.against) perror(run.against_path);
    return 2;
  }
  if ((digests_path && !(run.digests = fopen(digests_path, "wb"))) || (dump_path && !(run.dump = fopen(dump_path, "w")))) {
    perror(run.digests || !digests_path ? dump_path : digests_path);
    return 2;
  }
  /* The digests go to the file as they come; the header, with the group
   * hashes, is written over its placeholder at the end. */
  if (run.digests)
    for (int w = 0; w < 4 + 5 * NGROUPS; w++) run.io_ok &= put(run.digests, 0);

  run.exact24 = exact_loads_at_24();
  printf("identity: %s, seed %" PRIu64 ", size %" PRIu64 " (zyr_psat and zyr_tsat %" PRIu64
         " calls, the others %" PRIu64 ", under 037F and 027F; a tenth of that under %d other control words)\n",
         lib, run.seed, run.size, 10 * run.size, run.size, NCW - 2);
  if (!run.exact24)
    printf("identity: this x87 unit rounds a loaded double to 24 bits under a 24-bit control word, as no CPU"
           " does (an emulator's: qemu): the 24-bit groups are skipped\n");
  clock_t t0 = clock();
  uint64_t total_hash = 0;
  for (int g = 0; g < NGROUPS; g++) {
    const struct zyr_ah_export *e = &zyr_ah_exports[g / NCW];
    const uint16_t cw = cws[g % NCW];
    const int skipped_there = run.against && IS_24_BIT(cw) && want[g].calls == 0;
    if (run.against && (want[g].ordinal != e->ordinal || want[g].cw != cw ||
                        (want[g].calls != ncalls(e, cw, run.size) && !skipped_there))) {
      fprintf(stderr, "identity: %s lists other calls\n", run.against_path);
      return 2;
    }
    if (IS_24_BIT(cw) && (!run.exact24 || skipped_there)) {
      if (!skip_group(&run, e, cw, &groups[g], run.against ? want[g].calls : 0)) return 2;
      continue;
    }
    if (!run_group(&run, e, cw, &groups[g])) return 2;
    if (run.against && want[g].inputs != groups[g].inputs) {
      printf("FAIL: the inputs differ from those of %s: the generator is not the same on both targets\n",
             run.against_path);
      return 2;
    }
    total_hash = combine(total_hash, groups[g].results);
  }
  uint64_t total = run.calls[0] + run.calls[1] + run.calls[2];
  uint64_t differ = run.differ[0] + run.differ[1] + run.differ[2];
  printf("all         %8" PRIu64 " calls  results %016" PRIx64 "  (%.1f s)\n", total, total_hash,
         (double)(clock() - t0) / CLOCKS_PER_SEC);
  if (run.skipped_groups)
    printf("skipped     %8" PRIu64 " calls in %" PRIu64 " groups at 24-bit precision\n", run.skipped_calls,
           run.skipped_groups);

  if (run.digests) {
    write_header(&run, groups);
    run.io_ok &= fclose(run.digests) == 0;
  }
  if (run.dump) run.io_ok &= fclose(run.dump) == 0;
  if (!run.io_ok) {
    fprintf(stderr, "identity: writing %s failed\n", digests_path ? digests_path : dump_path);
    return 2;
  }
  if (!run.against) return differ ? 1 : 0; /* a control word changed */
  if (!differ) {
    printf("identical: %" PRIu64 " calls give the same bits as %s", total, run.against_path);
    if (run.skipped_groups) printf(" (%" PRIu64 " skipped)", run.skipped_calls);
    printf("\n");
    return 0;
  }
  printf("FAIL: %" PRIu64 " of %" PRIu64 " calls differ from %s\n", differ, total, run.against_path);
  for (int k = 0; k < 3; k++)
    printf("  %-22s %6" PRIu64 " of %8" PRIu64 " (%.1f per million)\n", kind_name[k], run.differ[k], run.calls[k],
           1e6 * (double)run.differ[k] / (double)run.calls[k]);
  printf("the first that differs in each group, here:\n");
  for (int k = 0; k < run.nshown; k++) show(run.seed, run.shown[k]);
  printf("show:");
  for (int k = 0; k < run.nshown; k++) printf(" %s", run.shown[k]);
  printf("\n");
  return 1;
}
