/* zyr-ah-x87-count LIBRARY [TS HR [P]]
 *
 * Single-steps one zyr_tshr call (default 20 degC, 0.5, 101325 Pa) in a
 * child process and counts the instructions it executes: all of them, and
 * the x87 ones that mark exponentials (FLDL2E, F2XM1, FSCALE) and
 * logarithms (FLDLN2, FYL2X).  The counts are exact and independent of the
 * machine's load, unlike times.  Linux on x86-64 only (ptrace). */
#include <dlfcn.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "air/catalog.h"


/* Two-byte D9 xx forms; no prefix is needed for any of them. */
static const struct {
  unsigned char op;
  const char *name;
} marks[] = {{0xEA, "fldl2e"}, {0xF0, "f2xm1"}, {0xFD, "fscale"}, {0xED, "fldln2"}, {0xF1, "fyl2x"}};
#define NMARKS (sizeof marks / sizeof *marks)

static void child(const char *lib, double ts, double hr, double p) {
  void *h = dlopen(lib, RTLD_NOW);
  zyr_ah_calc f = h ? (zyr_ah_calc)dlsym(h, "zyr_tshr") : NULL;
  if (!f) _exit(3);
  double o[7];
  ptrace(PTRACE_TRACEME, 0, NULL, NULL);
  raise(SIGSTOP); /* counting starts here ... */
  f(ts, hr, p, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
  raise(SIGSTOP); /* ... and ends here */
  _exit(0);
}

int main(int argc, char **argv) {
  if (argc != 2 && argc != 4 && argc != 5) {
    fprintf(stderr, "usage: zyr-ah-x87-count LIBRARY [TS HR [P]]\n");
    return 2;
  }
  double ts = argc > 2 ? atof(argv[2]) : 20, hr = argc > 3 ? atof(argv[3]) : 0.5;
  double p = argc > 4 ? atof(argv[4]) : 101325;
  pid_t pid = fork();
  if (pid == 0) child(argv[1], ts, hr, p);
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    fprintf(stderr, "x87-count: the child did not start (library not loaded?)\n");
    return 1;
  }
  unsigned long total = 0, count[NMARKS] = {0};
  for (;;) {
    if (ptrace(PTRACE_SINGLESTEP, pid, NULL, NULL) != 0 || waitpid(pid, &status, 0) != pid) {
      perror("x87-count: ptrace");
      return 1;
    }
    if (!WIFSTOPPED(status)) {
      fprintf(stderr, "x87-count: the child ended early\n");
      return 1;
    }
    if (WSTOPSIG(status) == SIGSTOP) break;
    struct user_regs_struct regs;
    ptrace(PTRACE_GETREGS, pid, NULL, &regs);
    unsigned long word = (unsigned long)ptrace(PTRACE_PEEKTEXT, pid, (void *)regs.rip, NULL);
    total++;
    if ((word & 0xFF) == 0xD9)
      for (size_t k = 0; k < NMARKS; k++) count[k] += (word >> 8 & 0xFF) == marks[k].op;
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  printf("zyr_tshr(%g, %g, %g): %lu instructions;", ts, hr, p, total);
  for (size_t k = 0; k < NMARKS; k++) printf(" %s %lu", marks[k].name, count[k]);
  printf("\n");
  return 0;
}
