/* Loads zyr_ah at run time, without its header or import library, and
 * completes a state: dlopen on Linux, LoadLibrary on Windows.
 *   dynload [path-to-library]
 */
#include <stdint.h>
#include <stdio.h>

#ifdef _WIN32
#  include <windows.h>
#  define DEFAULT_LIBRARY "zyr_ah.dll"
#else
#  include <dlfcn.h>
#  define DEFAULT_LIBRARY "libzyr_ah.so"
#endif

/* The 32-bit DLL uses stdcall; elsewhere the platform's own convention. */
#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#  define CALL __stdcall
#else
#  define CALL
#endif

/* Every calculator: two given properties, p (Pa), then the seven outputs
 * ts, th, tr, hr, om, v, h.  Returns -1 on success, 0 on failure. */
typedef int32_t(CALL *state_fn)(double, double, double, double *, double *, double *, double *,
                                double *, double *, double *);
typedef double(CALL *psat_fn)(double);

int main(int argc, char **argv) {
    const char *path = argc > 1 ? argv[1] : DEFAULT_LIBRARY;
#ifdef _WIN32
    HMODULE lib = LoadLibraryA(path);
#  define SYMBOL(name) (void *)GetProcAddress(lib, name)
#else
    void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#  define SYMBOL(name) dlsym(lib, name)
#endif
    if (!lib) {
        fprintf(stderr, "cannot load %s\n", path);
        return 1;
    }
    state_fn hrh;
    psat_fn psat;
    /* Through void *: function pointers from dlsym, as POSIX allows. */
    *(void **)&hrh = SYMBOL("zyr_hrh");
    *(void **)&psat = SYMBOL("zyr_psat");
    if (!hrh || !psat) {
        fprintf(stderr, "%s lacks zyr_hrh or zyr_psat\n", path);
        return 1;
    }

    /* Air at 50 % relative humidity holding 50 kJ/kg, at sea level. */
    double ts, th, tr, hr, om, v, h;
    if (!hrh(0.5, 50.0, 101325.0, &ts, &th, &tr, &hr, &om, &v, &h)) {
        fprintf(stderr, "zyr_hrh failed\n");
        return 1;
    }
    printf("hrh(0.5, 50): ts %.6g degC  th %.6g degC  om %.6g kg/kg  h %.6g kJ/kg\n", ts, th, om, h);
    printf("psat(25) = %.17g Pa\n", psat(25.0));
#ifdef _WIN32
    FreeLibrary(lib);
#else
    dlclose(lib);
#endif
    return 0;
}
