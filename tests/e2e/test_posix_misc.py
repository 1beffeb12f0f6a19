"""getopt, getopt_long, <strings.h>, <dirent.h>, getcwd and chdir, and the
time of day in a guest (tests/guests/posix_misc.c) against the same program
built natively on glibc: each group's output, messages and status must be the
same. The directory groups run in a tree of their own, with symbolic links
that the kernel resolves and getcwd must see through."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target

RUN = os.path.join(target.BUILD, "tosk-run")
GUEST = os.path.join(target.BUILD, "guests", "posix_misc.exe")
SOURCE = os.path.join(target.ROOT, "tests", "guests", "posix_misc.c")


def make_tree(root):
    """t/{a/{deep,f2},b,f1,.hidden}, gone/ (the program removes it), and the
    links link -> t/a and alias -> t, a sibling of its own target."""
    os.makedirs(os.path.join(root, "t", "a", "deep"))
    os.makedirs(os.path.join(root, "t", "b"))
    os.makedirs(os.path.join(root, "gone"))
    for name, text in (("t/f1", "hi\n"), ("t/.hidden", "x\n"), ("t/a/f2", "yy\n")):
        with open(os.path.join(root, name), "w") as f:
            f.write(text)
    os.symlink("t/a", os.path.join(root, "link"))
    os.symlink("t", os.path.join(root, "alias"))


class PosixMisc(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("gcc"):
            raise unittest.SkipTest("no native gcc for the reference build")
        cls.scratch = tempfile.mkdtemp(prefix="tosk-posix-")
        cls.reference = os.path.join(cls.scratch, "posix_misc")
        subprocess.run(["gcc", "-O2", "-std=c11", "-Wall", "-Werror", "-o", cls.reference, SOURCE], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def run_in_tree(self, command, group, env):
        root = os.path.realpath(tempfile.mkdtemp(dir=self.scratch))
        make_tree(root)
        return subprocess.run(command + [group, root], cwd=root, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)

    def test_same_as_glibc(self):
        # glibc's getopt permutes unless POSIXLY_CORRECT is set; ours keeps
        # to POSIX, and only getopt_long permutes.
        for group, env in (("getopt", {"POSIXLY_CORRECT": "1"}), ("getopt_long", {}), ("strings", {}),
                           ("dirent", {}), ("cwd", {}), ("time", {})):
            with self.subTest(group=group):
                want = self.run_in_tree([self.reference], group, dict(env, LC_ALL="C"))
                got = self.run_in_tree(target.command(RUN, GUEST), group, None)
                self.assertEqual(got.stdout.decode(), want.stdout.decode())
                self.assertEqual(got.stderr.decode(), want.stderr.decode())
                self.assertEqual((got.returncode, want.returncode), (0, 0))

    def test_string_h_brings_strings_h_where_glibcs_does(self):
        # In the default dialect or with _DEFAULT_SOURCE, not in strict C or
        # with _POSIX_C_SOURCE alone: the same rule as glibc's headers.
        source = os.path.join(self.scratch, "case.c")
        with open(source, "w") as f:
            f.write("#include <string.h>\nint main(void) { return strcasecmp(\"Ab\", \"aB\"); }\n")
        for flags, builds in (([], True), (["-std=gnu11"], True), (["-std=c11", "-D_DEFAULT_SOURCE"], True),
                              (["-std=c11"], False), (["-D_POSIX_C_SOURCE=200809L"], False)):
            with self.subTest(flags=flags):
                p = subprocess.run([os.path.join(target.ROOT, "sdk", "tosk-cc"), "--arch", target.ARCH, *flags,
                                    "-o", os.path.join(self.scratch, "case.exe"), source],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual(p.returncode == 0, builds, p.stderr.decode())
                if builds:
                    self.assertEqual(subprocess.run(target.command(RUN, os.path.join(self.scratch, "case.exe")))
                                     .returncode, 0)

    def test_directories_left_as_found(self):
        # The walks leave the tree as it was made, but for the removed
        # directory, and nothing of the library's own behind.
        root = os.path.realpath(tempfile.mkdtemp(dir=self.scratch))
        make_tree(root)
        for group in ("dirent", "cwd"):
            subprocess.run(target.command(RUN, GUEST, group, root), cwd=root, stdout=subprocess.PIPE, check=True,
                           timeout=120)
        self.assertEqual(sorted(os.listdir(root)), ["alias", "link", "t"])
        self.assertEqual(sorted(os.listdir(os.path.join(root, "t"))), [".hidden", "a", "b", "f1"])


if __name__ == "__main__":
    unittest.main()
