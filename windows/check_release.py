"""check_release.py SOURCE_DIR WORK_DIR VERSION TESTED_WIN32 TESTED_WIN64

Builds the Windows bundle twice with scripts/release.sh, in two directories
one after the other, and checks what a user downloads: the two archives are equal
byte for byte; the archive holds exactly the bundle's files, in order, with
one time stamp; SHA256SUMS.txt matches every other file; the text files have
CRLF line ends and the copies equal their sources; each DLL and the tool
is of its folder's machine, stripped (no symbol table, no DWARF; the DLLs'
version resource kept) and the very file (as the import library) that the
Windows tests check in TESTED_WIN32 and TESTED_WIN64.  Leaves the bundle
unpacked in WORK_DIR/unpacked for the host and worksheet tests."""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import unittest
import zipfile

SOURCE = WORK = VERSION = None
TESTED = {}
FILES = ["LICENSE.txt", "README.txt", "SHA256SUMS.txt", "ZyrAh.bas", "include/zyr_ah.h", "include/zyr_app.h",
         "x64/libzyr_ah.dll.a", "x64/zyr-ah.exe", "x64/zyr_ah.dll", "x64/zyr_ah_app.dll",
         "x86/libzyr_ah.dll.a", "x86/zyr-ah.exe", "x86/zyr_ah.dll", "x86/zyr_ah_app.dll",
         "zyr_ah.def", "zyr_ah_app.def"]
# Each folder's programs: as built (and tested) in the Windows builds.
BUILT = {"zyr_ah.dll": "zyr_ah.dll", "libzyr_ah.dll.a": "libzyr_ah.dll.a", "zyr_ah_app.dll": "zyr_ah_app.dll",
         "zyr-ah.exe": "cli/zyr-ah.exe"}
PE_MACHINE = {"x86": 0x14C, "x64": 0x8664}


def read(*path):
    with open(os.path.join(*path), "rb") as f:
        return f.read()


def section_names(pe_file, pe):
    """The PE sections' names (long names, as DWARF's, show as "/4" and the like)."""
    count, = struct.unpack_from("<H", pe_file, pe + 6)
    optional, = struct.unpack_from("<H", pe_file, pe + 20)
    table = pe + 24 + optional
    return [pe_file[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode() for i in range(count)]


def checksum_problems(files):
    """Every way SHA256SUMS.txt fails to cover the other files: {name: bytes}."""
    listed = {}
    for line in files["SHA256SUMS.txt"].decode().splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = digest
    out = ["%s: listed, not in the bundle" % n for n in sorted(set(listed) - set(files))]
    for name in sorted(set(files) - {"SHA256SUMS.txt"}):
        if name not in listed:
            out.append("%s: not listed" % name)
        elif listed[name] != hashlib.sha256(files[name]).hexdigest():
            out.append("%s: checksum differs" % name)
    return out


class Bundle(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        runs = [os.path.join(WORK, run) for run in ("a", "b")]
        # One after the other, so that anything stamped with the time differs.
        for out in runs:
            subprocess.run([os.path.join(SOURCE, "scripts", "release.sh"), out], check=True)
        name = "zyr_ah-%s-windows.zip" % VERSION
        cls.archives = [os.path.join(out, name) for out in runs]
        with zipfile.ZipFile(cls.archives[0]) as z:
            cls.infos = z.infolist()
            cls.files = {i.filename: z.read(i) for i in cls.infos}
            z.extractall(os.path.join(WORK, "unpacked"))

    def test_two_runs_give_the_same_archive(self):
        a, b = (read(path) for path in self.archives)
        self.assertTrue(a == b, "archives differ: %s %s" % (hashlib.sha256(a).hexdigest(),
                                                             hashlib.sha256(b).hexdigest()))

    def test_files_order_and_time_stamps(self):
        self.assertEqual([i.filename for i in self.infos], FILES)
        self.assertEqual(len({i.date_time for i in self.infos}), 1)
        self.assertEqual({i.external_attr >> 16 for i in self.infos}, {0o100644})

    def test_checksums_cover_every_file(self):
        self.assertEqual(checksum_problems(self.files), [])
        tampered = dict(self.files, **{"x86/zyr_ah.dll": self.files["x86/zyr_ah.dll"] + b"\0"})
        self.assertEqual(checksum_problems(tampered), ["x86/zyr_ah.dll: checksum differs"])

    def test_text_files_are_their_sources_with_crlf(self):
        sources = {"LICENSE.txt": "LICENSE", "ZyrAh.bas": "examples/vba/ZyrAh.bas",
                   "README.txt": "windows/bundle-README.txt"}
        for name, source in sources.items():
            with self.subTest(name):
                text = self.files[name]
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))
                want = read(SOURCE, source).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
                self.assertEqual(text, want.replace(b"@VERSION@", VERSION.encode()))
        self.assertIn(("zyr_ah %s for Windows" % VERSION).encode(), self.files["README.txt"])
        for name, source in {"include/zyr_ah.h": "include/zyr_ah.h", "include/zyr_app.h": "app/zyr_app.h",
                             "zyr_ah.def": "src/api/zyr_ah.def", "zyr_ah_app.def": "windows/zyr_ah_app.def"}.items():
            self.assertEqual(self.files[name], read(SOURCE, source), name)

    def test_each_program_is_of_its_folder_stripped_and_the_tested_one(self):
        for folder, machine in PE_MACHINE.items():
            for name in ("zyr_ah.dll", "zyr_ah_app.dll", "zyr-ah.exe"):
                with self.subTest(folder + "/" + name):
                    pe_file = self.files[folder + "/" + name]
                    (pe,) = struct.unpack_from("<I", pe_file, 0x3C)
                    self.assertEqual(pe_file[pe:pe + 4], b"PE\0\0")
                    self.assertEqual(struct.unpack_from("<H", pe_file, pe + 4)[0], machine)
                    # COFF header: no symbol table (stripped); sections: no DWARF, a version resource in DLLs.
                    self.assertEqual(struct.unpack_from("<II", pe_file, pe + 12), (0, 0))
                    sections = section_names(pe_file, pe)
                    self.assertFalse([s for s in sections if s.startswith(".debug") or s.startswith("/")], sections)
                    if name.endswith(".dll"):
                        self.assertIn(".rsrc", sections)
            for name, built in BUILT.items():
                with self.subTest(folder + "/" + name, tested=True):
                    self.assertTrue(self.files[folder + "/" + name] == read(TESTED[folder], built),
                                    "%s/%s is not the one in %s" % (folder, name, TESTED[folder]))


if __name__ == "__main__":
    SOURCE, WORK, VERSION, TESTED["x86"], TESTED["x64"] = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:])
