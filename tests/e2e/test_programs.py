"""Ordinary C programs of our own (tests/programs/) built unchanged with
tosk-cc and run under tosk-run, against the same source built natively on
the platform's C library: the same input must give the same output and
status. The native build runs in UTC, the guests' only time zone.

NAME.c is the program; NAME.txt, when present, its standard input; NAME.args,
when present, its arguments, one a line, where $PROGRAMS stands for this
folder. Each run starts in an empty directory of its own, which the program
may fill."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target

PROGRAMS = os.path.join(target.ROOT, "tests", "programs")
RUN = os.path.join(target.BUILD, "tosk-run")
TOSKCC = os.path.join(target.ROOT, "sdk", "tosk-cc")


def program_names():
    for name in sorted(os.listdir(PROGRAMS)):
        if name.endswith(".c"):
            yield name[:-2]


def read_beside(name, suffix):
    """The bytes of NAME.suffix, or b"" when there is none."""
    path = os.path.join(PROGRAMS, name + suffix)
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def arguments(name):
    return [line.replace("$PROGRAMS", PROGRAMS) for line in read_beside(name, ".args").decode().splitlines()]


class Programs(unittest.TestCase):
    def setUp(self):
        if not shutil.which("gcc"):
            self.skipTest("no native gcc for the reference build")
        self.dir = tempfile.mkdtemp(prefix="tosk-programs-")
        self.addCleanup(shutil.rmtree, self.dir)

    def build(self, name):
        source = os.path.join(PROGRAMS, name + ".c")
        reference, guest = os.path.join(self.dir, name), os.path.join(self.dir, name + ".exe")
        subprocess.run(["gcc", "-O2", "-std=c11", "-Wall", "-Werror", "-o", reference, source, "-lm"], check=True)
        env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
        subprocess.run([TOSKCC, "--arch", target.ARCH, "-O2", "-std=c11", "-Wall", "-Werror", "-o", guest,
                        source, "-lm"], check=True, env=env)
        return reference, guest

    def test_same_output_as_the_platforms_c_library(self):
        for name in program_names():
            with self.subTest(program=name):
                reference, guest = self.build(name)
                data, args = read_beside(name, ".txt"), arguments(name)
                want = subprocess.run([reference] + args, input=data, stdout=subprocess.PIPE, timeout=60,
                                      cwd=tempfile.mkdtemp(dir=self.dir), env={"TZ": "UTC", "LC_ALL": "C"})
                got = subprocess.run(target.command(RUN, guest, *args), input=data, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=60, cwd=tempfile.mkdtemp(dir=self.dir))
                self.assertEqual(got.stderr, b"")
                self.assertEqual(got.stdout.decode(), want.stdout.decode())
                self.assertEqual(got.returncode, want.returncode)


if __name__ == "__main__":
    unittest.main()
