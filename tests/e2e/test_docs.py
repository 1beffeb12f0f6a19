"""The guide's table of slots is the table in services/slots.h, its table
of a guest's C library is what the slots and the guest library hold, its
examples compile and its sessions print what they show, and the manual
pages are well-formed roff whose examples print what they show."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import target
from target import ARCH, BUILD, NATIVE, ROOT, tool

SCRIPT = os.path.join(ROOT, "mk", "slots-table.py")
GUIDE = os.path.join(ROOT, "docs", "guests.md")
MAN = os.path.join(ROOT, "docs", "man")
PAGES = [n[:-2] for n in os.listdir(MAN) if n.endswith(".1")]
# The commands that make install puts on the PATH, besides each target's
# tosk-ARCH and tosk-run-ARCH, which share a page with tosk and tosk-run.
COMMANDS = ["tosk", "tosk-run", "tosk-cc", "tosk-gdb", "tosk-elf2aout", "tosk-aoutdump"]


def shell(command, cwd, env):
    """Runs a documented command as a reader types it, standard error and
    output together, as a terminal shows them."""
    return subprocess.run(["sh", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)


def check(doc):
    return subprocess.run([sys.executable, SCRIPT, "--check", doc], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


class Docs(unittest.TestCase):
    def setUp(self):
        if ARCH != "i386":
            self.skipTest("the documents are checked once, in the i386 run")

    def test_the_guides_table_is_made_from_the_slot_list(self):
        p = check(GUIDE)
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(GUIDE) as f:
            text = f.read()
        self.assertIn("| 4 | `printf` | function | `int printf(const char *, ...)` |", text)
        self.assertIn("| 5 | `genmain` | data pointer | `int (**genmain)(int, char **)` |", text)
        self.assertEqual(text.count("| function |"), 76)

    def test_a_table_that_drifted_is_found_and_remade(self):
        with tempfile.TemporaryDirectory() as d:
            doc = os.path.join(d, "guests.md")
            shutil.copy(GUIDE, doc)
            with open(doc) as f:
                text = f.read()
            with open(doc, "w") as f:
                f.write(text.replace("| 84 | `atof` |", "| 84 | `atol` |"))
            p = check(doc)
            self.assertEqual(p.returncode, 1)
            self.assertIn("make docs", p.stderr)
            subprocess.run([sys.executable, SCRIPT, doc], check=True)
            with open(doc) as f:
                self.assertEqual(f.read(), text)

    def test_the_guides_c_library_is_the_one_guests_get(self):
        # Every function of the table is listed under its slot, every
        # function that the guest library defines beside the trampolines
        # under the library, and nothing else.
        with open(GUIDE) as f:
            section = f.read().split("<!-- guest functions -->")[1].split("<!-- end of guest functions -->")[0]
        listed = {"slot": set(), "library": set()}
        for row in section.splitlines()[2:]:
            cells = row.split("|")
            listed["slot"] |= set(re.findall(r"`(\w+)`", cells[2]))
            listed["library"] |= set(re.findall(r"`(\w+)`", cells[3]))
        with open(os.path.join(ROOT, "services", "slots.h")) as f:
            slots = set(re.findall(r"TOSK_SLOT\(\d+, (\w+), FUNC,", f.read()))
        host_own = {n for n in slots if n.startswith("Kel")} | {"their_start"}
        self.assertEqual(listed["slot"], slots - host_own)
        nm = subprocess.run([tool("nm"), "-g", "--defined-only",
                             os.path.join(BUILD, "sdk", "libguest.a")],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
        defined = {f[2] for f in (line.split() for line in nm.splitlines()) if len(f) == 3}
        # C names only: not the run-time's C++ internals, nor the library's own.
        library = {n for n in defined - slots if not n.startswith(("_Z", "__")) and n != "tosk_attach"}
        self.assertEqual(listed["library"], library)

    def test_each_command_has_a_page_that_renders_without_warnings(self):
        if not shutil.which("groff"):
            self.skipTest("groff is not installed")
        self.assertEqual(sorted(PAGES), sorted(COMMANDS))
        for page in PAGES:
            with self.subTest(page=page):
                p = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", os.path.join(MAN, page + ".1")],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.assertEqual((p.returncode, p.stderr), (0, ""))

    def test_each_page_sees_all_the_others(self):
        for page in PAGES:
            with open(os.path.join(MAN, page + ".1")) as f:
                see_also = f.read().split(".SH SEE ALSO")[1]
            named = set(re.findall(r"^\.BR (tosk[\w\\-]*) \(1\)", see_also, flags=re.M))
            with self.subTest(page=page):
                self.assertEqual({n.replace("\\-", "-") for n in named}, set(PAGES) - {page})

FENCE = re.compile(r"^```(\w*)\n(.*?)^```$", re.M | re.S)
NAMED = re.compile(r"^/\* ([\w.-]+\.c): ")


def guide_blocks(language):
    """The guide's fenced blocks in the given language, in order."""
    with open(GUIDE) as f:
        return [body for lang, body in FENCE.findall(f.read()) if lang == language]


def c_examples():
    """Each C block of the guide as (file name, text): the name its first
    comment gives it, else one of its own."""
    return [(m.group(1) if (m := NAMED.match(body)) else f"example{i}.c", body)
            for i, body in enumerate(guide_blocks("c"))]


def session(body):
    """A console block's commands, each with what it prints."""
    steps = []
    for line in body.splitlines(keepends=True):
        if line.startswith("$ "):
            steps.append([line[2:].rstrip("\n"), ""])
        else:
            steps[-1][1] += line
    return steps


class GuideExamples(unittest.TestCase):
    """The guide's examples, for the target under test: its commands are the
    installed names, here the repository's tosk-cc and this target's hosts."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tosk-guide-")
        self.addCleanup(shutil.rmtree, self.dir)
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        os.symlink(os.path.join(ROOT, "sdk", "tosk-cc"), os.path.join(bin_dir, "tosk-cc"))
        for host in ("tosk", "tosk-run"):
            wrapper = os.path.join(bin_dir, host)
            with open(wrapper, "w") as f:
                f.write("#!/bin/sh\nexec %s \"$@\"\n" % " ".join(target.command(os.path.join(BUILD, host))))
            os.chmod(wrapper, 0o755)
        self.env = {**os.environ, "PATH": bin_dir + os.pathsep + os.environ["PATH"], "TOSK_ARCH": ARCH}

    def sh(self, command, cwd):
        return shell(command, cwd, self.env)

    def test_every_c_example_compiles(self):
        examples = c_examples()
        self.assertGreater(len(examples), 5)
        for name, text in examples:
            with self.subTest(example=name):
                with open(os.path.join(self.dir, name), "w") as f:
                    f.write(text)
                p = self.sh(f"tosk-cc -c -Wall -Werror -Wno-unused-function {name}", self.dir)
                self.assertEqual((p.returncode, p.stdout), (0, ""), text)

    def test_every_session_prints_what_the_guide_shows(self):
        # In order, in one directory, as a reader who follows the guide.
        for name, text in c_examples():
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(text)
        sessions = guide_blocks("console")
        self.assertGreater(len(sessions), 3)
        for body in sessions:
            with self.subTest(session=body.splitlines()[0]):
                for command, shown in session(body):
                    p = self.sh(command, self.dir)
                    self.assertEqual(p.stdout, shown, command)


def rendered(page):
    """A manual page as man shows it, without bold and underlining."""
    return subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", os.path.join(MAN, page + ".1")],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=True).stdout


def example_sessions(text):
    """The commands of a rendered page's EXAMPLES, each with what it prints:
    a "$ " line is a command, and the lines below it, as far in as it, are
    its output; a "# " line is a command for root, shown but not run (None)."""
    section = re.split(r"^EXAMPLES\n", text, maxsplit=1, flags=re.M)[-1] if "EXAMPLES\n" in text else ""
    steps, indent = [], None
    for line in section.splitlines():
        if line[:1].strip():
            break  # the next section's heading
        body = line.strip()
        at = len(line) - len(line.lstrip())
        if body.startswith(("$ ", "# ")):
            steps.append((body[2:] if body[0] == "$" else None, []))
            indent = at
        elif indent is not None and (not body or at >= indent):
            steps[-1][1].append(line[indent:])
        else:
            indent = None  # prose between the sessions
    return [(command, printed("\n".join(lines))) for command, lines in steps]


def printed(text):
    """Output as a page can show it: no blanks at the ends of lines, no empty
    lines at the end."""
    return "\n".join(line.rstrip() for line in text.splitlines()).rstrip("\n")


def as_pattern(shown):
    """What a session shows as a pattern for what the command prints: the
    whole of it, where an ellipsis stands for any text within a line."""
    return "\\A" + ".*?".join(re.escape(part) for part in shown.split("\u2026")) + "\\Z"


@unittest.skipUnless(ARCH == "i386" == NATIVE, "the pages show sessions on a PC: checked in its i386 run")
class PageExamples(unittest.TestCase):
    """Each page's examples, as a reader follows them: with the commands
    that make install installs (under /usr/local, as the pages show them),
    in a directory of the samples' sources, one for each page."""

    SHOWN_PREFIX = "/usr/local"

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tosk-pages-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        subprocess.run(["sh", os.path.join(ROOT, "mk", "install.sh"), "install", cls.prefix],
                       stdout=subprocess.DEVNULL, check=True)
        env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
        cls.env = {**env, "PATH": os.path.join(cls.prefix, "bin") + os.pathsep + env["PATH"]}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_every_session_prints_what_its_page_shows(self):
        if not shutil.which("groff"):
            self.skipTest("groff is not installed")
        for page in sorted(PAGES):
            with self.subTest(page=page):
                steps = [(c, shown) for c, shown in example_sessions(rendered(page)) if c is not None]
                if not steps:
                    self.skipTest(f"{page}(1) shows its examples as commands alone, without what they print")
                work = os.path.join(self.tmp, page)
                shutil.copytree(os.path.join(ROOT, "samples"), work)
                for command, shown in steps:
                    output = shell(command, work, self.env).stdout.replace(self.prefix, self.SHOWN_PREFIX)
                    self.assertRegex(printed(output.expandtabs()), as_pattern(shown), command)

    def test_a_session_is_read_as_a_reader_reads_it(self):
        text = ("EXAMPLES\n       Prose.\n\n              $ one\n\n              out  \n"
                "                indented\n              # as root\n              $ two\n\n"
                "       More prose.\n\n              $ three\n              last\n\nSEE ALSO\n       x\n")
        self.assertEqual(example_sessions(text),
                         [("one", "\nout\n  indented"), (None, ""), ("two", ""), ("three", "last")])
        pattern = as_pattern("at 0x\u2026: file a.c\n(x)")
        self.assertRegex("at 0x8049000: file a.c\n(x)", pattern)
        for other in ("at 0x80\n49000: file a.c\n(x)", "at 0x1: file b.c\n(x)", "at 0x1: file a.c\n(x)\nmore"):
            self.assertNotRegex(other, pattern)


if __name__ == "__main__":
    unittest.main()
