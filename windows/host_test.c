/* host_test.exe [PATH\zyr_ah.dll] - loads zyr_ah.dll (by default the one
 * that Windows finds, first beside the program) the way a Windows host does
 * and checks the contract of every export at the machine level:
 *   - the export directory: module name, ordinal base 1, the nineteen names
 *     undecorated and at their ordinals; imports from system DLLs only;
 *   - the version resource, read as Explorer's Properties > Details does:
 *     this build's version, product name, licence and bitness;
 *   - GetProcAddress by name and by ordinal give the same address;
 *   - loading on a thread with 53-bit precision keeps that control word;
 *   - for every call: the stack pointer moves by exactly the argument bytes
 *     (stdcall, 32-bit) or not at all (64-bit), callee-saved registers keep
 *     their values, the control word is unchanged, the x87 stack holds only
 *     the double result (32-bit) or nothing, the status is -1 as 0xFFFFFFFF;
 *   - results equal, bit for bit, the figures documented for the library and
 *     the table that the Linux build of the same sources produced.
 * Exit code 0 when everything holds, 1 otherwise. */
#include <windows.h>

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "host_cases.h"
#include "host_expected.h"

#include "host_check.h"

static uint64_t bits(double x) {
  uint64_t u;
  memcpy(&u, &x, 8);
  return u;
}


/* ------------------------------------------------------------------------
 * The probe: an assembly thunk that calls probe.fn with the argument units
 * in probe.args (4-byte words on i386, 8-byte slots on x86-64), with known
 * values in every callee-saved register, and records the stack pointer, the
 * registers, the control word and the x87 environment around the call. */
struct probe {
  uint64_t fn, args, n, sp_before, sp_after, ax, saved_sp;
  uint64_t regs[8];      /* after the call: ebx esi edi ebp | rbx rbp rsi rdi r12-r15 */
  double xmm0;           /* x86-64 double result */
  uint64_t cw_before, cw_after;
  unsigned char st0[16]; /* x87 top after the call, 80-bit, if not empty */
  unsigned char env_before[32], env_after[32];
  unsigned char xmm_after[10][16], xmm_sentinel[10][16], xmm_saved[10][16]; /* xmm6-15 */
  uint64_t st0_valid;
};
struct probe g_probe __asm__("zyr_g_probe");
void zyr_probe_call(void) __asm__("zyr_probe_call");

#define STR_(x) #x
#define STR(x) STR_(x)
#define OFF(f) STR(f)
_Static_assert(offsetof(struct probe, saved_sp) == 48, "layout");
_Static_assert(offsetof(struct probe, regs) == 56, "layout");
_Static_assert(offsetof(struct probe, xmm0) == 120, "layout");
_Static_assert(offsetof(struct probe, cw_before) == 128, "layout");
_Static_assert(offsetof(struct probe, st0) == 144, "layout");
_Static_assert(offsetof(struct probe, env_before) == 160, "layout");
_Static_assert(offsetof(struct probe, env_after) == 192, "layout");
_Static_assert(offsetof(struct probe, xmm_after) == 224, "layout");
_Static_assert(offsetof(struct probe, xmm_sentinel) == 384, "layout");
_Static_assert(offsetof(struct probe, xmm_saved) == 544, "layout");
_Static_assert(offsetof(struct probe, st0_valid) == 704, "layout");

/* After the call: environment saved (FNSTENV masks exceptions, so load it
 * back), then the top of the x87 stack taken off if it holds anything, then
 * every register freed so that the C code after the probe finds it empty. */
#define X87_AFTER                                           \
  "fnstcw " G(136) "\n\t"                                   \
  "fnstenv " G(192) "\n\t"                                  \
  "fldenv " G(192) "\n\t"                                   \
  "fxam\n\t"                                                \
  "fnstsw %ax\n\t"                                          \
  "andw $0x4500, %ax\n\t"                                   \
  "cmpw $0x4100, %ax\n\t" /* C3 and C0 alone: empty */      \
  "je 3f\n\t"                                               \
  "fstpt " G(144) "\n\t"                                    \
  "movl $1, " G(704) "\n"                                    \
  "3:\n\t"                                                  \
  "ffree %st(0)\n\tffree %st(1)\n\tffree %st(2)\n\tffree %st(3)\n\t" \
  "ffree %st(4)\n\tffree %st(5)\n\tffree %st(6)\n\tffree %st(7)\n\t"

#if defined(__i386__)
typedef uint32_t unit_t;
static const uint64_t reg_sentinel[4] = {0xB0B0B0B1u, 0x51515152u, 0xD1D1D1D2u, 0xEBEBEBECu};
static const char *const reg_names[4] = {"ebx", "esi", "edi", "ebp"};
#define NREGS 4
#define G(off) "zyr_g_probe+" #off
__asm__(
    ".text\n\t"
    ".globl zyr_probe_call\n"
    "zyr_probe_call:\n\t"
    "pushl %ebp\n\tpushl %ebx\n\tpushl %esi\n\tpushl %edi\n\t"
    "movl %esp, zyr_g_probe+48\n\t"
    "movl zyr_g_probe+16, %ecx\n\t"
    "movl zyr_g_probe+8, %esi\n"
    "1:\n\t" /* push the words from the last to the first */
    "testl %ecx, %ecx\n\t"
    "jz 2f\n\t"
    "decl %ecx\n\t"
    "pushl (%esi,%ecx,4)\n\t"
    "jmp 1b\n"
    "2:\n\t"
    "fnstcw zyr_g_probe+128\n\t"
    "fnstenv zyr_g_probe+160\n\t"
    "fldenv zyr_g_probe+160\n\t"
    "movl $0xB0B0B0B1, %ebx\n\t"
    "movl $0x51515152, %esi\n\t"
    "movl $0xD1D1D1D2, %edi\n\t"
    "movl $0xEBEBEBEC, %ebp\n\t"
    "movl %esp, zyr_g_probe+24\n\t"
    "call *zyr_g_probe\n\t"
    "movl %esp, zyr_g_probe+32\n\t"
    "movl %eax, zyr_g_probe+40\n\t"
    "movl %ebx, zyr_g_probe+56\n\t"
    "movl %esi, zyr_g_probe+64\n\t"
    "movl %edi, zyr_g_probe+72\n\t"
    "movl %ebp, zyr_g_probe+80\n\t"
    X87_AFTER
    "movl zyr_g_probe+48, %esp\n\t"
    "popl %edi\n\tpopl %esi\n\tpopl %ebx\n\tpopl %ebp\n\t"
    "ret\n");
#elif defined(__x86_64__)
typedef uint64_t unit_t;
#define S(i) "0x5EED00000000AB0" #i
static const uint64_t reg_sentinel[8] = {0x5EED00000000AB00, 0x5EED00000000AB01, 0x5EED00000000AB02,
                                         0x5EED00000000AB03, 0x5EED00000000AB04, 0x5EED00000000AB05,
                                         0x5EED00000000AB06, 0x5EED00000000AB07};
static const char *const reg_names[8] = {"rbx", "rbp", "rsi", "rdi", "r12", "r13", "r14", "r15"};
#define NREGS 8
#define G(off) "zyr_g_probe+" #off "(%rip)"
#define XMM_ALL(op, area, dir)                                                     \
  op(6, area, dir) op(7, area, dir) op(8, area, dir) op(9, area, dir)              \
  op(10, area, dir) op(11, area, dir) op(12, area, dir) op(13, area, dir)          \
  op(14, area, dir) op(15, area, dir)
#define XMM_TO(n, area, dir) "movdqu %xmm" #n ", zyr_g_probe+" #area "+16*(" #n "-6)(%rip)\n\t"
#define XMM_FROM(n, area, dir) "movdqu zyr_g_probe+" #area "+16*(" #n "-6)(%rip), %xmm" #n "\n\t"
__asm__(
    ".text\n\t"
    ".globl zyr_probe_call\n"
    "zyr_probe_call:\n\t"
    "pushq %rbp\n\tpushq %rbx\n\tpushq %rsi\n\tpushq %rdi\n\t"
    "pushq %r12\n\tpushq %r13\n\tpushq %r14\n\tpushq %r15\n\t"
    "subq $88, %rsp\n\t" /* 32 bytes of home space + 6 stack slots, 16-byte aligned */
    "movq %rsp, zyr_g_probe+48(%rip)\n\t"
    XMM_ALL(XMM_TO, 544, 0)
    "movq zyr_g_probe+8(%rip), %rsi\n\t"
    "movq zyr_g_probe+16(%rip), %rcx\n\t"
    "movq $4, %rdx\n"
    "1:\n\t" /* slots 4.. go to the stack above the home space */
    "cmpq %rcx, %rdx\n\t"
    "jae 2f\n\t"
    "movq (%rsi,%rdx,8), %r10\n\t"
    "movq %r10, (%rsp,%rdx,8)\n\t"
    "incq %rdx\n\t"
    "jmp 1b\n"
    "2:\n\t" /* slots 0-3 go to both their integer and their xmm register */
    "movsd 0(%rsi), %xmm0\n\tmovsd 8(%rsi), %xmm1\n\tmovsd 16(%rsi), %xmm2\n\tmovsd 24(%rsi), %xmm3\n\t"
    "movq 0(%rsi), %rcx\n\tmovq 8(%rsi), %rdx\n\tmovq 16(%rsi), %r8\n\tmovq 24(%rsi), %r9\n\t"
    "fnstcw zyr_g_probe+128(%rip)\n\t"
    "fnstenv zyr_g_probe+160(%rip)\n\t"
    "fldenv zyr_g_probe+160(%rip)\n\t"
    XMM_ALL(XMM_FROM, 384, 0)
    "movabsq $" S(0) ", %rbx\n\tmovabsq $" S(1) ", %rbp\n\t"
    "movabsq $" S(2) ", %rsi\n\tmovabsq $" S(3) ", %rdi\n\t"
    "movabsq $" S(4) ", %r12\n\tmovabsq $" S(5) ", %r13\n\t"
    "movabsq $" S(6) ", %r14\n\tmovabsq $" S(7) ", %r15\n\t"
    "movq %rsp, zyr_g_probe+24(%rip)\n\t"
    "call *zyr_g_probe(%rip)\n\t"
    "movq %rsp, zyr_g_probe+32(%rip)\n\t"
    "movq %rax, zyr_g_probe+40(%rip)\n\t"
    "movq %rbx, zyr_g_probe+56(%rip)\n\tmovq %rbp, zyr_g_probe+64(%rip)\n\t"
    "movq %rsi, zyr_g_probe+72(%rip)\n\tmovq %rdi, zyr_g_probe+80(%rip)\n\t"
    "movq %r12, zyr_g_probe+88(%rip)\n\tmovq %r13, zyr_g_probe+96(%rip)\n\t"
    "movq %r14, zyr_g_probe+104(%rip)\n\tmovq %r15, zyr_g_probe+112(%rip)\n\t"
    "movsd %xmm0, zyr_g_probe+120(%rip)\n\t"
    XMM_ALL(XMM_TO, 224, 0)
    X87_AFTER
    XMM_ALL(XMM_FROM, 544, 0)
    "movq zyr_g_probe+48(%rip), %rsp\n\t"
    "addq $88, %rsp\n\t"
    "popq %r15\n\tpopq %r14\n\tpopq %r13\n\tpopq %r12\n\t"
    "popq %rdi\n\tpopq %rsi\n\tpopq %rbx\n\tpopq %rbp\n\t"
    "ret\n");
#else
#error "the host test is for i386 and x86-64 Windows"
#endif

/* Non-empty registers in an FNSTENV image (tag word at byte 8, 2 bits each). */
static int x87_depth(const unsigned char *env) {
  unsigned tw = env[8] | (unsigned)env[9] << 8, n = 0;
  for (int i = 0; i < 8; i++) n += ((tw >> (2 * i)) & 3) != 3;
  return (int)n;
}

static unit_t args[16];
static unsigned nargs;
static void arg_double(double x) {
  memcpy(&args[nargs], &x, 8);
  nargs += 8 / sizeof(unit_t);
}
static void arg_ptr(void *p) { args[nargs++] = (unit_t)(uintptr_t)p; }

static HMODULE dll;
static FARPROC by_ordinal[20];

/* Calls export `ordinal` under control word `cw` through the probe, checks
 * the machine-level contract, and returns the status (calculators; outputs
 * in *outs) or stores the double result in *result. */
static int32_t call(unsigned ordinal, uint16_t cw, double a, double b, double p, double *outs[7],
                    double *result) {
  const struct zyr_ah_export *e = &zyr_ah_exports[ordinal - 1];
  static const unsigned arg_bytes[] = {[ZYR_D1] = 8, [ZYR_D2] = 16, [ZYR_STATE] = 52};
  nargs = 0;
  arg_double(a);
  if (e->shape != ZYR_D1) arg_double(b);
  if (e->shape == ZYR_STATE) {
    arg_double(p);
    for (int i = 0; i < 7; i++) arg_ptr(outs[i]);
  }
  memset(&g_probe, 0, sizeof g_probe);
  for (int i = 0; i < 10; i++) memset(g_probe.xmm_sentinel[i], 0xC0 + i, 16);
  g_probe.fn = (uint64_t)(uintptr_t)by_ordinal[ordinal];
  g_probe.args = (uint64_t)(uintptr_t)args;
  g_probe.n = nargs;
  set_cw(cw);
  zyr_probe_call();
  set_cw(0x037F);

  const char *n = e->name;
  int64_t moved = (int64_t)(g_probe.sp_after - g_probe.sp_before);
#if defined(__i386__)
  moved = (int32_t)(uint32_t)moved;
  CHECK(moved == arg_bytes[e->shape], "%s: stack pointer moved by %lld, not %u", n, (long long)moved,
        arg_bytes[e->shape]);
#else
  (void)arg_bytes;
  CHECK(moved == 0, "%s: stack pointer moved by %lld", n, (long long)moved);
  for (int i = 0; i < 10; i++)
    CHECK(!memcmp(g_probe.xmm_after[i], g_probe.xmm_sentinel[i], 16), "%s: xmm%d not preserved", n, i + 6);
#endif
  for (int i = 0; i < NREGS; i++)
    CHECK((g_probe.regs[i] & (uint64_t)(unit_t)-1) == reg_sentinel[i], "%s: %s not preserved", n, reg_names[i]);
  CHECK((uint16_t)g_probe.cw_before == cw, "%s: probe ran under %04X, not %04X", n, (uint16_t)g_probe.cw_before, cw);
  CHECK((uint16_t)g_probe.cw_after == cw, "%s: control word %04X after the call, %04X before", n,
        (uint16_t)g_probe.cw_after, cw);
  CHECK(x87_depth(g_probe.env_before) == 0, "%s: x87 stack not empty at the call", n);

  int depth = x87_depth(g_probe.env_after);
  if (e->shape == ZYR_STATE) {
    CHECK(depth == 0, "%s: %d x87 registers in use after the call", n, depth);
    uint32_t st = (uint32_t)g_probe.ax;
    CHECK(st == 0xFFFFFFFFu || st == 0, "%s: status %08X is neither -1 nor 0", n, st);
    return (int32_t)st;
  }
#if defined(__i386__)
  CHECK(depth == 1 && g_probe.st0_valid, "%s: %d x87 registers in use after the call, not 1", n, depth);
  long double top = 0;
  memcpy(&top, g_probe.st0, 10);
  *result = (double)top;
  CHECK((long double)*result == top || isnan(top), "%s: result on the x87 stack is not rounded to double", n);
#else
  CHECK(depth == 0, "%s: %d x87 registers in use after the call", n, depth);
  *result = g_probe.xmm0;
#endif
  return 0;
}

/* ------------------------------------------------------------------------ */

static void check_image(void) {
  const unsigned char *base = (const unsigned char *)dll;
  const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)base;
  const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + dos->e_lfanew);
#if defined(__i386__)
  CHECK(nt->FileHeader.Machine == IMAGE_FILE_MACHINE_I386, "machine %04X, not i386", nt->FileHeader.Machine);
  CHECK(nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC, "not PE32");
#else
  CHECK(nt->FileHeader.Machine == IMAGE_FILE_MACHINE_AMD64, "machine %04X, not x86-64", nt->FileHeader.Machine);
  CHECK(nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC, "not PE32+");
#endif
  const IMAGE_DATA_DIRECTORY *dd = nt->OptionalHeader.DataDirectory;
  const IMAGE_EXPORT_DIRECTORY *ed =
      (const IMAGE_EXPORT_DIRECTORY *)(base + dd[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
  CHECK(!strcmp((const char *)base + ed->Name, "zyr_ah.dll"), "export directory names %s",
        (const char *)base + ed->Name);
  CHECK(ed->Base == 1, "ordinal base %lu", (unsigned long)ed->Base);
  CHECK(ed->NumberOfFunctions == 19 && ed->NumberOfNames == 19, "%lu functions, %lu names",
        (unsigned long)ed->NumberOfFunctions, (unsigned long)ed->NumberOfNames);
  const DWORD *names = (const DWORD *)(base + ed->AddressOfNames);
  const WORD *ords = (const WORD *)(base + ed->AddressOfNameOrdinals);
  for (DWORD i = 0; i < ed->NumberOfNames && i < 19; i++) {
    const char *name = (const char *)base + names[i];
    unsigned ord = ords[i] + ed->Base;
    CHECK(ord >= 1 && ord <= 19 && !strcmp(name, zyr_ah_exports[ord - 1].name),
          "export name %s has ordinal %u", name, ord);
  }
  /* Only what every Windows has: no compiler run-time DLLs. */
  static const char *const system_dlls[] = {"kernel32.dll", "msvcrt.dll"};
  const IMAGE_IMPORT_DESCRIPTOR *id =
      (const IMAGE_IMPORT_DESCRIPTOR *)(base + dd[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
  for (; dd[IMAGE_DIRECTORY_ENTRY_IMPORT].Size && id->Name; id++) {
    const char *imp = (const char *)base + id->Name;
    int ok = 0;
    for (size_t k = 0; k < sizeof system_dlls / sizeof *system_dlls; k++) ok |= !_stricmp(imp, system_dlls[k]);
    CHECK(ok, "imports from %s", imp);
    printf("imports from %s\n", imp);
  }
}

/* The version resource: the numbers and strings that Explorer shows, against
 * the version this program was built with (ZYR_AH_VERSION*, from project()). */
static void check_version(void) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(dll, path, MAX_PATH), handle;
  DWORD size = n ? GetFileVersionInfoSizeW(path, &handle) : 0;
  void *info = size ? malloc(size) : NULL;
  CHECK(info && GetFileVersionInfoW(path, 0, size, info), "no version resource in %ls (error %lu)", path,
        (unsigned long)GetLastError());
  if (!info) return;
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT len = 0;
  CHECK(VerQueryValueW(info, L"\\", (void **)&fixed, &len) && len >= sizeof *fixed &&
            fixed->dwSignature == VS_FFI_SIGNATURE,
        "no fixed version information");
  if (fixed && len >= sizeof *fixed) {
    DWORD ms = MAKELONG(ZYR_AH_VERSION_MINOR, ZYR_AH_VERSION_MAJOR), ls = MAKELONG(0, ZYR_AH_VERSION_PATCH);
    CHECK(fixed->dwFileVersionMS == ms && fixed->dwFileVersionLS == ls, "file version %08lX.%08lX, want %08lX.%08lX",
          (unsigned long)fixed->dwFileVersionMS, (unsigned long)fixed->dwFileVersionLS, (unsigned long)ms,
          (unsigned long)ls);
    CHECK(fixed->dwProductVersionMS == ms && fixed->dwProductVersionLS == ls, "product version %08lX.%08lX",
          (unsigned long)fixed->dwProductVersionMS, (unsigned long)fixed->dwProductVersionLS);
    CHECK(fixed->dwFileType == VFT_DLL && fixed->dwFileOS == VOS_NT_WINDOWS32 && !fixed->dwFileFlags,
          "file type %lu, OS %08lX, flags %lX", (unsigned long)fixed->dwFileType, (unsigned long)fixed->dwFileOS,
          (unsigned long)fixed->dwFileFlags);
  }
  /* The strings of the one language listed, as Explorer looks them up. */
  WORD *lang = NULL;
  CHECK(VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void **)&lang, &len) && len == 4 &&
            lang[0] == 0x0409 && lang[1] == 1200,
        "translation is not US English, Unicode");
  static const struct { const wchar_t *name, *want; int whole; } strings[] = {
    {L"FileVersion", L"" ZYR_AH_VERSION, 1},
    {L"ProductVersion", L"" ZYR_AH_VERSION, 1},
    {L"ProductName", L"zyr_ah", 1},
    {L"OriginalFilename", L"zyr_ah.dll", 1},
    {L"LegalCopyright", L"MIT licence", 0},
    {L"FileDescription", sizeof(void *) == 4 ? L"32-bit (x86)" : L"64-bit (x64)", 0},
  };
  for (size_t i = 0; i < sizeof strings / sizeof *strings; i++) {
    wchar_t key[64];
    const wchar_t *got = NULL;
    swprintf(key, 64, L"\\StringFileInfo\\040904B0\\%ls", strings[i].name);
    if (!VerQueryValueW(info, key, (void **)&got, &len) || !len) got = L"(missing)";
    CHECK(strings[i].whole ? !wcscmp(got, strings[i].want) : wcsstr(got, strings[i].want) != NULL,
          "%ls is '%ls', want %s'%ls'", strings[i].name, got, strings[i].whole ? "" : "one with ", strings[i].want);
    printf("%ls: %ls\n", strings[i].name, got);
  }
  free(info);
}

static double psat(uint16_t cw, double t) {
  double r = 0;
  call(15, cw, t, 0, 0, NULL, &r);
  return r;
}

/* Calculators that fail write only the outputs named for them. */
static void check_failures(void) {
  struct { unsigned ordinal; double a, b; unsigned written; double om; } fails[] = {
    {19, 25, 0.5, 1u << 0 | 1u << 5, 0},                  /* tsv: ts, v */
    {5, 25, 20, 1u << 0 | 1u << 6 | 1u << 4, -0.0020229993}, /* tsh: ts, h, rejected om */
  };
  for (size_t i = 0; i < sizeof fails / sizeof *fails; i++) {
    double o[7], *po[7];
    for (int j = 0; j < 7; j++) o[j] = -777.25, po[j] = &o[j];
    const char *n = zyr_ah_exports[fails[i].ordinal - 1].name;
    int32_t st = call(fails[i].ordinal, 0x037F, fails[i].a, fails[i].b, 101325, po, NULL);
    CHECK(st == 0, "%s(%g, %g) returned %d, not 0", n, fails[i].a, fails[i].b, st);
    for (int j = 0; j < 7; j++)
      if (!(fails[i].written >> j & 1)) CHECK(o[j] == -777.25, "%s wrote output %d", n, j + 1);
    CHECK(o[0] == fails[i].a, "%s: ts %.17g", n, o[0]);
    if (fails[i].ordinal == 19) CHECK(o[5] == fails[i].b, "%s: v %.17g", n, o[5]);
    if (fails[i].ordinal == 5) {
      CHECK(o[6] == fails[i].b, "%s: h %.17g", n, o[6]);
      CHECK(fabs(o[4] - fails[i].om) < 1e-10, "%s: om %.17g", n, o[4]);
    }
  }
  /* One variable for ts and tr: 25 then 10 land in it, 10 goes to zyr_tshr
   * as the dry bulb, and the dew point written last stays. */
  double o[7] = {0}, *po[7] = {&o[0], &o[1], &o[0], &o[3], &o[4], &o[5], &o[6]};
  int32_t st = call(2, 0x037F, 25, 10, 101325, po, NULL);
  CHECK(st == -1 && fabs(o[0] - -2.99953) < 5e-6, "zyr_tstr shared ts/tr: status %d, %.17g", st, o[0]);
}

static void check_table(void) {
  int mismatched = 0;
  for (size_t i = 0; i < ZYR_NCASES; i++) {
    const struct zyr_case *c = &zyr_cases[i];
    const struct zyr_ah_export *e = &zyr_ah_exports[c->ordinal - 1];
    for (int k = 0; k < ZYR_NCW; k++) {
      const struct zyr_result *want = &zyr_expected[i][k];
      double o[7], *po[7], r = 0;
      for (int j = 0; j < 7; j++) memcpy(&o[j], &(uint64_t){ZYR_UNTOUCHED}, 8), po[j] = &o[j];
      int32_t st = call(c->ordinal, zyr_case_cws[k], c->a, c->b, c->p, po, &r);
      if (e->shape != ZYR_STATE) o[0] = r;
      int same = st == want->status;
      for (int j = 0; j < 7; j++) same &= bits(o[j]) == want->out[j];
      CHECK(same, "%s(%.17g, %.17g, %.17g) under %04X differs from the Linux build", e->name, c->a, c->b,
            c->p, zyr_case_cws[k]);
      if (!same) {
        mismatched++;
        printf("  status %d want %d\n", st, want->status);
        for (int j = 0; j < 7; j++)
          printf("  out%d %016llx want %016llx%s\n", j + 1, (unsigned long long)bits(o[j]),
                 (unsigned long long)want->out[j], bits(o[j]) == want->out[j] ? "" : "  <--");
      }
    }
  }
  printf("%u calls compared with the Linux build, %d differ\n", (unsigned)(ZYR_NCASES * ZYR_NCW), mismatched);
}

int main(int argc, char **argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
  const char *dll_path = argc > 1 ? argv[1] : "zyr_ah.dll";
  /* The exe's start-up set its own word; load under 53-bit precision, with
   * a division-by-zero flag pending that loading clears. */
  set_cw(0x027F);
  __asm__ volatile("fldz\n\tfld1\n\tfdivp\n\tfstp %%st(0)" : : : "memory");
  uint16_t sw_before_load;
  __asm__ volatile("fnstsw %0" : "=m"(sw_before_load));
  dll = LoadLibraryA(dll_path);
  uint16_t cw_after_load = get_cw(), sw_after_load;
  __asm__ volatile("fnstsw %0" : "=m"(sw_after_load));
  if (!dll) {
    printf("FAIL: LoadLibrary(%s): error %lu\n", dll_path, (unsigned long)GetLastError());
    return 1;
  }
  /* The file asked for, not another zyr_ah.dll that Windows found first. */
  char loaded[MAX_PATH] = "", wanted[MAX_PATH] = "";
  GetModuleFileNameA(dll, loaded, MAX_PATH);
  if (argc > 1) {
    GetFullPathNameA(dll_path, MAX_PATH, wanted, NULL);
    CHECK(!_stricmp(loaded, wanted), "loaded %s, not %s", loaded, wanted);
  }
  printf("loaded %s\n", loaded);
  CHECK(cw_after_load == 0x027F, "control word %04X after loading under 027F", cw_after_load);
  CHECK((sw_before_load & 0x04) && !(sw_after_load & 0x3F), "exception flags %02X before loading, %02X after",
        sw_before_load & 0x3F, sw_after_load & 0x3F);
  for (int i = 0; i < 19; i++) {
    FARPROC a = GetProcAddress(dll, zyr_ah_exports[i].name);
    FARPROC b = GetProcAddress(dll, MAKEINTRESOURCEA(zyr_ah_exports[i].ordinal));
    CHECK(a && a == b, "%s: by name %p, by ordinal %u %p", zyr_ah_exports[i].name, (void *)a,
          zyr_ah_exports[i].ordinal, (void *)b);
    by_ordinal[zyr_ah_exports[i].ordinal] = b;
  }
  if (failures) return 1;
  check_image();
  check_version();

  /* The documented saturation pressures, 53-bit right after the load. */
  struct { uint16_t cw; double t, want; } psat_figures[] = {
    {0x027F, 0, 611.2234388984109},
    {0x027F, 25, 3168.399016439472},
    {0x037F, 0, 611.2234388984114},
  };
  for (size_t i = 0; i < sizeof psat_figures / sizeof *psat_figures; i++) {
    double got = psat(psat_figures[i].cw, psat_figures[i].t);
    CHECK(bits(got) == bits(psat_figures[i].want), "zyr_psat(%g) under %04X = %.17g, want %.17g",
          psat_figures[i].t, psat_figures[i].cw, got, psat_figures[i].want);
  }

  check_failures();
  check_table();

  set_cw(0x027F);
  CHECK(FreeLibrary(dll), "FreeLibrary failed");
  CHECK(get_cw() == 0x027F, "control word %04X after unloading", get_cw());
  set_cw(0x037F);
  printf("%s: %d checks, %d failed\n", sizeof(void *) == 4 ? "win32" : "win64", checks, failures);
  return failures ? 1 : 0;
}
