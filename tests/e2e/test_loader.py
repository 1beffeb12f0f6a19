"""The a.out loader, driven through exeload::loadFile by a small test program that
prints a failure in tosk's words."""
import os
import struct
import subprocess
import tempfile
import unittest

import target
from aout import NMAGIC, OMAGIC, QMAGIC, ZMAGIC, image, reloc, words

DRIVER = target.test_program("loader_driver")
AREA = 5000000
TOSKCC = os.path.join(target.ROOT, "sdk", "tosk-cc")
RELOCS = os.path.join(target.ROOT, "tests", "guests", "relocs.c")


def failures():
    """Images that fail to load, with the loader's message: (name, file, message)."""
    text = words(1, 2)
    big = 0x7FFFFFF8
    return [
        ("ZMAGIC", image(text=text, magic=ZMAGIC), "a.out ZMAGIC is not supported"),
        ("NMAGIC", image(text=text, magic=NMAGIC), "a.out NMAGIC is not supported"),
        ("QMAGIC", image(text=text, magic=QMAGIC), "a.out QMAGIC is not supported"),
        ("short text", image(text=text)[:32 + 5], "Error occured while reading A.OUT text"),
        ("short data", image(text=text, data=words(3))[:32 + 8 + 2],
         "Error occured while reading A.OUT data"),
        ("short text relocations", image(text=text, text_relocs=reloc(0) + reloc(4))[:32 + 8 + 12],
         "Error occured while reading A.OUT text relocations"),
        ("short data relocations",
         image(text=text, data=words(3), text_relocs=reloc(0), data_relocs=reloc(0) + reloc(0))[:-7 - 3],
         "Error occured while reading A.OUT data relocations"),
        ("no memory for text relocations", image(text=text, text_reloc_size=big),
         f"insufficient memory {big}"),
        ("no memory for data relocations", image(text=text, data_reloc_size=0xFFFFFFF0),
         f"insufficient memory {0xFFFFFFF0}"),
        ("sizes that wrap 32 bits", image(text=text, bss=0xFFFFFFFC),
         "A.OUT program too large for its load area"),
        ("partial text relocation record", image(text=text, text_reloc_size=12),
         "A.OUT relocation table has a partial record"),
        ("partial data relocation record", image(text=text, data_reloc_size=4),
         "A.OUT relocation table has a partial record"),
        ("text relocation past the image", image(text=text, bss=4, text_relocs=reloc(9)),
         "A.OUT text relocation outside the program image"),
        ("text relocation far past the image", image(text=text, text_relocs=reloc(0xFFFFFFFE)),
         "A.OUT text relocation outside the program image"),
        # Long tables are read in pieces; a short read still wins over a bad record before it.
        ("long text relocations cut short after one past the image",
         image(text=text, text_relocs=reloc(9) + reloc(0) * 20000)[:-12],
         "Error occured while reading A.OUT text relocations"),
        ("data relocation past the image", image(text=text, data=words(5), data_relocs=reloc(2)),
         "A.OUT data relocation outside the program image"),
        ("entry at the image's end", image(text=text, bss=4, entry=12),
         "A.OUT entry point outside the program image"),
        ("entry far past the image", image(text=text, entry=0xFFFFFFFF),
         "A.OUT entry point outside the program image"),
        ("an empty image, which has no entry", image(entry=0),
         "A.OUT entry point outside the program image"),
    ]


class Loader(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def load(self, contents, mode="caller", image_size=0, name="prog.exe"):
        path = os.path.join(self.dir.name, name)
        if contents is not None:
            with open(path, "wb") as f:
                f.write(contents)
        r = target.run(DRIVER, path, mode, image_size)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.decode().splitlines()
        report = {}
        messages = []
        for line in lines:
            key, _, value = line.partition(" ")
            if key in ("result", "entry", "base", "image", "guards", "area", "heap"):
                report[key] = value
            else:
                messages.append(line)
        report["messages"] = messages
        return report

    def image_bytes(self, report):
        return bytes(int(b, 16) for b in report["image"].split())

    def assert_failed(self, report, message, mode="caller"):
        self.assertEqual(report["result"], "1")
        self.assertEqual(report["messages"], [message] if message else [])
        self.assertEqual(report["entry"], "unchanged")
        self.assertEqual(report["heap"], "same")
        if mode == "caller":
            self.assertEqual(report["guards"], "ok")
            self.assertEqual(report["area"], "same")
        else:
            self.assertEqual(report["area"], "null")

    def test_loads_and_relocates(self):
        text = words(0x11111111, 8, 0x33333333, 4)  # words 1 and 3 hold link-time addresses
        data = words(0, 12, 0x55555555)
        img = image(text=text, data=data, bss=12, entry=8,
                    text_relocs=reloc(4) + reloc(12, 0x05) + reloc(12),
                    data_relocs=reloc(0) + reloc(4) + reloc(8, 0x0C) + reloc(8, 0x00))
        for mode in ("caller", "null"):
            with self.subTest(mode=mode):
                r = self.load(img, mode, 16 + 12 + 12)
                self.assertEqual(r["result"], "0")
                self.assertEqual(r["messages"], [])
                self.assertEqual(r["entry"], "+8")
                base = int(r["base"])
                got = struct.unpack("<10I", self.image_bytes(r))
                expected = (0x11111111, 8 + base, 0x33333333, 4 + base,
                            base, 12 + base, 0x55555555, 0, 0, 0)
                self.assertEqual(got, expected)
                self.assertEqual(r["area"], "same" if mode == "caller" else "allocated")
                self.assertEqual(r["heap"], "same")

    def test_layout_edge_cases(self):
        cases = {
            "no data: bss right behind the text": (image(text=b"abcd", bss=4), "caller", b"abcd" + bytes(4)),
            "no text": (image(data=b"wxyz", entry=0), "caller", b"wxyz"),
            "other machine type": (image(text=b"T", machine=0x6701), "caller", b"T"),
            "bss zeroed in a dirty area": (image(text=b"ab", data=b"cd", bss=6), "dirty", b"abcd" + bytes(6)),
        }
        for name, (img, mode, expected) in cases.items():
            with self.subTest(name):
                r = self.load(img, mode, len(expected))
                self.assertEqual(r["result"], "0")
                self.assertEqual(r["entry"], "+0")
                self.assertEqual(self.image_bytes(r), expected)

    def test_entry_anywhere_inside_the_image(self):
        for entry in (7, 11):  # the text's last byte, the bss's last byte
            with self.subTest(entry=entry):
                r = self.load(image(text=words(1, 2), bss=4, entry=entry), "caller", 12)
                self.assertEqual(r["result"], "0")
                self.assertEqual(r["entry"], f"+{entry}")

    def test_symbols_change_nothing_the_loader_places(self):
        # The symbol table follows the relocation tables, and the loader
        # never reads it: with and without it, the same program area.
        built = []
        for strip in ([], ["-s"]):
            path = os.path.join(self.dir.name, f"relocs{len(built)}.exe")
            subprocess.run([TOSKCC, "--arch", target.ARCH, "-O2", *strip, "-o", path, RELOCS], check=True)
            with open(path, "rb") as f:
                data = f.read()
            size = sum(struct.unpack_from("<3I", data, 4))
            built.append((data, self.load(data, "caller", size)))
        (with_syms, loaded), (without, loaded_without) = built
        self.assertGreater(struct.unpack_from("<I", with_syms, 16)[0], 0)
        self.assertEqual(struct.unpack_from("<I", without, 16)[0], 0)
        self.assertEqual(loaded["result"], "0")
        self.assertEqual(loaded["image"], loaded_without["image"])

    def test_not_aout(self):
        cases = {
            "empty file": b"",
            "short header": image(text=b"abc")[:31],
            "ELF file": b"\x7fELF\x01\x01\x01" + bytes(64),
            "text file": b"#!/bin/sh\necho this is not a program\n",
        }
        for name, contents in cases.items():
            for mode in ("caller", "null"):
                with self.subTest(name, mode=mode):
                    self.assert_failed(self.load(contents, mode), None, mode)

    def test_missing_file(self):
        r = self.load(None, name="missing.exe")
        path = os.path.join(self.dir.name, "missing.exe")
        self.assertEqual(r["messages"], [f"Failed to open {path} for loading"])
        self.assertEqual(r["result"], "1")
        self.assertEqual(r["entry"], "unchanged")

    def test_fifo_is_refused_without_waiting_for_a_writer(self):
        os.mkfifo(os.path.join(self.dir.name, "fifo.exe"))
        for mode in ("caller", "null"):
            with self.subTest(mode=mode):
                self.assert_failed(self.load(None, mode, name="fifo.exe"), None, mode)

    def test_failures(self):
        for name, img, message in failures():
            for mode in ("caller", "null"):
                with self.subTest(name, mode=mode):
                    self.assert_failed(self.load(img, mode), message, mode)

    def test_image_larger_than_the_program_area(self):
        img = image(text=words(1, 2), bss=AREA - 7)
        self.assert_failed(self.load(img), "A.OUT program too large for its load area")
        # The same image fits an area that the loader allocates for it.
        self.assertEqual(self.load(img, "null")["result"], "0")
        self.assertEqual(self.load(image(text=words(1, 2), bss=AREA - 8))["result"], "0")

    def test_no_memory_for_loader_allocated_area(self):
        img = image(text=words(1), bss=0x7FFFFFF0)
        self.assert_failed(self.load(img, "null"), "Insufficient memory to load A.OUT program", "null")

    def test_skipped_relocation_is_not_checked(self):
        # Only applied records must lie inside the image.
        img = image(text=words(7), text_relocs=reloc(0x7FFFFFF0, 0x05) + reloc(0))
        r = self.load(img, "caller", 4)
        self.assertEqual(r["result"], "0")
        self.assertEqual(struct.unpack("<I", self.image_bytes(r))[0], 7 + int(r["base"]))

    def test_long_tables_are_applied_throughout(self):
        # 20,000 records per table: every piece the loader reads is applied,
        # the last record of each table included.
        skip = reloc(0, 0x00) * 19999
        img = image(text=words(1, 2), data=words(3), text_relocs=skip + reloc(4),
                    data_relocs=reloc(0) + skip)
        r = self.load(img, "caller", 12)
        self.assertEqual(r["result"], "0")
        base = int(r["base"])
        self.assertEqual(struct.unpack("<3I", self.image_bytes(r)), (1, 2 + base, 3 + base))

    def test_word_at_image_end_is_inside(self):
        img = image(text=words(1), data=words(2), bss=4, data_relocs=reloc(4))
        r = self.load(img, "caller", 12)
        self.assertEqual(r["result"], "0")
        self.assertEqual(struct.unpack("<3I", self.image_bytes(r))[2], int(r["base"]))


if __name__ == "__main__":
    unittest.main()
