"""Checks the VBA module against the C header: the Declare statements (the
same nineteen functions, argument counts, types, ByVal/ByRef and names, in
both the VBA7 (PtrSafe) and the older branch), and the worksheet functions'
dispatch (every function reached under its own name, with the worksheet's
numbers in argument order and the state's seven variables in output order).
No Office runs here, so this is what keeps the module honest.
Usage: check_vba_declares.py CC HEADER MODULE.BAS"""
import re
import subprocess
import sys
import unittest

CC = HEADER = MODULE = None
C_TO_VBA = {"double": "Double", "int32_t": "Long"}


def header_prototypes(cc, header):
    """name -> (return type, [(name, type, by_ref)]) from the preprocessed header."""
    text = subprocess.run([cc, "-E", "-P", "-DZYR_AH_STATIC", "-x", "c", header],
                          capture_output=True, text=True, check=True).stdout
    protos = {}
    for ret, name, params in re.findall(r"\b(int32_t|double)\s+(zyr_\w+)\s*\(([^)]*)\)\s*;", text):
        args = []
        for p in params.split(","):
            m = re.fullmatch(r"\s*(\w+)\s*(\*?)\s*(\w+)\s*", p)
            args.append((re.sub(r"_out$", "", m.group(3)), C_TO_VBA[m.group(1)], bool(m.group(2))))
        protos[name] = (C_TO_VBA[ret], args)
    return protos


def vba_branches(text):
    """{'VBA7': declare lines, 'else': declare lines} from the #If VBA7 block."""
    text = re.sub(r" _\r?\n\s*", " ", text)  # join continued lines
    m = re.search(r"^#If VBA7 Then\r?\n(.*?)^#Else\r?\n(.*?)^#End If", text, re.S | re.M)
    if not m:
        raise AssertionError("no #If VBA7 Then ... #Else ... #End If block")
    return {"VBA7": m.group(1).splitlines(), "else": m.group(2).splitlines()}


DECLARE = re.compile(r'Public Declare (PtrSafe )?Function (\w+) Lib "zyr_ah\.dll" \((.*)\) As (\w+)$')


def problems(protos, module_text):
    """Every way the module's declarations differ from the header."""
    out = []
    for branch, lines in vba_branches(module_text).items():
        seen = set()
        for line in filter(None, (l.strip() for l in lines)):
            m = DECLARE.match(line)
            if not m:
                out.append("%s: not a Declare of zyr_ah.dll: %s" % (branch, line))
                continue
            ptrsafe, name, params, ret = m.groups()
            seen.add(name)
            if bool(ptrsafe) != (branch == "VBA7"):
                out.append("%s: %s: PtrSafe belongs in the VBA7 branch only" % (branch, name))
            if name not in protos:
                out.append("%s: %s is not in the header" % (branch, name))
                continue
            want_ret, want_args = protos[name]
            if ret != want_ret:
                out.append("%s: %s returns %s, header says %s" % (branch, name, ret, want_ret))
            args = []
            for p in params.split(","):
                a = re.fullmatch(r"\s*(ByVal |ByRef )?(\w+) As (\w+)\s*", p)
                if not a:
                    out.append("%s: %s: cannot read argument '%s'" % (branch, name, p))
                    break
                args.append((a.group(2).rstrip("_"), a.group(3), a.group(1) != "ByVal "))
            else:
                if len(args) != len(want_args):
                    out.append("%s: %s takes %d arguments, header says %d"
                               % (branch, name, len(args), len(want_args)))
                for i, (got, want) in enumerate(zip(args, want_args), 1):
                    if got != want:
                        out.append("%s: %s argument %d is %s, header says %s" % (branch, name, i, got, want))
        for name in sorted(set(protos) - seen):
            out.append("%s: %s is not declared" % (branch, name))
    return out


# A dispatch line of a worksheet function: Case "tshr": ok = zyr_tshr(...)
CASE = re.compile(r'^\s*Case "(\w+)":[^\n]*?\b(zyr_\w+)\(', re.M)


def call_arguments(text, start):
    """The comma-separated arguments of the call whose '(' precedes start."""
    depth, args, arg = 1, [], ""
    for ch in text[start:]:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if depth == 0 or (ch == "," and depth == 1):
            args.append(arg.strip())
            arg = ""
            if depth == 0:
                return args
        else:
            arg += ch
    raise AssertionError("unclosed call at %d" % start)


def dispatch_problems(protos, module_text):
    """Every way the worksheet functions' dispatch misses or miscalls a function:
    each is called once, under a Case of its own name, with the worksheet's
    numbers x(0), x(1), ... for its by-value arguments and the state's
    variables s(0)..s(6) for its outputs, whose symbols list the header's
    outputs in order."""
    out, seen = [], {}
    for m in CASE.finditer(module_text):
        label, name = m.groups()
        seen[name] = seen.get(name, 0) + 1
        if name != "zyr_" + label:
            out.append('Case "%s" calls %s' % (label, name))
        if name not in protos:
            out.append("%s is not in the header" % name)
            continue
        params = protos[name][1]
        by_value = sum(not by_ref for _, _, by_ref in params)
        want = ["x(%d)" % i for i in range(by_value)] + ["s(%d)" % i for i in range(len(params) - by_value)]
        got = call_arguments(module_text, m.end())
        if got != want:
            out.append("%s called with (%s), want (%s)" % (name, ", ".join(got), ", ".join(want)))
    for name in sorted(protos):
        if seen.get(name, 0) != 1:
            out.append("%s is dispatched %d times" % (name, seen.get(name, 0)))
    outputs = [a[0] for a in protos["zyr_tshr"][1] if a[2]]
    m = re.search(r"symbols = Array\(([^)]*)\)", module_text)
    symbols = re.findall(r'"(\w+)"', m.group(1)) if m else []
    if symbols != outputs:
        out.append("worksheet symbols %s, the header's outputs are %s" % (symbols, outputs))
    return out


class Module(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.protos = header_prototypes(CC, HEADER)
        with open(MODULE, newline="") as f:
            cls.text = f.read()


class Declares(Module):

    def test_header_has_the_nineteen_functions(self):
        self.assertEqual(len(self.protos), 19)
        self.assertEqual(self.protos["zyr_tshr"][1][:3], [("ts", "Double", False), ("hr", "Double", False),
                                                           ("p", "Double", False)])
        self.assertEqual(len(self.protos["zyr_tsv"][1]), 10)

    def test_module_matches_the_header(self):
        self.assertEqual(problems(self.protos, self.text), [])

    def test_each_kind_of_mismatch_is_caught(self):
        tshr = "Function zyr_tshr Lib"
        # One fault each, in a copy of the module; the checker must name it.
        mutations = [
            ("argument dropped", "ByVal hr As Double, ByVal h As Double, ByVal p As Double",
             "ByVal hr As Double, ByVal h As Double", "zyr_hrh takes 9 arguments"),
            ("output by value", ", om_ As Double", ", ByVal om_ As Double", "argument 8"),
            ("status as Integer", "h_ As Double) As Long", "h_ As Double) As Integer", "returns Integer"),
            ("pair swapped", "zyr_hrth Lib \"zyr_ah.dll\" (ByVal hr As Double, ByVal th As Double",
             "zyr_hrth Lib \"zyr_ah.dll\" (ByVal th As Double, ByVal hr As Double", "zyr_hrth argument 1"),
            ("PtrSafe missing", "Declare PtrSafe " + tshr, "Declare " + tshr, "PtrSafe"),
            ("declaration removed", "Public Declare Function zyr_tsat", "' Public Declare Function zyr_tsat",
             "zyr_tsat is not declared"),
        ]
        joined = re.sub(r" _\r?\n\s*", " ", self.text)
        for what, old, new, complaint in mutations:
            with self.subTest(what):
                self.assertIn(old, joined)
                found = problems(self.protos, joined.replace(old, new, 1))
                self.assertTrue(any(complaint in p for p in found), found)


class WorksheetDispatch(Module):
    def test_every_function_is_dispatched_by_its_name(self):
        self.assertEqual(dispatch_problems(self.protos, self.text), [])

    def test_each_kind_of_dispatch_fault_is_caught(self):
        outs = "s(0), s(1), s(2), s(3), s(4), s(5), s(6)"
        mutations = [
            ("wrong calculator", 'Case "hrth": ok = zyr_hrth(', 'Case "hrth": ok = zyr_hth(',
             'Case "hrth" calls zyr_hth'),
            ("calculator left out", 'Case "trth":', "' Case \"trth\":", "zyr_trth is dispatched 0 times"),
            ("outputs swapped", "zyr_tsom(x(0), x(1), x(2), " + outs,
             "zyr_tsom(x(0), x(1), x(2), " + outs.replace("s(0), s(1)", "s(1), s(0)"), "zyr_tsom called with"),
            ("inputs swapped", "zyr_humspe(x(0), x(1))", "zyr_humspe(x(1), x(0))", "zyr_humspe called with"),
            ("symbols reordered", '"hr", "om"', '"om", "hr"', "worksheet symbols"),
        ]
        for what, old, new, complaint in mutations:
            with self.subTest(what):
                self.assertIn(old, self.text)
                found = dispatch_problems(self.protos, self.text.replace(old, new, 1))
                self.assertTrue(any(complaint in p for p in found), found)


if __name__ == "__main__":
    CC, HEADER, MODULE = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
