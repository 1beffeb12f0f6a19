"""The Makefile's own goals: `make help` lists every target, each goal
sets up exactly the purpose it serves (mk/setup.sh), so that running the
sample or installing needs no test or fuzzing tools, and V=1 shows the
build's commands in full."""
import os
import re
import subprocess
import unittest

import target

ROOT = target.ROOT
SETUP = os.path.join(ROOT, "mk", "setup.sh")
PURPOSES = ("build", "run", "install", "deb", "check", "fuzz", "bench")
# What only the tests, the fuzz targets or the benchmarks use.
DEVELOPMENT = {"clang", "llvm", "libclang-rt-dev", "libgtest-dev", "python3-mpmath", "gdb-multiarch",
               "python3-matplotlib"}
# make's flags from an enclosing make check would reach the make under test.
ENV = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}


def make(*args):
    return subprocess.run(["make", "--no-print-directory", "-C", ROOT, *args], env=ENV,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def setup_list(*purposes):
    p = subprocess.run(["sh", SETUP, "--list", *purposes], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True)
    return p.returncode, p.stdout.split(), p.stderr


def targets():
    """The Makefile's targets, as make's database has them."""
    db = make("-pRrq", "-f", os.path.join(ROOT, "Makefile"), ":").stdout
    found, previous = set(), ""
    for line in db[db.index("\n# Files\n"):].splitlines():
        m = re.match(r"([a-zA-Z0-9][^$#/\t=:]*):(?!=)", line)
        if m and previous != "# Not a target:":
            found.add(m.group(1))
        previous = line
    return found


@unittest.skipUnless(target.ARCH == "i386", "the Makefile's goals are the same for both targets: once")
class Help(unittest.TestCase):
    def test_every_target_has_one_line(self):
        p = make("help")
        self.assertEqual(p.returncode, 0, p.stderr)
        listed = [line.split(None, 1) for line in p.stdout.splitlines()]
        self.assertTrue(all(len(entry) == 2 for entry in listed), p.stdout)
        names = [name for name, _ in listed]
        self.assertEqual(len(names), len(set(names)), p.stdout)
        self.assertEqual(set(names), targets())
        self.assertIn("check", names)


@unittest.skipUnless(target.ARCH == "i386", "the set-up is the same for both targets: once")
class Setup(unittest.TestCase):
    def test_purposes(self):
        lists = {}
        for purpose in PURPOSES + ("all",):
            code, pkgs, err = setup_list(purpose)
            self.assertEqual((code, err), (0, ""), purpose)
            self.assertEqual(len(pkgs), len(set(pkgs)), purpose)
            lists[purpose] = set(pkgs)
        for purpose in PURPOSES:
            with self.subTest(purpose=purpose):
                self.assertLessEqual(lists["build"], lists[purpose])
        for purpose in ("build", "run", "install", "deb"):
            with self.subTest(purpose=purpose):
                self.assertFalse(lists[purpose] & DEVELOPMENT)
        self.assertIn("qemu-user", lists["run"])
        # make check builds and runs the fuzz targets too.
        self.assertLessEqual(lists["fuzz"] | {"libgtest-dev", "python3-mpmath", "gdb-multiarch"},
                             lists["check"])
        self.assertLessEqual({"python3-matplotlib", "qemu-user"}, lists["bench"])
        self.assertEqual(lists["all"], set().union(*lists.values()))
        self.assertEqual(set(setup_list("run", "fuzz")[1]), lists["run"] | lists["fuzz"])

    def test_usage_errors(self):
        for args in ((), ("nonsense",), ("run", "nonsense")):
            with self.subTest(args=args):
                code, pkgs, err = setup_list(*args)
                self.assertEqual((code, pkgs), (2, []))
                self.assertIn("usage: mk/setup.sh", err)
        self.assertIn("'nonsense'", setup_list("nonsense")[2])

    def test_each_goal_sets_up_its_purpose(self):
        cases = [((), "build"), (("build",), "build"), (("run",), "run"), (("install",), "install"), (("deb",), "deb"),
                 (("check",), "check"), (("fuzz",), "fuzz"), (("fuzz-build",), "fuzz"),
                 (("bench",), "bench"), (("setup",), "all"), (("run", "check"), "run check"),
                 (("clean",), None), (("help",), None), (("uninstall",), None)]
        for goals, purpose in cases:
            with self.subTest(goals=goals):
                p = make("-n", *goals)
                self.assertEqual(p.returncode, 0, p.stderr)
                called = re.findall(r"mk/setup.sh (.*)", p.stdout)
                self.assertEqual(called, [purpose] if purpose else [])


@unittest.skipUnless(target.ARCH == "i386", "the build's output is the same for both targets: once")
class Verbose(unittest.TestCase):
    def test_a_step_is_one_short_line_unless_v_is_1(self):
        # One small object, rebuilt as it was: the same flags, the same file.
        goal = ["-f", os.path.join(ROOT, "mk", "native.mk"), "-W", "tools/aoutfile.cpp",
                "build/native/obj/tools/aoutfile.o"]
        quiet, verbose = make(*goal), make("V=1", *goal)
        self.assertEqual((quiet.returncode, quiet.stdout), (0, "  CXX   native tools/aoutfile.cpp\n"),
                         quiet.stderr)
        self.assertEqual(verbose.returncode, 0, verbose.stderr)
        self.assertNotIn("  CXX", verbose.stdout)
        self.assertRegex(verbose.stdout, r"(?m)^g\+\+ .* -c tools/aoutfile.cpp -o build/native/obj/tools/aoutfile.o$")


if __name__ == "__main__":
    unittest.main()
