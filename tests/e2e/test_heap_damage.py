"""Heap damage ends the program with status 1 and no message."""
import unittest

import target


class HeapDamage(unittest.TestCase):
    def test_damage_ends_with_status_1(self):
        for how in ("double-free", "overwritten-header", "foreign-pointer", "realloc-freed",
                    "free-chunk-marked", "free-list-head"):
            with self.subTest(how=how):
                r = target.run(target.test_program("test_mm"), how)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr, b"")


if __name__ == "__main__":
    unittest.main()
