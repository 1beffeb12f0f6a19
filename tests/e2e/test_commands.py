"""Every command of ours, besides tosk itself, follows the same conventions:
--help on standard output with status 0, --version with the project's one
version, a usage error on standard error that names the bad option with
status 2, and every other error as "command: file: cause"."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import target

NATIVE = os.path.join(target.ROOT, "build", "native")
with open(os.path.join(target.ROOT, "VERSION")) as f:
    VERSION = f.read().strip()

# command: how it runs, and the arguments that name a file that is not there.
COMMANDS = {
    "tosk-cc": ([os.path.join(target.ROOT, "sdk", "tosk-cc")], ["-o", "out.exe", "nosuch.c"]),
    "tosk-run": (target.command(os.path.join(target.BUILD, "tosk-run")), ["nosuch.exe"]),
    "tosk-gdb": ([os.path.join(target.ROOT, "sdk", "tosk-gdb")], ["nosuch.exe"]),
    "tosk-elf2aout": ([os.path.join(NATIVE, "tosk-elf2aout")], ["nosuch.elf", "out.exe"]),
    "tosk-aoutdump": ([os.path.join(NATIVE, "tosk-aoutdump")], ["nosuch.exe"]),
}


class Conventions(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tosk-commands-")
        self.addCleanup(shutil.rmtree, self.dir)

    def run_(self, name, *args):
        return subprocess.run(COMMANDS[name][0] + list(args), cwd=self.dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)

    def test_help_and_version_on_standard_output(self):
        for name in COMMANDS:
            with self.subTest(command=name):
                p = self.run_(name, "--help")
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                self.assertIn(f"usage: {name} ", p.stdout)
                p = self.run_(name, "--version")
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                self.assertRegex(p.stdout, rf"^{name} {re.escape(VERSION)}( \(\w+\))?\n$")

    def test_a_bad_option_is_named_on_standard_error(self):
        for name, (_, missing) in COMMANDS.items():
            for option in ("--frobnicate", "-Q"):
                with self.subTest(command=name, option=option):
                    p = self.run_(name, option, *missing)
                    self.assertEqual((p.returncode, p.stdout), (2, ""), p.stderr)
                    first, *rest = p.stderr.splitlines()
                    self.assertRegex(first, rf"^{name}: .*{option}\b")
                    self.assertTrue(any(line.lstrip().startswith("usage:") for line in rest), p.stderr)

    def test_an_error_names_the_command_the_file_and_the_cause(self):
        for name, (_, missing) in COMMANDS.items():
            with self.subTest(command=name):
                p = self.run_(name, *missing)
                self.assertNotIn(p.returncode, (0, 2), p.stderr)
                file = next(a for a in missing if a.startswith("nosuch"))
                self.assertRegex(p.stderr, rf"^{name}: {re.escape(file)}: \S[^\n]*\n$")
                self.assertFalse(os.path.exists(os.path.join(self.dir, "out.exe")))


if __name__ == "__main__":
    unittest.main()
