"""The Debian package that make deb builds (mk/deb.sh): its fields, a tree
that is make install's under /usr in Debian's places, a package that apt
would install, and the tree unpacked into a throw-away root working from
there: tosk-cc builds a guest from the packaged samples that the packaged
hosts of both targets run, and man reads the compressed pages."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target
from target import NATIVE, ROOT, TARGETS

DEB = os.path.join(ROOT, "mk", "deb.sh")
INSTALL = os.path.join(ROOT, "mk", "install.sh")
with open(os.path.join(ROOT, "VERSION")) as f:
    VERSION = f.read().strip()


def run(*args, cwd=None, check=True):
    """Runs a command as a user would, without the test runner's TOSK_ARCH."""
    env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
    p = subprocess.run(list(args), cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True, timeout=300)
    if check and p.returncode:
        raise AssertionError(f"{args}: status {p.returncode}\n{p.stdout}{p.stderr}")
    return p


def tree(top):
    """Every path under top, relative to it, with a link's target."""
    found = {}
    for d, dirs, names in os.walk(top):
        for n in dirs + names:
            path = os.path.join(d, n)
            found[os.path.relpath(path, top)] = os.readlink(path) if os.path.islink(path) else None
    return found


@unittest.skipUnless(target.ARCH == "i386" and shutil.which("dpkg-deb"),
                     "one package for both targets, checked once where dpkg-deb is")
class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tosk-deb-")
        cls.build = run("sh", DEB, cls.tmp)
        cls.arch = run("dpkg", "--print-architecture").stdout.strip()
        cls.deb = os.path.join(cls.tmp, f"tosk_{VERSION}_{cls.arch}.deb")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_fields(self):
        self.assertEqual(self.build.stderr, "")  # dpkg-deb found nothing to warn of
        self.assertEqual([self.field(f) for f in ("Package", "Version", "Architecture")],
                         ["tosk", VERSION, self.arch])
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        self.assertIn("python3", depends)
        self.assertIn("libc6", depends)  # dpkg-shlibdeps's, for tosk-elf2aout and tosk-aoutdump
        # Each target's cross compiler; on a machine of a target's own
        # architecture, gcc itself.
        expected = ["qemu-user"] + [("gcc" if t["DEB_ARCH"] == self.arch else "gcc-" + t["GNU_TYPE"])
                                    for t in TARGETS.values()]
        self.assertEqual(self.field("Recommends").split(", "), expected)
        self.assertGreater(int(self.field("Installed-Size")), 1000)

    def test_the_tree_is_make_installs_in_debians_places(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout.splitlines()
        self.assertTrue(all(line.split()[1] == "root/root" for line in listing), listing[:3])
        unpacked = os.path.join(self.tmp, "contents")
        run("dpkg-deb", "-x", self.deb, unpacked)
        installed = os.path.join(self.tmp, "installed")
        run("sh", INSTALL, "install", os.path.join(installed, "usr"))
        # make install's tree, its pages and their links compressed.
        expected = {}
        for path, link in tree(installed).items():
            if path.startswith("usr/share/man/man1/"):
                path, link = path + ".gz", link and link + ".gz"
            expected[path] = link
        expected["usr/share/doc/tosk/copyright"] = None
        self.assertEqual(tree(unpacked), expected)
        self.assertEqual(expected["usr/bin/tosk"], f"tosk-{NATIVE}")

    def test_apt_would_install_it(self):
        if not shutil.which("apt-get"):
            self.skipTest("no apt-get")
        p = run("apt-get", "install", "--simulate", "--no-install-recommends", self.deb)
        self.assertIn(f"Inst tosk ({VERSION} ", p.stdout)

    def test_the_unpacked_tree_works_from_a_throw_away_root(self):
        root = os.path.join(self.tmp, "root")
        run("dpkg-deb", "-x", self.deb, root)
        run("dpkg-deb", "-e", self.deb, os.path.join(root, "DEBIAN"))
        run("md5sum", "--quiet", "-c", "DEBIAN/md5sums", cwd=root)
        usr = os.path.join(root, "usr")
        bin = os.path.join(usr, "bin")
        work = os.path.join(self.tmp, "work")
        os.mkdir(work)
        shutil.copy(os.path.join(usr, "share", "doc", "tosk", "samples", "hello.c"), work)
        for arch in TARGETS:
            with self.subTest(arch=arch):
                exe = f"hello-{arch}.exe"
                run(os.path.join(bin, "tosk-cc"), "--arch", arch, "-O2", "-o", exe, "hello.c", cwd=work)
                p = run(os.path.join(bin, f"tosk-run-{arch}"), exe, "from the package", cwd=work, check=False)
                self.assertEqual((p.returncode, p.stderr), (2, ""))
                self.assertEqual(p.stdout, f"Hello from a tosk guest!\nargument 0: {exe}\n"
                                           "argument 1: from the package\n")
                p = run(os.path.join(bin, f"tosk-{arch}"), "-quiet", "-shell", exe, cwd=work)
                self.assertIn("Hello from a tosk guest!\n", p.stdout)
        p = run(os.path.join(bin, "tosk-run"), "--binfmt")
        self.assertTrue(p.stdout.endswith(f":{os.path.realpath(bin)}/tosk-run-{NATIVE}:\n"), p.stdout)
        if shutil.which("man"):
            p = run("man", "-l", "-P", "cat", os.path.join(usr, "share", "man", "man1", "tosk-run-arm.1.gz"))
            self.assertTrue(p.stdout.startswith("TOSK-RUN(1)"), p.stdout[:100])
            self.assertIn(f"tosk {VERSION}", p.stdout.rstrip().splitlines()[-1])


if __name__ == "__main__":
    unittest.main()
