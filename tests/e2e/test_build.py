"""Every program built for the target is a static, freestanding executable,
and the host's hot pages hold whole functions."""
import os
import struct
import subprocess
import tempfile
import unittest

import target

PT_DYNAMIC, PT_INTERP = 2, 3
ET_EXEC = 2


def program_headers(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"\x7fELF" and data[4] == 1, "ELF32 expected"
    e_type, e_machine = struct.unpack_from("<HH", data, 16)
    e_phoff, = struct.unpack_from("<I", data, 28)
    e_phentsize, e_phnum = struct.unpack_from("<HH", data, 42)
    types = [struct.unpack_from("<I", data, e_phoff + i * e_phentsize)[0] for i in range(e_phnum)]
    return e_type, e_machine, types, data


class StaticExecutables(unittest.TestCase):
    def programs(self):
        found = []
        for dirpath, _, names in os.walk(target.BUILD):
            if "/obj" in dirpath or "/sdk" in dirpath:
                continue
            for n in names:
                path = os.path.join(dirpath, n)
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        found.append(path)
        return found

    def test_static_and_freestanding(self):
        programs = self.programs()
        self.assertTrue(programs)
        for path in programs:
            with self.subTest(program=os.path.relpath(path, target.BUILD)):
                e_type, machine, types, data = program_headers(path)
                self.assertEqual(e_type, ET_EXEC)
                self.assertEqual(machine, int(target.DESCRIPTION["ELF_MACHINE"]))
                self.assertNotIn(PT_INTERP, types)
                self.assertNotIn(PT_DYNAMIC, types)
                self.assertNotIn(b"GLIBC_", data)


class HotPages(unittest.TestCase):
    """mk/hot.ld and the check that runs after every link (mk/hot-pages.py)."""

    def check(self, program):
        return subprocess.run(["python3", os.path.join(target.ROOT, "mk", "hot-pages.py"),
                               target.tool("nm"), program], stderr=subprocess.PIPE, text=True)

    def test_the_calls_sit_on_their_pages(self):
        nm = subprocess.run([target.tool("nm"), os.path.join(target.BUILD, "tosk")],
                            stdout=subprocess.PIPE, text=True, check=True).stdout
        address = {f[2]: int(f[0], 16) for f in map(str.split, nm.splitlines()) if len(f) == 3}
        start = address["__hot_start"]
        self.assertEqual(start % 4096, 0)
        self.assertEqual([(address[n] - start) // 4096 for n in ("memcpy", "strcmp", "malloc", "__mmFree", "fgetc")],
                         [0, 0, 1, 1, 2])
        self.assertEqual(self.check(os.path.join(target.BUILD, "tosk")).returncode, 0)

    def test_a_function_across_a_page_fails_the_link(self):
        with open(os.path.join(target.ROOT, "mk", "hot.ld")) as f:
            script = f.read().replace("__hot_start = .;", "__hot_start = .;\n        . += 4000;")
        with tempfile.TemporaryDirectory() as d:
            shifted, program = os.path.join(d, "shifted.ld"), os.path.join(d, "tosk")
            with open(shifted, "w") as f:
                f.write(script)
            subprocess.run([target.tool("g++"), "-static", "-nostdlib", "-no-pie", "-Wl,-e,_start",
                            "-Wl,-T," + shifted, os.path.join(target.BUILD, "obj", "host", "tosk.o"),
                            "-Wl,--start-group",
                            os.path.join(target.BUILD, "libhost.a"), os.path.join(target.BUILD, "libtosk.a"),
                            "-lgcc", "-Wl,--end-group", "-o", program], check=True)
            r = self.check(program)
        self.assertEqual(r.returncode, 1)
        self.assertIn("memcpy", r.stderr)


if __name__ == "__main__":
    unittest.main()
