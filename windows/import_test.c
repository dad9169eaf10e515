/* import_test.exe - linked against the import library with the public
 * header's declarations, as a host compiled against zyr_ah.h is.  Every
 * import must be by plain name and bound to the export of that name (a wrong
 * stdcall decoration in the import library fails the link or the load), and
 * calls through the header's prototypes must give the documented figures. */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "host_cases.h"
#include "zyr_ah.h"

/* Every export of the header, referenced so that the linker puts all of
 * them in the program's import table. */
static const FARPROC referenced[19] __attribute__((used)) = {
  (FARPROC)zyr_tshr, (FARPROC)zyr_tstr, (FARPROC)zyr_tsth, (FARPROC)zyr_tsom, (FARPROC)zyr_tsh,
  (FARPROC)zyr_hrom, (FARPROC)zyr_hrh,  (FARPROC)zyr_hrtr, (FARPROC)zyr_hrth, (FARPROC)zyr_omh,
  (FARPROC)zyr_omth, (FARPROC)zyr_htr,  (FARPROC)zyr_hth,  (FARPROC)zyr_trth, (FARPROC)zyr_psat,
  (FARPROC)zyr_tsat, (FARPROC)zyr_humspe, (FARPROC)zyr_enthalp, (FARPROC)zyr_tsv,
};

int main(void) {
  int failed = 0, found[19] = {0};
  HMODULE dll = GetModuleHandleA("zyr_ah.dll");
  if (!dll || !referenced[0]) {
    printf("FAIL: zyr_ah.dll not loaded with the program\n");
    return 1;
  }
  /* The program's import entries for zyr_ah.dll, as the loader bound them. */
  const unsigned char *base = (const unsigned char *)GetModuleHandleA(NULL);
  const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
  const IMAGE_IMPORT_DESCRIPTOR *id = (const IMAGE_IMPORT_DESCRIPTOR *)(
      base + nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
  for (; id->Name; id++) {
    if (_stricmp((const char *)base + id->Name, "zyr_ah.dll")) continue;
    const IMAGE_THUNK_DATA *names = (const IMAGE_THUNK_DATA *)(base + id->OriginalFirstThunk);
    const IMAGE_THUNK_DATA *bound = (const IMAGE_THUNK_DATA *)(base + id->FirstThunk);
    for (; names->u1.AddressOfData; names++, bound++) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
        printf("FAIL: import by ordinal %u, not by name\n", (unsigned)IMAGE_ORDINAL(names->u1.Ordinal));
        failed++;
        continue;
      }
      const char *name = (const char *)((const IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData))->Name;
      int i = 0;
      while (i < 19 && strcmp(name, zyr_ah_exports[i].name)) i++;
      FARPROC at = (FARPROC)(uintptr_t)bound->u1.Function;
      if (i == 19 || at != GetProcAddress(dll, MAKEINTRESOURCEA(zyr_ah_exports[i].ordinal))) {
        printf("FAIL: import %s bound to %p\n", name, (void *)at);
        failed++;
      } else {
        found[i]++;
      }
    }
  }
  for (int i = 0; i < 19; i++)
    if (found[i] != 1) {
      printf("FAIL: %s imported %d times\n", zyr_ah_exports[i].name, found[i]);
      failed++;
    }
  /* mingw start-up leaves 64-bit precision in force before main */
  double p0 = zyr_psat(0);
  if (p0 != 611.2234388984114) {
    printf("FAIL: zyr_psat(0) = %.17g, want 611.2234388984114\n", p0);
    failed++;
  }
  double o[7];
  int32_t st = zyr_tshr(20, 0.5, 101325, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
  if (st != ZYR_AH_OK || o[0] != 20 || o[3] != 0.5) {
    printf("FAIL: zyr_tshr(20, 0.5, 101325) = %d, ts %.17g, hr %.17g\n", st, o[0], o[3]);
    failed++;
  }
  printf("%s imports: %d failed\n", sizeof(void *) == 4 ? "win32" : "win64", failed);
  return failed ? 1 : 0;
}
