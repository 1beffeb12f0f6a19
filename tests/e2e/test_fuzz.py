"""A short run of the fuzz targets (tests/fuzz/fuzz.py --smoke): the seeds and
the reproducers of earlier findings replay cleanly, a few seconds of fuzzing
the loader and the converter find nothing, and the progress lines on the way
carry libFuzzer's figures."""
import os
import subprocess
import sys
import unittest

import target

SCRIPT = os.path.join(target.ROOT, "tests", "fuzz", "fuzz.py")


# The targets are build-machine programs (the loader's is i386 code under
# glibc), the same for both targets: the i386 pass runs them.
@unittest.skipUnless(target.ARCH == "i386", "the fuzz targets run once, in the i386 pass")
class Fuzz(unittest.TestCase):
    def test_smoke(self):
        p = subprocess.run([sys.executable, SCRIPT, "--smoke", "--report-every", "1"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=300)
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertRegex(p.stdout, r"(?m)^4 passed, 0 failed$")
        for name in ("loader", "elf2aout"):
            self.assertRegex(p.stdout, rf"(?m)^{name}: \d+ s of 4: [1-9]\d* executions, \d+/s, cov [1-9]\d*, "
                                       r"ft \d+, corpus [1-9]\d*, findings 0$")


if __name__ == "__main__":
    unittest.main()
