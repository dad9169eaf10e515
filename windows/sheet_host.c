/* sheet_host.exe WORKBOOK_DIR MODULE.BAS CASES - does what the worksheet
 * module ZyrAh.bas does, from a program that has no DLL beside it:
 *   - before loading, zyr_ah_app.dll is not found by a bare name (so that
 *     what follows is the module's doing, not the search path's);
 *   - loads WORKBOOK_DIR\x86\ or \x64\ (by its own bitness) zyr_ah.dll, then
 *     zyr_ah_app.dll, by full path with LoadLibraryExW and
 *     LOAD_WITH_ALTERED_SEARCH_PATH, as ZyrAhLoad does;
 *   - a bare-name load of each (what a Declare's Lib "zyr_ah.dll" does)
 *     then gives that module, from that folder;
 *   - every Declare of the module (Lib and Alias, read from MODULE.BAS) is
 *     found by GetProcAddress in its DLL;
 *   - the states of CASES (lines: pair a b units p, p "-" for the module's
 *     default, the standard atmosphere at 0 m) through zyr_app_state with
 *     the module's options, under the control word of a Windows thread
 *     (027F) and of Linux (037F); the control word comes back unchanged.
 *     For each case and control word it prints
 *       case N cw K: status KIND
 *       finding CODE\tWORDS            (zyr_app_word, finding by finding)
 *       why WORDS                      (zyr_app_word, every finding: ZyrWhy)
 *       values B0 ... B6               (the bits in hex; with status -1 only)
 *     for the driver (windows/check_sheet.py) to compare with the shared
 *     table of verdicts and with the Linux tool.
 * Exit code 0 when the loading checks hold, 1 otherwise. */
#define __USE_MINGW_ANSI_STDIO 1
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/zyr_app.h"

#include "host_check.h"

static wchar_t *widen(const char *s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, NULL, 0);
  wchar_t *w = malloc(sizeof(wchar_t) * n);
  MultiByteToWideChar(CP_UTF8, 0, s, -1, w, n);
  return w;
}

/* The module's load: zyr_ah.dll, then zyr_ah_app.dll, from folder. */
static HMODULE load_from(const char *folder, const char *name) {
  char path[MAX_PATH * 2];
  snprintf(path, sizeof path, "%s\\%s", folder, name);
  wchar_t *w = widen(path);
  HMODULE h = LoadLibraryExW(w, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  free(w);
  CHECK(h != NULL, "LoadLibraryExW(%s): error %lu", path, GetLastError());
  return h;
}

/* Every "Declare ... Function NAME Lib "LIB" Alias "ALIAS"" of the module. */
static void check_declares(const char *module_path) {
  FILE *f = fopen(module_path, "rb");
  CHECK(f != NULL, "cannot open %s", module_path);
  if (!f) return;
  char line[4096];
  int declares = 0;
  while (fgets(line, sizeof line, f)) {
    char *d = strstr(line, "Declare ");
    char *lib = strstr(line, " Lib \"");
    char *alias = strstr(line, " Alias \"");
    if (!d || !lib || line[0] == '\'') continue;
    CHECK(alias != NULL, "a Declare without Alias: %s", line);
    if (!alias) continue;
    char libname[64], aliasname[64];
    if (sscanf(lib, " Lib \"%63[^\"]\"", libname) != 1 || sscanf(alias, " Alias \"%63[^\"]\"", aliasname) != 1) {
      CHECK(0, "cannot read %s", line);
      continue;
    }
    HMODULE h = GetModuleHandleA(libname);
    if (!h) h = LoadLibraryA(libname); /* kernel32 is loaded; the others must be by now */
    CHECK(h != NULL, "%s: not loaded", libname);
    CHECK(h && GetProcAddress(h, aliasname) != NULL, "%s has no %s", libname, aliasname);
    declares++;
  }
  fclose(f);
  /* 19 library functions, 7 of the application layer, 2 of kernel32, in two branches. */
  CHECK(declares == 2 * (19 + 7 + 2), "%d Declares read", declares);
}

typedef int32_t(ZYR_AH_CALL *state_fn)(int32_t, double, double, double, const struct zyr_app_options *, double *,
                                        struct zyr_app_verdict *);
typedef int32_t(ZYR_AH_CALL *word_fn)(const struct zyr_app_verdict *, int32_t, int32_t, char *, int32_t);
typedef int32_t(ZYR_AH_CALL *name_fn)(int32_t, char *, int32_t);
typedef int32_t(ZYR_AH_CALL *find_fn)(const char *, int32_t);
typedef double(ZYR_AH_CALL *pressure_fn)(double, int32_t);

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: sheet_host.exe WORKBOOK_DIR MODULE.BAS CASES\n");
    return 2;
  }
  const char *bits = sizeof(void *) == 8 ? "x64" : "x86";
  char folder[MAX_PATH * 2];
  snprintf(folder, sizeof folder, "%s\\%s", argv[1], bits);

  CHECK(LoadLibraryA("zyr_ah_app.dll") == NULL, "zyr_ah_app.dll found by the search path before the module's load");
  HMODULE lib = load_from(folder, "zyr_ah.dll");
  HMODULE app = load_from(folder, "zyr_ah_app.dll");
  if (!lib || !app) return 1;
  CHECK(LoadLibraryA("zyr_ah.dll") == lib, "a bare zyr_ah.dll is another module");
  CHECK(LoadLibraryA("zyr_ah_app.dll") == app, "a bare zyr_ah_app.dll is another module");
  char path[MAX_PATH];
  GetModuleFileNameA(app, path, sizeof path);
  char want[MAX_PATH * 2];
  snprintf(want, sizeof want, "\\%s\\zyr_ah_app.dll", bits);
  CHECK(strlen(path) > strlen(want) && _stricmp(path + strlen(path) - strlen(want), want) == 0,
        "zyr_ah_app.dll loaded from %s", path);
  printf("loaded %s\n", path);
  check_declares(argv[2]);

  state_fn state = (state_fn)(void (*)(void))GetProcAddress(app, "zyr_app_state");
  word_fn word = (word_fn)(void (*)(void))GetProcAddress(app, "zyr_app_word");
  name_fn kind_name = (name_fn)(void (*)(void))GetProcAddress(app, "zyr_app_kind_name");
  name_fn code_name = (name_fn)(void (*)(void))GetProcAddress(app, "zyr_app_code_name");
  find_fn pair_find = (find_fn)(void (*)(void))GetProcAddress(app, "zyr_app_pair_find");
  pressure_fn standard = (pressure_fn)(void (*)(void))GetProcAddress(app, "zyr_app_standard_pressure");
  if (!state || !word || !kind_name || !code_name || !pair_find || !standard) return 1;

  FILE *cases = fopen(argv[3], "rb");
  CHECK(cases != NULL, "cannot open %s", argv[3]);
  if (!cases) return 1;
  char pair[16], pt[64];
  double a, b;
  int units, n = 0;
  static const uint16_t cws[2] = {0x027F, 0x037F};
  while (fscanf(cases, "%15s %lf %lf %d %63s", pair, &a, &b, &units, pt) == 5) {
    n++;
    for (int c = 0; c < 2; c++) {
      set_cw(cws[c]);
      /* As ZyrStates: the pair by name, the default pressure, the options. */
      int32_t ordinal = pair_find(pair, (int32_t)strlen(pair));
      double p = strcmp(pt, "-") == 0 ? standard(0.0, units) : strtod(pt, NULL);
      struct zyr_app_options o = {units, units, ZYR_APP_CHECKED, 0, 0, 0};
      struct zyr_app_verdict v;
      double s[ZYR_APP_VALUES];
      int32_t ok = state(ordinal, a, b, p, &o, s, &v);
      CHECK(get_cw() == cws[c], "case %d: control word %04X after the call, was %04X", n, get_cw(), cws[c]);
      char text[2048], name[64];
      kind_name(v.kind, name, sizeof name);
      printf("case %d cw %04X: %ld %s\n", n, cws[c], (long)ok, name);
      for (int i = 0; i < v.count; i++) {
        code_name(v.finding[i].code, name, sizeof name);
        word(&v, i, units, text, sizeof text);
        printf("finding %s\t%s\n", name, text);
      }
      word(&v, -1, units, text, sizeof text);
      printf("why %s\n", text);
      if (ok == -1) {
        printf("values");
        for (int i = 0; i < 7; i++) {
          uint64_t u;
          memcpy(&u, &s[i], 8);
          printf(" %016llx", (unsigned long long)u);
        }
        printf("\n");
      }
    }
  }
  fclose(cases);
  printf("%d cases, %d checks, %d failures\n", n, checks, failures);
  return failures ? 1 : 0;
}
