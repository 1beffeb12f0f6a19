"""The samples as a user runs them: under tosk, in a scratch directory, from
the command line, an automatic command file, a pipe and a pseudo-terminal."""
import os
import pty
import re
import select
import shutil
import subprocess
import tempfile
import termios
import time
import unittest

import target
from aout import image, reloc, words

# Another target: its machine type and name.
OTHER = (target.MACHINE[target.OTHER], target.OTHER)

TOSK = os.path.join(target.BUILD, "tosk")
PROGRAMS = [os.path.join(target.BUILD, "samples", n + ".exe")
            for n in ("hello", "args", "dirlist", "tinysh")] + \
           [os.path.join(target.BUILD, "guests", n + ".exe") for n in ("relocs", "quit")]
WAIT = 30  # seconds; generous for qemu


class Scratch(unittest.TestCase):
    """A directory holding every sample and test guest, where tosk runs."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tosk-samples-")
        self.addCleanup(shutil.rmtree, self.dir)
        for p in PROGRAMS:
            shutil.copy(p, self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, contents):
        with open(self.path(name), "wb" if isinstance(contents, bytes) else "w") as f:
            f.write(contents)

    def assertInOrder(self, texts, out):
        """Each of the texts appears in out, in this order, without overlapping."""
        position = 0
        for text in texts:
            found = out.find(text, position)
            self.assertGreaterEqual(found, 0, f"{text!r} in order in\n{out}")
            position = found + len(text)

    def tosk(self, *args, input=b""):
        r = target.run(TOSK, *args, input=input, cwd=self.dir)
        self.assertEqual(r.stderr, b"")
        return r.returncode, r.stdout.decode()


def argv(out):
    """The vector that args.exe printed."""
    return [m.group(2) for m in re.finditer(r"^argv\[(\d+)\] = \[(.*)\]$", out, re.M)]


class Args(Scratch):
    def test_the_split_vector(self):
        cases = [  # the parameter after the program name, and the vector after argv[0]
            (None, []),
            ("one", ["one"]),
            ("a  b   c", ["a", "b", "c"]),
            ('"two words" x', ["two words", "x"]),
            ('"unclosed quote', ["unclosed quote"]),
            ('"" x', ["", "x"]),
            ('x"y z', ['x"y', "z"]),
            ('"ab"cd', ["ab", "cd"]),
            ("tab\tinside", ["tab\tinside"]),
        ]
        for parameter, expected in cases:
            with self.subTest(parameter=parameter):
                args = ["-shell", "args.exe"] + ([parameter] if parameter is not None else [])
                code, out = self.tosk(*args)
                self.assertEqual(code, 0, out)
                text = "args.exe" + (" " + parameter if parameter is not None else "")
                self.assertIn(f"command text: [{text}]\n", out)
                self.assertIn(f"argc = {len(expected) + 1}\n", out)
                self.assertEqual(argv(out), ["args.exe"] + expected)
                self.assertIn(f"return from called program is {len(expected) + 1}\n", out)

    def test_lines_of_an_automatic_command_file(self):
        self.write("toskauto.cmd", 'args.exe one "two  three" four\nargs.exe\n')
        code, out = self.tosk()
        self.assertEqual(code, 0, out)
        runs = out.split("command text: ")[1:]
        self.assertEqual(len(runs), 2, out)
        self.assertTrue(runs[0].startswith('[args.exe one "two  three" four]\n'))
        self.assertEqual(argv(runs[0]), ["args.exe", "one", "two  three", "four"])
        self.assertEqual(argv(runs[1]), ["args.exe"])


class Dirlist(Scratch):
    def listing(self, out, title):
        """The names listed under a title line, up to the count line."""
        block = out.split(title + "\n", 1)[1]
        names = []
        for line in block.splitlines():
            m = re.match(r"  \((\d+) entries\)$", line)
            if m:
                self.assertEqual(int(m.group(1)), len(names))
                return names
            names.append(line[2:])
        self.fail("no count line")

    def test_lists_marks_directories_walks_and_removes(self):
        names = ["a.txt", "a-name-longer-than-twelve-bytes", "x"]
        for n in names:
            self.write(n, "")
        os.mkdir(self.path("d"))
        os.chmod(self.path("x"), 0o444)  # not writable, and no directory
        code, out = self.tosk("-shell", "dirlist.exe", "made")
        self.assertEqual(code, 0, out)
        listed = self.listing(out, "current directory:")
        self.assertEqual(sorted(listed),
                         sorted(["./", "../", "d/"] + names + [os.path.basename(p) for p in PROGRAMS]))
        # The walk collects each directory's names, sorted, before it enters one.
        self.assertIn("the tree under made:\n  made/file.txt\n  made/sub/\n  made/sub/note.txt\n"
                      "leave made: done\n", out)
        for step in ("make made", "make made/sub", "write made/file.txt", "write made/sub/note.txt",
                     "enter made", "remove made/sub/note.txt", "remove made/file.txt",
                     "remove made/sub", "remove made"):
            self.assertIn(f"{step}: done\n", out)
        self.assertIn("return from called program is 0\n", out)
        self.assertFalse(os.path.exists(self.path("made")))

    def test_reports_a_refused_operation(self):
        os.mkdir(self.path("dirlist.tmp"))
        code, out = self.tosk("-shell", "dirlist.exe")
        self.assertIn("make dirlist.tmp: failed with -17\n", out)
        self.assertNotIn("enter", out)
        self.assertIn("return from called program is 1\n", out)
        self.assertTrue(os.path.isdir(self.path("dirlist.tmp")))


class Tinysh(Scratch):
    def test_a_script_from_an_automatic_command_file(self):
        self.write("note.txt", "first line\r\nlast line without a newline")
        self.write("script.tsh", "\n".join([
            "# built-ins",
            "echo hello from the script",
            "md sub",
            "cd sub",
            "dir",
            "type ../note.txt",
            "cd ..",
            "rd sub",
            "# programs it loads itself",
            'args.exe one "two words"',
            "hello.exe greeting",
            "relocs.exe",
            "quit.exe 3",
            "exit 5",
            "echo not reached",
        ]) + "\n")
        self.write("toskauto.cmd", "tinysh.exe script.tsh\n")
        code, out = self.tosk()  # the closing pause reads the empty input
        self.assertEqual(code, 0, out)
        expected = [
            "tinysh> echo hello from the script\nhello from the script\n",
            "tinysh> type ../note.txt\nfirst line\nlast line without a newline\ntinysh> cd",
            'tinysh> args.exe one "two words"\ncommand text: [args.exe one "two words"]\n'
            "argc = 3\nargv[0] = [args.exe]\nargv[1] = [one]\nargv[2] = [two words]\n"
            "[args.exe returned 3]\n",
            "tinysh> hello.exe greeting\nHello from a tosk guest!\n"
            "argument 0: hello.exe\nargument 1: greeting\n[hello.exe returned 2]\n",
            "alpha beta gamma\nrelocs.exe has 0 argument(s)\n[relocs.exe returned 42]\n",
            "quitting with 3\n[quit.exe returned 3]\n",
            "tinysh> exit 5\nreturn from called program is 5\n",
        ]
        self.assertInOrder(expected, out)
        self.assertNotIn("not reached", out)
        listed = out.split("tinysh> dir\n", 1)[1].split("tinysh> ", 1)[0]
        self.assertEqual(sorted(listed.splitlines()), [".", ".."])
        self.assertFalse(os.path.exists(self.path("sub")))

    def test_clear_messages_for_every_failure(self):
        self.write("note.txt", "not a program\n")
        os.mkdir(self.path("full"))
        self.write("full/file", "")
        bad = {  # a.out files that must be refused before anything runs
            "big.exe": (image(text=words(0, 0), bss=6000000),
                        "too large: an image holds at most 5000000 bytes"),
            "short.exe": (image(text=words(0, 0), text_size=100),
                          "the file ends inside its text or data"),
            "outside.exe": (image(text=words(0, 0), text_relocs=reloc(4) + reloc(8)),
                            "bad relocation at 8, outside the image"),
            "dataout.exe": (image(text=words(0, 0), data=words(0), data_relocs=reloc(1)),
                            "bad relocation at 1, outside the image"),
            "cut.exe": (image(text=words(0, 0), text_relocs=reloc(0), text_reloc_size=16),
                        "the file ends inside its relocations"),
            "entry.exe": (image(text=words(0, 0), entry=8), "damaged a.out header"),
            "zmagic.exe": (image(text=words(0, 0), magic=0o413), "not an a.out (OMAGIC) program"),
            "foreign.exe": (image(text=words(0, 0), machine=OTHER[0]),
                            f"built for {OTHER[1]}, and this tinysh runs {target.ARCH} programs: "
                            f"build it with tosk-cc --arch {target.ARCH}"),
        }
        for name, (contents, _) in bad.items():
            self.write(name, contents)
        lines = [
            ("cd missing", "cd: missing: no such file or directory (-2)"),
            ("cd note.txt", "cd: note.txt: not a directory (-20)"),
            ("md", "md: needs a directory name"),
            ("md full", "md: full: it exists already (-17)"),
            ("rd full", "rd: full: the directory is not empty (-39)"),
            ("rd", "rd: needs a directory name"),
            ("type", "type: needs a file name"),
            ("type missing.txt", "type: missing.txt: cannot open it"),
            ("missing.exe one", "tinysh: missing.exe: no such command or file"),
            ("note.txt", "tinysh: note.txt: not an a.out (OMAGIC) program"),
            ("exit soon", "exit: soon: not a number"),
            ("exit 3 4", "exit: takes one status"),
            ("cd a b", "cd: takes one directory name"),
            ("dir sub", "dir: takes no arguments"),
            ('"my prog.exe" x', "tinysh: my prog.exe: a program name cannot hold a blank: "
                                "its argv[0] would end there"),
            ("x" + " y" * 50, "tinysh: too many words: a program takes at most 49 arguments"),
            # Each pair of quoted words that touch needs a blank between them.
            ("x " + '"a bccccccccc"' * 45, "tinysh: command too long: at most 643 characters"),
            ("x" * 700, "tinysh: line too long: at most 642 characters"),
        ] + [(name, f"tinysh: {name}: {message}") for name, (_, message) in bad.items()]
        script = "".join(line + "\n" for line, _ in lines) + "echo still here\nexit 4\n"
        code, out = self.tosk("-shell", "tinysh.exe", input=script.encode())
        self.assertEqual(code, 0, out)
        for line, message in lines:
            self.assertIn(message + "\n", out, line[:20])
        self.assertNotIn("returned", out)
        self.assertIn("still here\n", out)
        self.assertIn("return from called program is 4\n", out)
        self.assertTrue(os.path.isdir(self.path("full")))

    def test_words_reach_a_program_as_they_were_typed(self):
        cases = [  # the line, the command text the child gets, and its argv after argv[0]
            ("args.exe  a   b ", "args.exe a b", ["a", "b"]),
            ('args.exe "two  words" ""', 'args.exe "two  words" ""', ["two  words", ""]),
            ('args.exe x"y "ab"cd', 'args.exe x"y ab cd', ['x"y', "ab", "cd"]),
            ('args.exe "unclosed quote', 'args.exe "unclosed quote"', ["unclosed quote"]),
            ("args.exe tab\tinside", "args.exe tab\tinside", ["tab\tinside"]),
            ('"args.exe" quoted-name', "args.exe quoted-name", ["quoted-name"]),
            ("args.exe" + " w" * 49, "args.exe" + " w" * 49, ["w"] * 49),
        ]
        script = "".join(line + "\n" for line, _, _ in cases)
        code, out = self.tosk("-shell", "tinysh.exe", input=script.encode())
        self.assertEqual(code, 0, out)
        runs = out.split("command text: ")[1:]
        self.assertEqual(len(runs), len(cases), out)
        for (line, text, vector), run in zip(cases, runs):
            with self.subTest(line=line):
                self.assertTrue(run.startswith(f"[{text}]\n"), run)
                self.assertEqual(argv(run), ["args.exe"] + vector)

    def test_echo_prints_its_words(self):
        code, out = self.tosk("-shell", "tinysh.exe", input=b'echo  a   "b  c" "" d\necho\n')
        self.assertIn('tinysh> echo  a   "b  c" "" d\na b  c  d\ntinysh> echo\n\ntinysh> \n', out)

    def test_the_prompt_shows_the_nesting_depth(self):
        script = ("tinysh.exe\nhello.exe inner\ntinysh.exe\nexit 3\nexit 2\n"
                  "echo back outside\nexit\n")
        self.write("toskauto.cmd", "tinysh.exe\ntinysh.exe\n")
        code, out = self.tosk(input=script.encode() + b"echo the next command\nexit\n")
        self.assertEqual(code, 0, out)
        expected = [  # line input echoes each line after its prompt
            "tinysh> tinysh.exe\ntinysh: type help",
            "tinysh[2]> hello.exe inner\nHello from a tosk guest!\n",
            "argument 1: inner\n[hello.exe returned 2]\n",
            "tinysh[2]> tinysh.exe\ntinysh: type help",
            "tinysh[3]> exit 3\n[tinysh.exe returned 3]\n",
            "tinysh[2]> exit 2\n[tinysh.exe returned 2]\n",
            "tinysh> echo back outside\nback outside\n",
            "return from called program is 0\n",
            # The host's next command starts a shell at depth 1 again.
            "tinysh> echo the next command\n",
        ]
        self.assertInOrder(expected, out)

    def test_end_of_input_leaves_the_shell(self):
        code, out = self.tosk("-shell", "tinysh.exe", input=b"echo one\n")
        self.assertIn("one\ntinysh> \nreturn from called program is 0\n", out)

    def test_on_a_terminal(self):
        master, slave = pty.openpty()
        before, name = termios.tcgetattr(slave), os.ttyname(slave)
        proc = subprocess.Popen(target.command(TOSK, "-shell", "tinysh.exe"), cwd=self.dir,
                                stdin=slave, stdout=slave, stderr=slave)
        os.close(slave)
        self.addCleanup(os.close, master)
        self.addCleanup(proc.kill)
        seen = b""

        def until(text):
            nonlocal seen
            deadline = time.monotonic() + WAIT
            while text.encode() not in seen.replace(b"\r\n", b"\n"):
                left = deadline - time.monotonic()
                self.assertGreater(left, 0, f"waiting for {text!r}; got {seen!r}")
                if select.select([master], [], [], left)[0]:
                    try:
                        seen += os.read(master, 4096)
                    except OSError:  # the terminal's other side has closed
                        break
            self.assertIn(text.encode(), seen.replace(b"\r\n", b"\n"))

        until("tinysh> ")
        os.write(master, b"echo typo")
        until("tinysh> echo typo")  # echoed as typed
        os.write(master, b"\x7f\bed\n")  # delete and backspace erase "po"
        until("typo\b \b\b \bed\ntyed\ntinysh> ")  # the erasing, then the output
        os.write(master, b"hello.exe on a terminal\n")
        until("argument 3: terminal\n[hello.exe returned 4]\n")
        os.write(master, b"exit 3\n")
        until("return from called program is 3\n")
        self.assertEqual(proc.wait(WAIT), 0)
        # The host gave the terminal its settings back when it ended.
        fd = os.open(name, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, fd)
        self.assertEqual(termios.tcgetattr(fd), before)


if __name__ == "__main__":
    unittest.main()
