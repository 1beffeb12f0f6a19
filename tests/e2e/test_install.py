"""make install as a user meets it: the tree that mk/install.sh (what make
install runs after the build) lays under a prefix, a guest built with the
installed tosk-cc in a directory of its own and run with the installed
tosk, a manual page for every command with the version in its footer,
the SDK's notes true for the tree, nothing that names the build tree, and
make uninstall leaving no file behind."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from target import ARCH, NATIVE, ROOT, TARGETS

INSTALL = os.path.join(ROOT, "mk", "install.sh")
with open(os.path.join(ROOT, "VERSION")) as f:
    VERSION = f.read().strip()
# Every installed command and the title of the page that `man COMMAND` shows:
# tosk and tosk-run for each target too.
PAGES = {"tosk": "TOSK", "tosk-run": "TOSK-RUN", "tosk-cc": "TOSK-CC", "tosk-gdb": "TOSK-GDB",
         "tosk-elf2aout": "TOSK-ELF2AOUT", "tosk-aoutdump": "TOSK-AOUTDUMP"}
PAGES.update({f"{command}-{arch}": PAGES[command] for command in ("tosk", "tosk-run") for arch in TARGETS})


def sh(*args, cwd=None):
    """Runs a command as a user would, without the test runner's TOSK_ARCH."""
    env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
    return subprocess.run(list(args), cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=120, env=env)


class Install(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tosk-install-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.work = os.path.join(self.tmp, "work")
        os.mkdir(self.work)
        for sample in ("hello.c", "dirlist.c"):
            shutil.copy(os.path.join(ROOT, "samples", sample), self.work)

    def ok(self, *args, cwd=None):
        p = sh(*args, cwd=cwd or self.work)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        return p

    def test_install_build_run_uninstall(self):
        laid = os.path.join(self.tmp, "laid")
        self.ok("sh", INSTALL, "install", laid)
        # Nothing in the tree names where it was laid: it works moved.
        prefix = os.path.join(self.tmp, "prefix")
        os.rename(laid, prefix)
        bin = os.path.join(prefix, "bin")
        self.assertEqual(os.path.realpath(os.path.join(bin, "tosk")),
                         os.path.realpath(os.path.join(bin, f"tosk-{NATIVE}")))
        self.assertEqual(sorted(os.listdir(bin)), sorted(PAGES))
        if shutil.which("man"):
            for command, title in PAGES.items():
                with self.subTest(page=command):
                    p = self.ok("man", "-M", os.path.join(prefix, "share", "man"), "-P", "cat", command)
                    self.assertTrue(p.stdout.startswith(f"{title}(1)"), p.stdout[:200])
                    footer = p.stdout.rstrip().splitlines()[-1].split()
                    self.assertEqual((footer[:2], footer[-1]), (["tosk", VERSION], f"{title}(1)"))
        # Nothing installed names the build tree: not tosk-cc's paths, not the
        # debug information of crt0, the guest library or the hosts.
        for d, _, names in os.walk(prefix):
            for n in names:
                with open(os.path.join(d, n), "rb") as f:
                    self.assertFalse(ROOT.encode() in f.read(), f"{os.path.join(d, n)} names the build tree")

        toskcc = os.path.join(bin, "tosk-cc")
        p = self.ok(toskcc, "-v", "--arch", ARCH, "-O2", "-Wall", "-o", "hello.exe", "hello.c")
        self.assertNotIn(ROOT, p.stderr)  # headers, crt0, library and converter all installed
        self.ok(toskcc, "--arch", ARCH, "-o", "dirlist.exe", "dirlist.c")  # <tosk.h> too

        commands = [f"tosk-{ARCH}"] + (["tosk"] if ARCH == NATIVE else [])
        for command in commands:
            with self.subTest(command=command):
                p = self.ok(os.path.join(bin, command), "-shell", "hello.exe", "installed")
                self.assertIn("argument 1: installed\nreturn from called program is 2\n", p.stdout)
        p = self.ok(os.path.join(bin, f"tosk-{ARCH}"), "-quiet", "-shell", "dirlist.exe")
        self.assertIn("remove dirlist.tmp: done\n", p.stdout)

        # tosk-run beside tosk, and its binfmt_misc line naming the installed command.
        for command in [f"tosk-run-{ARCH}"] + (["tosk-run"] if ARCH == NATIVE else []):
            with self.subTest(command=command):
                p = sh(os.path.join(bin, command), "./hello.exe", "a b", cwd=self.work)
                self.assertEqual((p.returncode, p.stderr), (2, ""))
                self.assertIn("argument 1: a b\n", p.stdout)
        p = self.ok(os.path.join(bin, f"tosk-run-{ARCH}"), "--binfmt")
        self.assertTrue(p.stdout.endswith(f":{os.path.realpath(bin)}/tosk-run-{ARCH}:\n"), p.stdout)

        # tosk-gdb finds the installed host and its script for gdb.
        if shutil.which("gdb-multiarch"):
            p = sh(os.path.join(bin, "tosk-gdb"), "--arch", ARCH, "--batch", "-ex", "continue", "hello.exe",
                   cwd=self.work)
            self.assertEqual(p.returncode, 1, p.stdout + p.stderr)  # hello returns argc
            self.assertIn("tosk-gdb: hello.exe loaded at 0x", p.stdout)

        # Built without --arch, for this machine: the installed tosk and
        # tosk-run run it as they are.
        self.ok(toskcc, "-o", "native.exe", "hello.c")
        p = self.ok(os.path.join(bin, "tosk"), "-shell", "native.exe")
        self.assertIn("Hello from a tosk guest!\n", p.stdout)
        self.assertEqual(sh(os.path.join(bin, "tosk-run"), "native.exe", cwd=self.work).returncode, 1)

        self.follow_the_sdk_notes(prefix)

        self.ok("sh", INSTALL, "uninstall", prefix)
        left = [os.path.join(d, n) for d, dirs, names in os.walk(prefix) for n in names + dirs
                if not os.path.isdir(os.path.join(d, n)) or n == "tosk"]
        self.assertEqual(left, [])

    def follow_the_sdk_notes(self, prefix):
        """The installed sdk.md: its first example runs as written, with the
        installed commands, and every place it names under PREFIX is there."""
        with open(os.path.join(prefix, "share", "doc", "tosk", "sdk.md")) as f:
            notes = f.read()
        example = re.search(r"\n\n((?:    .*\n)+)", notes).group(1)
        with open(os.path.join(self.work, "main.c"), "w") as f:
            f.write('#include <stdio.h>\nint twice(int);\n'
                    'int main(int argc, char **argv) { printf("%d %s\\n", twice(argc), argv[2]); return 0; }\n')
        with open(os.path.join(self.work, "util.c"), "w") as f:
            f.write("int twice(int n) { return 2 * n; }\n")
        path = os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"]
        p = self.ok("sh", "-ec", f"PATH='{path}'\n{example}")
        self.assertIn("6 two\n", p.stdout)
        self.assertIn("prog.exe: a.out OMAGIC\n", p.stdout)  # tosk-aoutdump
        places = re.findall(r"^\| [^|]+ \| (.+?) \| .+ \|$", notes, flags=re.M)[1:]
        self.assertTrue(places)
        for cell in places:
            for place in re.findall(r"`([^`]+)`", cell):
                for arch in TARGETS:
                    with self.subTest(place=place):
                        self.assertTrue(os.path.exists(os.path.join(prefix, place.replace("<arch>", arch))))


if __name__ == "__main__":
    unittest.main()
