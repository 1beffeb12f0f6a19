"""The targets' descriptions (mk/targets/): each complete, and read alike
by make, by the scripts (mk/targets.sh) and by Python (sdk/targets.py),
which agree on the target that runs natively on a machine."""
import os
import subprocess
import unittest

import target
import targets  # on the path that target set

DESCRIPTIONS = os.path.join(target.ROOT, "mk", "targets")
SHELL = os.path.join(target.ROOT, "mk", "targets.sh")


def shell(command, *args):
    """A command of mk/targets.sh's, sourced as by a script in mk/ (its $0)."""
    script = f'. "{SHELL}"; {command}'
    return subprocess.run(["sh", "-c", script, os.path.join(target.ROOT, "mk", "x.sh"), *args],
                          stdout=subprocess.PIPE, text=True, check=True).stdout


@unittest.skipUnless(target.ARCH == "i386", "the descriptions are the same for both targets: once")
class Descriptions(unittest.TestCase):
    def test_each_has_every_key_and_machine_types_of_its_own(self):
        keys = set(targets.TARGETS["arm"])  # the description that explains them
        for arch, description in targets.TARGETS.items():
            with self.subTest(arch=arch):
                self.assertEqual(set(description), keys)
        for key in ("AOUT_MACHINE", "ELF_MACHINE"):
            values = [t[key] for t in targets.TARGETS.values()]
            self.assertEqual(len(set(values)), len(values), key)
        fallbacks = [a for a, t in targets.TARGETS.items() if "*" in t["NATIVE_ON"].split()]
        self.assertEqual(len(fallbacks), 1, "one target runs on machines that no other names")

    def test_make_and_the_scripts_read_what_python_reads(self):
        self.assertEqual(shell("targets").split(), list(targets.TARGETS))
        for arch, description in targets.TARGETS.items():
            with self.subTest(arch=arch):
                # make's own include of the file, as mk/target.mk has it.
                shown = "".join(f"$(info {k}=$({k}))" for k in description)
                p = subprocess.run(["make", "--no-print-directory", "-s", "-C", target.ROOT, "-f", "-", "x"],
                                   input=f"include mk/targets/{arch}\n{shown}\nx:\n\t@:\n",
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                   env={k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MAKELEVEL")})
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                self.assertEqual(p.stdout, "".join(f"{k}={v}\n" for k, v in description.items()))
                for key, value in description.items():
                    self.assertEqual(shell(f'target_key "$1" "$2"', arch, key), value + "\n", key)

    def test_the_native_target_of_a_machine(self):
        cases = {"x86_64": "i386", "i686": "i386", "armv7l": "arm", "armv6l": "arm", "aarch64": "arm",
                 "riscv64": "i386"}  # a machine that no target names: the fallback's
        for machine, arch in cases.items():
            with self.subTest(machine=machine):
                self.assertEqual(targets.native(machine), arch)
                self.assertEqual(shell('native_target "$1"', machine), arch + "\n")
        self.assertEqual(shell("native_target"), targets.NATIVE + "\n")


if __name__ == "__main__":
    unittest.main()
