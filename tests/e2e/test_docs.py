"""The guide's table of slots is the table in services/slots.h, its table
of a guest's C library is what the slots and the guest library hold, and the
manual pages are well-formed roff."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from target import ARCH, BUILD, ROOT

SCRIPT = os.path.join(ROOT, "mk", "slots-table.py")
GUIDE = os.path.join(ROOT, "docs", "guests.md")
MAN = os.path.join(ROOT, "docs", "man")
PAGES = [n[:-2] for n in os.listdir(MAN) if n.endswith(".1")]
# The commands that make install puts on the PATH, besides each target's
# tosk-ARCH and tosk-run-ARCH, which share a page with tosk and tosk-run.
COMMANDS = ["tosk", "tosk-run", "tosk-cc", "tosk-gdb", "tosk-elf2aout", "tosk-aoutdump"]


def check(doc):
    return subprocess.run([sys.executable, SCRIPT, "--check", doc], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


class Docs(unittest.TestCase):
    def setUp(self):
        if ARCH != "i386":
            self.skipTest("the documents are checked once, in the i386 run")

    def test_the_guides_table_is_made_from_the_slot_list(self):
        p = check(GUIDE)
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(GUIDE) as f:
            text = f.read()
        self.assertIn("| 4 | `printf` | function | `int printf(const char *, ...)` |", text)
        self.assertIn("| 5 | `genmain` | data pointer | `int (**genmain)(int, char **)` |", text)
        self.assertEqual(text.count("| function |"), 76)

    def test_a_table_that_drifted_is_found_and_remade(self):
        with tempfile.TemporaryDirectory() as d:
            doc = os.path.join(d, "guests.md")
            shutil.copy(GUIDE, doc)
            with open(doc) as f:
                text = f.read()
            with open(doc, "w") as f:
                f.write(text.replace("| 84 | `atof` |", "| 84 | `atol` |"))
            p = check(doc)
            self.assertEqual(p.returncode, 1)
            self.assertIn("make docs", p.stderr)
            subprocess.run([sys.executable, SCRIPT, doc], check=True)
            with open(doc) as f:
                self.assertEqual(f.read(), text)

    def test_the_guides_c_library_is_the_one_guests_get(self):
        # Every function of the table is listed under its slot, every
        # function that the guest library defines beside the trampolines
        # under the library, and nothing else.
        with open(GUIDE) as f:
            section = f.read().split("<!-- guest functions -->")[1].split("<!-- end of guest functions -->")[0]
        listed = {"slot": set(), "library": set()}
        for row in section.splitlines()[2:]:
            cells = row.split("|")
            listed["slot"] |= set(re.findall(r"`(\w+)`", cells[2]))
            listed["library"] |= set(re.findall(r"`(\w+)`", cells[3]))
        with open(os.path.join(ROOT, "services", "slots.h")) as f:
            slots = set(re.findall(r"TOSK_SLOT\(\d+, (\w+), FUNC,", f.read()))
        host_own = {n for n in slots if n.startswith("Kel")} | {"their_start"}
        self.assertEqual(listed["slot"], slots - host_own)
        nm = subprocess.run(["i686-linux-gnu-nm", "-g", "--defined-only",
                             os.path.join(BUILD, "sdk", "libguest.a")],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
        defined = {f[2] for f in (line.split() for line in nm.splitlines()) if len(f) == 3}
        # C names only: not the run-time's C++ internals, nor the library's own.
        library = {n for n in defined - slots if not n.startswith(("_Z", "__")) and n != "tosk_attach"}
        self.assertEqual(listed["library"], library)

    def test_each_command_has_a_page_that_renders_without_warnings(self):
        if not shutil.which("groff"):
            self.skipTest("groff is not installed")
        self.assertEqual(sorted(PAGES), sorted(COMMANDS))
        for page in PAGES:
            with self.subTest(page=page):
                p = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", os.path.join(MAN, page + ".1")],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.assertEqual((p.returncode, p.stderr), (0, ""))

    def test_each_page_sees_all_the_others(self):
        for page in PAGES:
            with open(os.path.join(MAN, page + ".1")) as f:
                see_also = f.read().split(".SH SEE ALSO")[1]
            named = set(re.findall(r"^\.BR (tosk[\w\\-]*) \(1\)", see_also, flags=re.M))
            with self.subTest(page=page):
                self.assertEqual({n.replace("\\-", "-") for n in named}, set(PAGES) - {page})

if __name__ == "__main__":
    unittest.main()
