"""Every program built for the target is a static, freestanding executable."""
import os
import struct
import unittest

import target

PT_DYNAMIC, PT_INTERP = 2, 3
ET_EXEC = 2
MACHINE = {"arm": 40, "i386": 3}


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
                self.assertEqual(machine, MACHINE[target.ARCH])
                self.assertNotIn(PT_INTERP, types)
                self.assertNotIn(PT_DYNAMIC, types)
                self.assertNotIn(b"GLIBC_", data)


if __name__ == "__main__":
    unittest.main()
