"""check_tool.py RUN BITS EXE LINUX_TOOL PAGE...

The Windows build of the tool (EXE, run through RUN: scripts/win32-setup.sh
run32 or run64 as BITS says) answers as the Linux build (LINUX_TOOL) does:
every self-contained `$ zyr-ah ...` command the pages show (no pipe, no
redirection, no file), and the chart, give the same standard output,
messages and exit status.  A Windows program ends its lines in CRLF: the
Windows outputs are compared with CR LF read as LF.  Exit 77 (skipped) when
Wine is not set up."""
import re
import shlex
import subprocess
import sys
import unittest

RUN = BITS = EXE = LINUX = None
PAGES = []
COMMAND = re.compile(r"^\$ zyr-ah (.*)$")


def page_commands(pages):
    """The argument lists of the pages' self-contained tool commands."""
    out = []
    for page in pages:
        with open(page, encoding="utf-8") as f:
            for line in f:
                m = COMMAND.match(line.rstrip("\n"))
                if not m:
                    continue
                args = shlex.split(m.group(1), comments=True)
                if any(a in ("|", ">", "<", "-", "--points", "--batch") or a.startswith((">", "<")) or
                       a.endswith((".csv", ".txt", ".svg")) for a in args):
                    continue
                if args not in out:
                    out.append(args)
    return out


def run(argv):
    p = subprocess.run(argv, capture_output=True, timeout=600)
    return p.returncode, p.stdout, p.stderr


class Tool(unittest.TestCase):
    def same(self, args):
        want = run([LINUX] + args)
        got = run([RUN, "run%s" % BITS, EXE] + args)
        if got[0] == 77 and b"SKIPPED" in got[1]:
            self.skipTest(got[1].decode().strip())
        self.assertEqual(got[0], want[0], args)
        self.assertEqual(got[1].replace(b"\r\n", b"\n"), want[1], args)
        # Wine's own chatter on stderr is not the tool's: its lines start "wine" or a hex thread id.
        messages = [l for l in got[2].replace(b"\r\n", b"\n").splitlines(True)
                    if not re.match(rb"^([0-9a-f]{4}:|wine)", l)]
        self.assertEqual(b"".join(messages), want[2], args)

    def test_the_pages_commands(self):
        commands = page_commands(PAGES)
        self.assertGreaterEqual(len(commands), 5, commands)
        for args in commands:
            with self.subTest(" ".join(args)):
                self.same(args)

    def test_the_chart(self):
        self.same(["chart", "--units", "ip"])


if __name__ == "__main__":
    RUN, BITS, EXE, LINUX = sys.argv[1:5]
    PAGES = sys.argv[5:]
    probe = subprocess.run([RUN, "run%s" % BITS, EXE, "--version"], capture_output=True)
    if probe.returncode == 77:
        print(probe.stdout.decode().strip())
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]])
