"""The catalog's copies where it cannot be included, checked against it, and
the layers: no file under python/, web/ or js/ (nor app/) takes anything
from the tool's folder cli/.

The catalog comes from the program that prints it (catalog_json.cpp); the
copies are the worksheet module examples/vba/ZyrAh.bas (its declarations'
inputs, its worksheet functions' symbols, the units and pairs its
comments name), the ctypes example's table, the fuzz corpus script's
ordinals and the tool's tests' list of pairs.  Each check is also shown to
catch the fault it is for, on a copy of the text with one fault put in.

Usage: check_copies.py CATALOG_PROGRAM SOURCE_DIR [unittest args]."""
import ast
import json
import re
import subprocess
import sys
import unittest
from pathlib import Path

PROGRAM = SRC = None
CATALOG = None

# The units as the worksheet module's ASCII comments write them.
ASCII = {"°C": "degC", "m³/kg": "m3/kg"}


def read(path):
    return (SRC / path).read_text(encoding="utf-8")


# ---- Layers --------------------------------------------------------------------

# A reference to the tool's folder: an include, a path in a build file or a
# script, in either spelling.
CLI_PATH = re.compile(r"""(#\s*include\s*["<]cli/|[/\\]cli([/\\"')\s]|$)|["']cli["'])""", re.M)
LAYERED = ("python", "web", "js", "app")
SOURCES = {".cpp", ".h", ".c", ".py", ".pyi", ".js", ".mjs", ".ts", ".html", ".txt", ".cmake", ".toml", ".sh"}


def layer_problems(files):
    """(path, text) pairs that refer to cli/."""
    return [f"{path}:{text[:m.start()].count(chr(10)) + 1}: refers to the tool's folder"
            for path, text in files for m in CLI_PATH.finditer(text)]


def layered_files():
    """The sources of the layers: those git tracks, or outside a checkout
    every file but what a build leaves there."""
    git = subprocess.run(["git", "-C", str(SRC), "ls-files", "--", *LAYERED], capture_output=True, text=True)
    paths = ([SRC / p for p in git.stdout.splitlines()] if git.returncode == 0 else
             [p for top in LAYERED for p in (SRC / top).rglob("*") if "build" not in p.relative_to(SRC).parts])
    for path in sorted(paths):
        if path.resolve() == Path(__file__).resolve():
            continue  # this check, which names the copies it reads there
        if path.is_file() and (path.suffix in SOURCES or path.name == "CMakeLists.txt"):
            yield str(path.relative_to(SRC)), path.read_text(encoding="utf-8", errors="replace")


# ---- The worksheet module ----------------------------------------------------------

def vba_problems(catalog, text):
    out = []
    text = text.replace("\r\n", "\n")  # VBA's files end their lines with CR LF
    joined = re.sub(r" _\r?\n\s*", " ", text)
    declared = {}
    for name, params in re.findall(r'Public Declare (?:PtrSafe )?Function (zyr_\w+) Lib "zyr_ah\.dll" '
                                   r'Alias "\w+" \((.*)\) As',
                                   joined):
        declared.setdefault(name, re.findall(r"ByVal (\w+) As Double", params))
    if sorted(declared) != sorted(catalog["exports"]):
        out.append(f"declared {sorted(declared)}, the catalog's exports are {sorted(catalog['exports'])}")
    for pair in catalog["pairs"]:
        got = declared.get("zyr_" + pair["name"], [])
        if got != pair["in"] + ["p"]:
            out.append(f"zyr_{pair['name']} takes {got}, the catalog gives {pair['in'] + ['p']}")
    for f in catalog["functions"]:
        got = declared.get("zyr_" + f["name"], [])
        if got != f["in"]:
            out.append(f"zyr_{f['name']} takes {got}, the catalog gives {f['in']}")
    # The worksheet functions take the pairs by name from zyr_ah_app.dll; their
    # symbols start with the state's seven.
    m = re.search(r"symbols = Array\(([^)]*)\)", joined)
    symbols = re.findall(r'"(\w+)"', m.group(1))[:len(catalog["quantities"])] if m else []
    if symbols != [q["sym"] for q in catalog["quantities"]]:
        out.append(f"ZyrState's symbols {symbols}, the catalog's {[q['sym'] for q in catalog['quantities']]}")
    m = re.search(r"two given properties in the order of a and b \(([^)]*)\)", re.sub(r"\s*\n'\s*", " ", text))
    named = m.group(1).split() if m else []
    if named != [p["name"] for p in catalog["pairs"]]:
        out.append(f"the comment names the pairs {named}")
    comments = " ".join(line[2:] for line in text.splitlines() if line.startswith("' "))
    units = re.search(r"Units: (.*?)\.(?:\s|$)", comments)
    units = units.group(1) if units else ""
    for q in catalog["quantities"]:
        unit = ASCII.get(q["unit"], q["unit"])
        if q["sym"] in ("ts", "th", "tr"):
            want = f"temperatures {unit}"
        elif q["unit"] == "fraction":
            want = f"{q['sym']} a fraction"
        else:
            want = f"{q['sym']} {unit}"
        if want not in units:
            out.append(f"the units comment does not say '{want}': {units!r}")
    return out


# ---- Scripts and tests ---------------------------------------------------------------

def assigned(text, name):
    """The literal value assigned to name at the top of a Python file."""
    for node in ast.parse(text).body:
        if isinstance(node, ast.Assign) and any(getattr(t, "id", None) == name for t in node.targets):
            return node.value
    raise AssertionError(f"no {name} = ... in the file")


def ctypes_problems(catalog, text):
    table = ast.literal_eval(assigned(text, "CALCULATORS"))
    want = {p["name"]: tuple(p["in"]) for p in catalog["pairs"]}
    return [] if table == want else [f"CALCULATORS {table} is not the catalog's {want}"]


def corpus_problems(catalog, text):
    node = assigned(text, "ORDINAL")  # {n: i + 1 for i, n in enumerate("...".split())}
    names = ast.literal_eval(node.generators[0].iter.args[0].func.value).split()
    want = [e.removeprefix("zyr_") for e in catalog["exports"]]
    return [] if names == want else [f"ORDINAL's names {names} are not the exports by ordinal {want}"]


def tool_test_problems(catalog, text):
    pairs = ast.literal_eval(assigned(text, "PAIRS"))
    want = [p["name"] for p in catalog["pairs"]]
    return [] if pairs == want else [f"PAIRS {pairs} are not the catalog's {want}"]


COPIES = [  # (file, its check)
    ("examples/vba/ZyrAh.bas", vba_problems),
    ("examples/python/zyr_ah_ctypes.py", ctypes_problems),
    ("fuzz/make_corpus.py", corpus_problems),
    ("cli/tests/test_cli.py", tool_test_problems),
]


class Copies(unittest.TestCase):
    def test_each_copy_is_the_catalogs(self):
        for path, check in COPIES:
            with self.subTest(path=path):
                self.assertEqual(check(CATALOG, read(path)), [])

    def test_each_kind_of_fault_is_caught(self):
        # One fault each, in a copy of the text; the check must name it.
        mutations = [
            ("examples/vba/ZyrAh.bas", vba_problems, "(ByVal hr As Double, ByVal th As Double",
             "(ByVal th As Double, ByVal hr As Double", "zyr_hrth takes"),
            ("examples/vba/ZyrAh.bas", vba_problems, '"om", "v", "h"', '"om", "h", "v"', "ZyrState's symbols"),
            ("examples/vba/ZyrAh.bas", vba_problems, "h kJ/kg dry air", "h kcal/kg dry air", "'h kJ/kg'"),
            ("examples/vba/ZyrAh.bas", vba_problems, "hrom hrh hrtr", "hrh hrom hrtr", "the comment names"),
            ("examples/python/zyr_ah_ctypes.py", ctypes_problems, '"tsv": ("ts", "v")', '"tsv": ("v", "ts")',
             "not the catalog's"),
            ("fuzz/make_corpus.py", corpus_problems, "humspe enthalp", "enthalp humspe", "by ordinal"),
            ("cli/tests/test_cli.py", tool_test_problems, '"htr", "hth"', '"hth", "htr"', "catalog's"),
        ]
        for path, check, old, new, complaint in mutations:
            with self.subTest(path=path, fault=new):
                text = read(path)
                self.assertIn(old, text)
                found = check(CATALOG, text.replace(old, new, 1))
                self.assertTrue(any(complaint in p for p in found), [p[:300] for p in found])


class Layers(unittest.TestCase):
    def test_python_web_and_app_take_nothing_from_the_tool(self):
        files = list(layered_files())
        self.assertGreater(len(files), 20)
        self.assertEqual(layer_problems(files), [])

    def test_each_kind_of_reference_is_caught(self):
        for line in ('#include "cli/report.h"', "target_include_directories(x PRIVATE ${ZYR_AH_ROOT}/cli)",
                     'sys.path.insert(0, os.path.join(HERE, "..", "..", "cli", "tests"))',
                     "set(_tools ${PROJECT_SOURCE_DIR}/cli)"):
            with self.subTest(line=line):
                self.assertEqual(len(layer_problems([("web/x", "int a;\n" + line + "\n")])), 1)
        self.assertEqual(layer_problems([("web/x", "client/clip.h climate\n")]), [])


if __name__ == "__main__":
    PROGRAM, SRC = sys.argv[1], Path(sys.argv[2])
    CATALOG = json.loads(subprocess.run([PROGRAM], capture_output=True, text=True, check=True).stdout)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
