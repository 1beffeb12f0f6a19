"""The tree keeps its layering: every quoted include names the file it
means, no room includes a room above it, and every file that
docs/internals.md names exists."""
import os
import re
import subprocess
import unittest

from target import ARCH, ROOT
from targets import TARGETS

ARCHES = list(TARGETS)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The target's own headers, found in the folder the build chooses
# (-Iruntime/arch/$(ARCH)), keep their bare names.
TARGET_HEADERS = {"arch.h", "syscall_numbers.h", "fpsqrt.h"}
# Headers installed side by side for guests include their neighbours by name.
INSTALLED = ("runtime/include/", "sdk/include/", "services/services.h")
# Each room may include its own files and those of the rooms after it.
LAYERS = [("samples/",), ("sdk/",), ("host/", "tools/", "tests/"), ("services/",), ("loader/",),
          ("runtime/",)]
# Within the run-time, the shared ground lies under every room.
GROUND = ("runtime/internal/", "runtime/sys/", "runtime/include/", "runtime/arch/")


def tracked(*patterns):
    files = subprocess.run(["git", "ls-files", *patterns], cwd=ROOT,
                           stdout=subprocess.PIPE, text=True, check=True).stdout.split()
    return [f for f in files if os.path.exists(os.path.join(ROOT, f))]


def sources():
    return tracked("*.c", "*.cpp", "*.h", "*.S")


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def resolve(name):
    """The file a quoted include names: from runtime/ for the run-time's
    headers, from the top for the rest."""
    for base in ("runtime", ""):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(ROOT, path)):
            return path
    return None


def layer(path):
    return next(i for i, prefixes in enumerate(LAYERS) if path.startswith(prefixes))


class Layout(unittest.TestCase):
    def setUp(self):
        if ARCH != "i386":
            self.skipTest("the tree is checked once, in the i386 run")

    def test_includes_name_their_file(self):
        bare = []
        for path in sources():
            for name in includes(path):
                if name in TARGET_HEADERS or path.startswith(INSTALLED):
                    continue
                if resolve(name) is None:
                    bare.append(f"{path}: {name}")
        self.assertEqual(bare, [], "a quoted include names its path from runtime/ or the top")

    def test_no_include_runs_back_up(self):
        upward = []
        for path in sources():
            if path.startswith(INSTALLED):
                continue
            for name in includes(path):
                target = resolve(name)
                if target is None or target.startswith(INSTALLED) or not target.startswith(
                        tuple(p for layer in LAYERS for p in layer)):
                    continue
                if layer(target) < layer(path):
                    upward.append(f"{path} -> {target}")
                elif path.startswith("runtime/") and path.startswith(GROUND) and \
                        not target.startswith(GROUND) and os.path.dirname(target) != os.path.dirname(path):
                    upward.append(f"{path} -> {target}")
        self.assertEqual(upward, [])

    def test_internals_names_files_that_exist(self):
        with open(os.path.join(ROOT, "docs", "internals.md"), encoding="utf-8") as f:
            text = f.read()
        named = set(re.findall(r"`([\w./<>-]+\.(?:cpp|h|S|c|py|mk|ld|sh|md))`", text))
        self.assertTrue(named)
        # A bare name stands in a context that gives its folder: some file
        # of the tree bears it. A path names its file from the top or from
        # runtime/; <arch> stands for each target.
        basenames = {os.path.basename(f) for f in tracked()}
        missing = []
        for name in sorted(named):
            if "/" not in name:
                found = name in basenames
            else:
                found = all(resolve(name.replace("<arch>", a)) for a in ARCHES) if "<arch>" in name \
                    else resolve(name)
            if not found:
                missing.append(name)
        self.assertEqual(missing, [])


if __name__ == "__main__":
    unittest.main()
