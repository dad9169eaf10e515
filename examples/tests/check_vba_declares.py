"""Checks the VBA module against the C headers and the export lists: every
Declare (in both the VBA7 (PtrSafe) and the older branch) names a function
of its DLL's .def under its Alias, with the header's return type and
arguments (names, types, ByVal/ByRef) in order; the nineteen library
functions are all declared, Public under their own names; the Types the
module passes mirror the header's structs field for field; the worksheet
functions' symbols and quantity numbers are the DLL's order.  No Office
runs here, so this is what keeps the module honest (the Windows tests,
windows/check_sheet.py, load the DLLs the module's way and call them).
Usage: check_vba_declares.py CC INCLUDE_DIR APP_HEADER ZYR_AH_DEF APP_DEF CATALOG MODULE.BAS"""
import re
import subprocess
import sys
import unittest

CC = INCLUDE = APP_HEADER = LIB_DEF = APP_DEF = CATALOG = MODULE = None
SCALAR = {"double": "Double", "int32_t": "Long"}
POINTER = {"double": "Double", "int32_t": "Long", "char": "Byte", "struct zyr_app_options": "ZyrOptions",
           "struct zyr_app_verdict": "ZyrVerdict"}
# The Win32 functions the module declares: (VBA name's alias) -> arguments
# as (name, pointer?) and whether the result is a pointer (LongPtr).
WIN32 = {"LoadLibraryExW": ([("path", True), ("file", True), ("flags", False)], True),
         "MultiByteToWideChar": ([("codePage", False), ("flags", False), ("bytes", None), ("count", False),
                                  ("text", True), ("size", False)], False)}


def prototypes(cc, include, header):
    """name -> (return type, [(name, VBA type, by_ref)]) from the preprocessed header."""
    text = subprocess.run([cc, "-E", "-P", "-DZYR_AH_STATIC", "-I", include, "-x", "c", header],
                          capture_output=True, text=True, check=True).stdout
    protos = {}
    for ret, name, params in re.findall(r"\b(int32_t|double)\s+(zyr_\w+)\s*\(([^)]*)\)\s*;", text):
        args = []
        for p in params.split(","):
            p = p.strip()
            if p == "void":
                continue
            m = re.fullmatch(r"(?:const\s+)?((?:struct\s+)?\w+)\s*(\*?)\s*(\w+)\s*(\[[^]]*\])?", p)
            ctype, star, pname, array = m.groups()
            ref = bool(star or array)
            args.append((re.sub(r"_out$", "", pname), (POINTER if ref else SCALAR)[ctype], ref))
        protos[name] = (SCALAR[ret], args)
    return protos


def structs(cc, include, header):
    """struct name -> [(field, C type, count)] from the preprocessed header."""
    text = subprocess.run([cc, "-E", "-P", "-I", include, "-x", "c", header],
                          capture_output=True, text=True, check=True).stdout
    out = {}
    for name, body in re.findall(r"struct (zyr_app_\w+) \{(.*?)\};", text, re.S):
        fields = []
        for ctype, field, count in re.findall(r"((?:struct )?\w+) (\w+)(?:\[(\d+)\])?;", body):
            fields.append((field, ctype, int(count) if count else 0))
        out[name] = fields
    return out


def exports(def_path):
    with open(def_path) as f:
        return re.findall(r"^\s+(zyr_\w+)\s+@\d+", f.read(), re.M)


def joined(text):
    return re.sub(r" _\r?\n\s*", " ", text.replace("\r\n", "\n"))


def vba_branches(text):
    """{'VBA7': declare lines, 'else': declare lines} from the #If VBA7 block."""
    m = re.search(r"^#If VBA7 Then\n(.*?)^#Else\n(.*?)^#End If", joined(text), re.S | re.M)
    if not m:
        raise AssertionError("no #If VBA7 Then ... #Else ... #End If block")
    return {"VBA7": m.group(1).splitlines(), "else": m.group(2).splitlines()}


DECLARE = re.compile(r'(Public|Private) Declare (PtrSafe )?Function (\w+) Lib "([\w.]+)" Alias "(\w+)" \((.*)\) As (\w+)$')
ARG = re.compile(r"\s*(ByVal |ByRef )?(\w+) As (\w+)\s*")


def declare_problems(protos, defs, module_text):
    """Every way the module's Declares differ from the headers and the .def files."""
    out = []
    for branch, lines in vba_branches(module_text).items():
        seen = set()
        for line in filter(None, (l.strip() for l in lines)):
            m = DECLARE.match(line)
            if not m:
                out.append("%s: not a Declare with Lib and Alias: %s" % (branch, line))
                continue
            scope, ptrsafe, name, lib, alias, params, ret = m.groups()
            if bool(ptrsafe) != (branch == "VBA7"):
                out.append("%s: %s: PtrSafe belongs in the VBA7 branch only" % (branch, name))
            args = []
            for p in params.split(","):
                a = ARG.fullmatch(p)
                if not a:
                    out.append("%s: %s: cannot read argument '%s'" % (branch, name, p))
                    break
                args.append((a.group(2).rstrip("_"), a.group(3), a.group(1) != "ByVal "))
            else:
                if lib == "kernel32":
                    out += win32_problems(branch, name, alias, args, ret)
                    continue
                if alias not in defs.get(lib, ()):
                    out.append("%s: %s: %s does not export %s" % (branch, name, lib, alias))
                    continue
                seen.add(alias)
                if lib == "zyr_ah.dll" and (name != alias or scope != "Public"):
                    out.append("%s: %s: the library's functions are Public under their own names" % (branch, name))
                want_ret, want_args = protos[alias]
                if ret != want_ret:
                    out.append("%s: %s returns %s, header says %s" % (branch, name, ret, want_ret))
                if len(args) != len(want_args):
                    out.append("%s: %s takes %d arguments, header says %d" % (branch, name, len(args), len(want_args)))
                for i, (got, want) in enumerate(zip(args, want_args), 1):
                    if got != want:
                        out.append("%s: %s argument %d is %s, header says %s" % (branch, name, i, got, want))
        for name in defs["zyr_ah.dll"]:
            if name not in seen:
                out.append("%s: %s is not declared" % (branch, name))
    return out


def win32_problems(branch, name, alias, args, ret):
    if alias not in WIN32:
        return ["%s: %s: kernel32's %s is not one the checker knows" % (branch, name, alias)]
    want_args, pointer_result = WIN32[alias]
    pointer = "LongPtr" if branch == "VBA7" else "Long"
    out = []
    if ret != (pointer if pointer_result else "Long"):
        out.append("%s: %s returns %s" % (branch, name, ret))
    if [a[0] for a in args] != [w[0] for w in want_args]:
        out.append("%s: %s takes %s" % (branch, name, [a[0] for a in args]))
    for (arg, vtype, ref), (_, is_pointer) in zip(args, want_args):
        want = ("Byte", True) if is_pointer is None else (pointer if is_pointer else "Long", False)
        if (vtype, ref) != want:
            out.append("%s: %s argument %s is %s, want %s" % (branch, name, arg, (vtype, ref), want))
    return out


VBA_TYPE = {"int32_t": "Long", "double": "Double", "struct zyr_app_finding": "ZyrFinding"}


def type_problems(c_structs, module_text):
    """The module's Types against the structs they mirror."""
    out = []
    mirrors = {"ZyrOptions": "zyr_app_options", "ZyrFinding": "zyr_app_finding", "ZyrVerdict": "zyr_app_verdict"}
    for vba, c in mirrors.items():
        m = re.search(r"^Private Type %s\n(.*?)^End Type" % vba, module_text.replace("\r\n", "\n"), re.S | re.M)
        if not m:
            out.append("no Type %s" % vba)
            continue
        fields = []
        for line in m.group(1).splitlines():
            f = re.match(r"\s*(\w+)(?:\(0 To (\d+)\))? As (\w+)", line)
            if f:
                fields.append((f.group(1), f.group(3), int(f.group(2)) + 1 if f.group(2) else 0))
        want = [(name, VBA_TYPE[ctype], count) for name, ctype, count in c_structs[c]]
        if fields != want:
            out.append("Type %s is %s, struct %s is %s" % (vba, fields, c, want))
    return out


def order_problems(protos, app_header, catalog, module_text):
    """The worksheet functions' symbols are the DLL's values in order, and
    the quantity numbers the catalog's."""
    out = []
    text = joined(module_text)
    outputs = [a[0] for a in protos["zyr_tshr"][1] if a[2]]
    with open(app_header) as f:
        more = re.search(r"then\s+\*\s+(p, pv, mu, rho, dv) \(options\.more\)", f.read()).group(1).split(", ")
    m = re.search(r"symbols = Array\(([^)]*)\)", text)
    symbols = re.findall(r'"(\w+)"', m.group(1)) if m else []
    if symbols != outputs + more:
        out.append("worksheet symbols %s, the DLL's values are %s" % (symbols, outputs + more))
    with open(catalog) as f:
        enum = re.search(r"enum zyr_ah_quantity \{(.*?)\}", f.read(), re.S).group(1)
    order = re.findall(r"\bZYR_(\w+)\b", re.sub(r"/\*.*?\*/", "", enum, flags=re.S))
    for q, n in re.findall(r"ZYR_Q_(\w+) As Long = (\d+)", text):
        if q not in order or order.index(q) != int(n):
            out.append("ZYR_Q_%s = %s, the catalog's is %s" % (q, n, order.index(q) if q in order else None))
    return out


class Module(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.protos = prototypes(CC, INCLUDE, APP_HEADER)
        cls.structs = structs(CC, INCLUDE, APP_HEADER)
        cls.defs = {"zyr_ah.dll": exports(LIB_DEF), "zyr_ah_app.dll": exports(APP_DEF)}
        with open(MODULE, newline="") as f:
            cls.text = f.read()


class Declares(Module):
    def test_headers_and_lists_agree(self):
        self.assertEqual(len(self.defs["zyr_ah.dll"]), 19)
        # Many states of a pair in one call run the library's batch path,
        # which zyr_ah.dll does not export: the WebAssembly module and the
        # Linux library have it, the worksheet DLL answers state by state.
        in_dlls = sorted(name for name in self.protos if name != "zyr_app_states")
        self.assertEqual(sorted(self.defs["zyr_ah.dll"] + self.defs["zyr_ah_app.dll"]), in_dlls)
        self.assertEqual(self.protos["zyr_app_state"][1][4:], [("options", "ZyrOptions", True),
                                                              ("values", "Double", True),
                                                              ("verdict", "ZyrVerdict", True)])

    def test_module_matches_the_headers_and_lists(self):
        self.assertEqual(declare_problems(self.protos, self.defs, self.text), [])

    def test_each_kind_of_mismatch_is_caught(self):
        tshr = "Function zyr_tshr Lib"
        # One fault each, in a copy of the module; the checker must name it.
        mutations = [
            ("argument dropped", "ByVal hr As Double, ByVal h As Double, ByVal p As Double",
             "ByVal hr As Double, ByVal h As Double", "zyr_hrh takes 9 arguments"),
            ("output by value", ", om_ As Double", ", ByVal om_ As Double", "argument 8"),
            ("status as Integer", "h_ As Double) As Long", "h_ As Double) As Integer", "returns Integer"),
            ("pair swapped", 'Alias "zyr_hrth" (ByVal hr As Double, ByVal th As Double',
             'Alias "zyr_hrth" (ByVal th As Double, ByVal hr As Double', "zyr_hrth argument 1"),
            ("PtrSafe missing", "Declare PtrSafe " + tshr, "Declare " + tshr, "PtrSafe"),
            ("declaration removed", "Public Declare Function zyr_tsat", "' Public Declare Function zyr_tsat",
             "zyr_tsat is not declared"),
            ("alias missing", 'Lib "zyr_ah.dll" Alias "zyr_psat" (', 'Lib "zyr_ah.dll" (', "Lib and Alias"),
            ("alias not exported", 'Alias "zyr_app_word"', 'Alias "zyr_app_words"', "does not export zyr_app_words"),
            ("wrong DLL", 'Lib "zyr_ah_app.dll" Alias "zyr_app_convert"', 'Lib "zyr_ah.dll" Alias "zyr_app_convert"',
             "zyr_ah.dll does not export zyr_app_convert"),
            ("verdict by value", "ByVal finding As Long, ByVal units As Long, text As Byte",
             "ByVal finding As Long, ByVal units As Long, ByVal text As Byte", "zyr_app_word argument 4"),
            ("struct by value", "options As ZyrOptions, values As Double", "ByVal options As ZyrOptions, values As Double",
             "zyr_app_state argument 5"),
            ("a pointer as Long in VBA7", "(ByVal path As LongPtr", "(ByVal path As Long", "argument path"),
        ]
        text = joined(self.text)
        for what, old, new, complaint in mutations:
            with self.subTest(what):
                self.assertTrue(old in text, old)
                found = declare_problems(self.protos, self.defs, text.replace(old, new, 1))
                self.assertTrue(any(complaint in p for p in found), found)


class TypesAndOrder(Module):
    def test_types_mirror_the_structs(self):
        self.assertEqual(type_problems(self.structs, self.text), [])
        self.assertEqual(len(self.structs["zyr_app_verdict"]), 5)

    def test_symbols_and_quantities_are_the_dlls(self):
        self.assertEqual(order_problems(self.protos, APP_HEADER, CATALOG, self.text), [])

    def test_each_kind_of_fault_is_caught(self):
        mutations = [
            (type_problems, (self.structs,), "    more As Long", "    ' more As Long", "Type ZyrOptions"),
            (type_problems, (self.structs,), "value(0 To 3) As Double", "value(0 To 2) As Double", "Type ZyrFinding"),
            (type_problems, (self.structs,), "finding(0 To 15) As ZyrFinding", "finding(0 To 7) As ZyrFinding",
             "Type ZyrVerdict"),
            (order_problems, (self.protos, APP_HEADER, CATALOG), '"hr", "om"', '"om", "hr"', "worksheet symbols"),
            (order_problems, (self.protos, APP_HEADER, CATALOG), '"mu", "rho"', '"rho", "mu"', "worksheet symbols"),
            (order_problems, (self.protos, APP_HEADER, CATALOG), "ZYR_Q_PV As Long = 8", "ZYR_Q_PV As Long = 9",
             "ZYR_Q_PV = 9"),
        ]
        for check, args, old, new, complaint in mutations:
            with self.subTest(old):
                self.assertTrue(old in self.text, old)
                found = check(*args, self.text.replace(old, new, 1))
                self.assertTrue(any(complaint in p for p in found), found)


if __name__ == "__main__":
    CC, INCLUDE, APP_HEADER, LIB_DEF, APP_DEF, CATALOG, MODULE = sys.argv[1:8]
    unittest.main(argv=[sys.argv[0]] + sys.argv[8:])
