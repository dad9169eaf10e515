#!/usr/bin/env python3
"""A page runs as it reads: every shell command a page shows is run, and
what it prints is compared with the output the page shows under it; every
relative link leads to a file, and to a heading of it, that exist.

    check_docs.py SRC BUILD PAGE

checks PAGE (README.md or docs/*.md) and exits 1 on the first page fault,
naming its line.  How a page shows what runs, in fenced blocks:

  ```console  `$ CMD` is a command (a line ending in `\\` goes on); the lines
              up to the next `$` are its output: lines starting `zyr-ah:` are
              the tool's messages (stderr), the others its standard output,
              and a line `...` stands for any number of lines.  Every line
              must match, on both streams.  A command shown with no message
              must exit 0; `$ echo $?` shows the status of the one before.
  ```sh       commands whose output is not shown; each must exit 0.
  <!-- file: NAME -->    on the line before a block: the block is written to
                         NAME (in the tree below) where it stands.
  <!-- not run: WHY -->  on the line before a console or sh block: it is not
                         run here (a long run, an install, Windows only), and
                         the page's source says why.

A page's commands run in order, in one shell, in a copy of the source tree
in which `build` is the build directory and build/cli is first on PATH.
A committed file that a command writes must come out unchanged (a page that
says how a file was made must make it).  Python examples (```pycon) are run
by the Python package's tests (python/tests/test_api.py), which read the
blocks through read_blocks() below.
"""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from typing import NamedTuple

LANGUAGES = {"console", "sh", "text", "c", "cmake", "pycon", "vb", "csv", "js"}
RUN = {"console", "sh"}
FENCE = re.compile(r"^(\s*)```(\S*)\s*$")
MARK = re.compile(r"^<!-- (not run|file): (\S.*?) -->$")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
# A command outside a fence would escape the test: an indented code block.
LOOSE_COMMAND = re.compile(r"^ {4,}(\$ |zyr-ah |build/|scripts/|cmake |ctest |python3 |cc )")
EOF_WORD = "ZYR_AH_DOCS_EOF"


class Block(NamedTuple):
    lang: str
    text: str         # the lines inside the fence, its indentation removed
    line: int         # where the fence opens (1-based)
    mark: tuple       # ("not run" | "file", argument), or None


def read_blocks(page):
    """The fenced blocks of a page, and the faults of its layout."""
    lines = Path(page).read_text(encoding="utf-8").splitlines()
    blocks, faults = [], []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            if LOOSE_COMMAND.match(lines[i]):
                faults.append(f"{page}:{i + 1}: a command outside a fenced block: {lines[i].strip()}")
            i += 1
            continue
        indent, lang, start = m.group(1), m.group(2), i
        body = []
        i += 1
        while i < len(lines) and not re.match(r"^\s*```\s*$", lines[i]):
            body.append(lines[i][len(indent):] if lines[i].startswith(indent) else lines[i].lstrip())
            i += 1
        if i == len(lines):
            faults.append(f"{page}:{start + 1}: a fence that is never closed")
        i += 1
        before = next((lines[j].strip() for j in range(start - 1, -1, -1) if lines[j].strip()), "")
        mark = MARK.match(before)
        mark = mark.groups() if mark else None
        if lang not in LANGUAGES:
            faults.append(f"{page}:{start + 1}: a block in {lang or 'no language'}; "
                          f"one of {', '.join(sorted(LANGUAGES))}")
        if mark and mark[0] == "not run" and lang not in RUN:
            faults.append(f"{page}:{start + 1}: 'not run' marks a {lang} block, which never runs")
        blocks.append(Block(lang, "\n".join(body) + "\n", start + 1, mark))
    return blocks, faults


# Links --------------------------------------------------------------------

def slug(heading):
    """The anchor a heading gets on the code host: lower case, punctuation
    (backticks, colons, dots) dropped, blanks as hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(page):
    seen, result = {}, set()
    inside = False
    for line in Path(page).read_text(encoding="utf-8").splitlines():
        if FENCE.match(line) or (inside and re.match(r"^\s*```\s*$", line)):
            inside = not inside
            continue
        m = re.match(r"^#{1,6}\s+(.*?)\s*#*$", line)
        if m and not inside:
            s = slug(m.group(1))
            n = seen.get(s, 0)
            seen[s] = n + 1
            result.add(s if n == 0 else f"{s}-{n}")
    return result


def link_faults(page, src):
    faults = []
    text = Path(page).read_text(encoding="utf-8")
    outside = re.sub(r"^\s*```.*?^\s*```\s*$", "", text, flags=re.S | re.M)
    for target in LINK.findall(outside):
        if re.match(r"^[a-z]+:", target):
            continue  # a web address: not checked here
        path, _, anchor = target.partition("#")
        dest = (page.parent / path).resolve() if path else page.resolve()
        if not dest.exists():
            faults.append(f"{page}: a link to {target}: no such file")
        elif anchor and dest.suffix == ".md" and anchor not in anchors(dest):
            faults.append(f"{page}: a link to {target}: no such heading in {dest.name}")
        elif src.resolve() not in dest.parents and dest != src.resolve():
            faults.append(f"{page}: a link to {target} leaves the source tree")
    if page.name == "README.md":
        linked = {(page.parent / t.partition("#")[0]).resolve() for t in LINK.findall(outside)}
        for other in sorted((src / "docs").glob("*.md")):
            if other.resolve() not in linked:
                faults.append(f"{page}: no link to {other.relative_to(src)}")
    return faults


# Commands -----------------------------------------------------------------

class Command(NamedTuple):
    line: int
    text: str
    stdout: list      # shown lines; None where the page shows none (sh)
    stderr: list


def commands(block):
    """The commands of a console or sh block, with the output shown."""
    result = []
    lines = block.text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if block.lang == "console" and not line.startswith("$ "):
            raise ValueError(f"line {block.line + i + 1}: output before any command: {line}")
        if block.lang == "sh" and (not line.strip() or line.lstrip().startswith("#")):
            i += 1
            continue
        at, text = block.line + i + 1, line[2:] if block.lang == "console" else line
        while text.endswith("\\") and i + 1 < len(lines):
            i += 1
            text += "\n" + lines[i]
        i += 1
        out = []
        while block.lang == "console" and i < len(lines) and not lines[i].startswith("$ "):
            out.append(lines[i])
            i += 1
        stdout = [x for x in out if not x.startswith("zyr-ah:")]
        stderr = [x for x in out if x.startswith("zyr-ah:")]
        result.append(Command(at, text, stdout if block.lang == "console" else None, stderr))
    return result


def matches(shown, got):
    """Shown lines against printed ones, `...` standing for any lines."""
    pattern = "".join(r"(?:.*\n)*?" if x == "..." else re.escape(x) + r"\n" for x in shown)
    return re.fullmatch(pattern, "".join(x + "\n" for x in got)) is not None


def copy_tree(src, build, work):
    """The source tree without its history and build trees (build*/, the
    Python package's python/build, out/), and `build`."""
    def skip(folder, names):
        top = Path(folder).resolve() == src.resolve()
        return [n for n in names if n == ".git" or (top and n == "out")
                or (n.startswith("build") and Path(folder, n).is_dir())]
    shutil.copytree(src, work, ignore=skip, symlinks=True)
    os.symlink(build.resolve(), work / "build")


def run_page(page, src, build):
    blocks, faults = read_blocks(page)
    faults += link_faults(page, src)
    steps = []  # (block, command or None for a file)
    for block in blocks:
        if block.mark and block.mark[0] == "file":
            steps.append((block, None))
        elif block.lang in RUN and not (block.mark and block.mark[0] == "not run"):
            try:
                steps += [(block, c) for c in commands(block)]
            except ValueError as e:
                faults.append(f"{page}:{e}")
    if faults:
        return faults
    with tempfile.TemporaryDirectory(prefix="zyr-ah-docs-") as tmp:
        work, out = Path(tmp, "src"), Path(tmp, "out")
        copy_tree(src, build, work)
        out.mkdir()
        script = []
        for n, (block, command) in enumerate(steps):
            if command is None:
                script.append(f"cat > {block.mark[1]} <<'{EOF_WORD}'\n{block.text}{EOF_WORD}")
            else:
                # $? stays the command's own for an `echo $?` after it.
                script.append(f"{{ {command.text}\n}} >{out}/{n}.out 2>{out}/{n}.err; "
                              f"s=$?; echo $s >{out}/{n}.status; (exit $s)")
        env = dict(os.environ, PATH=f"{work / 'build' / 'cli'}{os.pathsep}{os.environ['PATH']}")
        subprocess.run(["bash", "-c", "\n".join(script)], cwd=work, env=env, timeout=600,
                       stdin=subprocess.DEVNULL)
        for n, (block, command) in enumerate(steps):
            if command is None:
                continue
            where = f"{page}:{command.line}: $ {command.text}"
            status = (out / f"{n}.status").read_text().strip()
            stdout = (out / f"{n}.out").read_text(encoding="utf-8", errors="replace").splitlines()
            stderr = (out / f"{n}.err").read_text(encoding="utf-8", errors="replace").splitlines()
            if command.stdout is None:  # sh: no output shown
                if status != "0":
                    faults.append(f"{where}\n  exit status {status}\n" + "\n".join(stderr[-20:]))
                continue
            for stream, shown, got in (("stdout", command.stdout, stdout), ("stderr", command.stderr, stderr)):
                if not matches(shown, got):
                    diff = difflib.unified_diff(shown, got, "shown", "printed", lineterm="")
                    faults.append(f"{where}\n  {stream} differs:\n" + "\n".join(diff))
            if not command.stderr and status != "0":
                faults.append(f"{where}\n  exit status {status}, shown as a success")
        for folder, _, names in os.walk(work):  # not into `build`, a link
            for path in (Path(folder, n) for n in names):
                committed = src / path.relative_to(work)
                if path.is_symlink() or not committed.is_file() or path.read_bytes() == committed.read_bytes():
                    continue
                faults.append(f"{page}: {committed.relative_to(src)} comes out of the page's blocks and "
                              "commands otherwise than it is committed (a stale file or a stale page)")
    return faults


def main(argv):
    src, build, page = Path(argv[1]), Path(argv[2]), Path(argv[3])
    faults = run_page(page, src, build)
    for fault in faults:
        print(fault, file=sys.stderr)
    ran = sum(1 for b in read_blocks(page)[0] if b.lang in RUN and not (b.mark and b.mark[0] == "not run"))
    print(f"{page.name}: {ran} blocks run, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
