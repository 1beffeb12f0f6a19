"""The host's command loop: options, messages, where commands come from, how
lines become commands, the pause, and how a failed load ends the host. The
guest raw_slots.exe prints the command buffer as it finds it and returns its
length, so every run shows the exact command that the host made."""
import os
import subprocess
import time
import unittest

from host import (ANOTHER, CONSOLE, EXITING, LOAD_FAILED, PAUSE, START, TOSK, USAGE, WAIT,
                  HostTest, echoed, read_until, slots_run)
import target

P = "raw_slots.exe"
TOO_LONG = b"program name and parameter too long: at most 643 characters\n"


def single(command, quiet=False, shell=False):
    """The whole output of a single command given on the command line."""
    return ((b"" if quiet else START) + slots_run(command.encode(), quiet) +
            (b"" if shell else PAUSE) + (b"" if quiet else EXITING))


# Arguments after the host's name, the whole standard output, the exit status.
OPTIONS = [
    (["-quiet"], USAGE, 1),
    (["-shell"], USAGE, 1),
    (["-quiet", "-shell"], USAGE, 1),
    (["-shell", "-shell"], USAGE, 1),
    (["-shell", "-shell", P], USAGE, 1),
    (["-quiet", "-quiet", "-quiet", P], USAGE, 1),
    (["-shell", "-quiet", "-shell", P], USAGE, 1),
    (["-Quiet", P], USAGE, 1),
    (["-SHELL", P], USAGE, 1),
    (["-x", P], USAGE, 1),
    (["-", P], USAGE, 1),
    (["a", "b", "c"], USAGE, 1),
    ([P, "a", "b"], USAGE, 1),
    (["-quiet", P, "a", "b"], USAGE, 1),
    ([P], single(P), 0),
    ([P, "-x"], single(P + " -x"), 0),
    ([P, "parm  with blanks"], single(P + " parm  with blanks"), 0),
    ([P, ""], single(P + " "), 0),
    (["-quiet", P], single(P, quiet=True), 0),
    (["-shell", P], single(P, shell=True), 0),
    (["-quiet", "-quiet", P], single(P, quiet=True), 0),
    (["-shell", "-quiet", P], single(P, quiet=True, shell=True), 0),
    (["-quiet", "-shell", P], single(P, quiet=True, shell=True), 0),
    (["-quiet", "-shell", "-quiet", P, "-p"], single(P + " -p", quiet=True, shell=True), 0),
    # The command buffer holds 643 characters and the terminator.
    ([P, "x" * 629], single(P + " " + "x" * 629), 0),
    ([P, "x" * 630], TOO_LONG, 1),
    (["-quiet", "y" * 700], TOO_LONG, 1),
]


class Options(HostTest):
    def test_option_matrix(self):
        # A single command never looks at the automatic command file.
        self.guests(P)
        self.write("toskauto.cmd", b"raw_slots.exe from the file\n")
        for args, stdout, status in OPTIONS:
            with self.subTest(args=[a[:20] for a in args]):
                self.assertRun(self.tosk(*args), stdout, status)


class Pause(HostTest):
    def start(self, *args):
        p = subprocess.Popen(target.command(TOSK, *args), cwd=self.dir, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        def end():
            if p.poll() is None:
                p.kill()
            p.wait()
            for f in (p.stdin, p.stdout, p.stderr):
                f.close()
        self.addCleanup(end)
        return p

    def test_single_command_waits_for_a_line(self):
        self.guests(P)
        p = self.start(P)
        seen = read_until(p.stdout.fileno(), PAUSE)
        self.assertEqual(seen, START + slots_run(P.encode()) + PAUSE)
        # Still waiting for its line after a while: the host has not gone on.
        time.sleep(0.5)
        self.assertIsNone(p.poll())
        p.stdin.write(b"\n")
        p.stdin.close()
        self.assertEqual(p.wait(WAIT), 0)
        self.assertEqual(p.stdout.read(), echoed(b"\n") + EXITING)

    def test_shell_flag_reads_nothing(self):
        # Standard input stays open and empty: a read would never return.
        self.guests(P)
        p = self.start("-shell", P)
        self.assertEqual(p.wait(WAIT), 0)
        self.assertEqual(p.stdout.read(), START + slots_run(P.encode()) + EXITING)


def commands_output(commands, pause):
    """The output of an automatic command file that gives these commands."""
    return (START + b"".join(slots_run(c) + ANOTHER for c in commands) +
            (PAUSE if pause else b"") + EXITING)


# Lines of an automatic command file, each with the command it gives (None:
# skipped). fgets reads at most 599 characters at a time.
A599 = b"raw_slots.exe " + b"a" * 585
C599 = b"raw_slots.exe " + b"c" * 585
LINES = [
    (b"\n", None),
    (b"# raw_slots.exe commented out\n", None),
    (b"#\n", None),
    (b"raw_slots.exe one\n", b"raw_slots.exe one"),
    (b"\n", None),
    (b"raw_slots.exe\n", b"raw_slots.exe"),
    (b"raw_slots.exe\r\n", b"raw_slots.exe"),                      # CR LF read as a newline
    (b"raw_slots.exe two  blanks \r\n", b"raw_slots.exe two  blanks "),
    (b"raw_slots.exe mid\rcr\n", b"raw_slots.exe mid\rcr"),        # a lone CR stays
    (b"raw_slots.exe \tx\n", b"raw_slots.exe \tx"),
    (A599 + b"raw_slots.exe rest\n", A599),                        # split after 599 ...
    (b"", b"raw_slots.exe rest"),                                  # ... the rest is a line
    (C599 + b"\n", C599),                                          # its newline: an empty line
    (C599 + b"\r\n", C599),
    (C599[:-1] + b"\r\n", C599[:-1]),
    (b"raw_slots.exe last", b"raw_slots.exe last"),                # no newline at the end
]


class CommandFiles(HostTest):
    def test_cmd_file_wins_over_shl_and_pauses(self):
        self.guests(P)
        self.write("toskauto.cmd", b"raw_slots.exe from cmd\n")
        self.write("toskauto.shl", b"raw_slots.exe from shl\n")
        self.assertRun(self.tosk(), commands_output([b"raw_slots.exe from cmd"], pause=True), 0)

    def test_shl_file_alone_sets_the_shell_flag(self):
        self.guests(P)
        self.write("toskauto.shl", b"raw_slots.exe from shl\nraw_slots.exe again\n")
        self.assertRun(self.tosk(),
                       commands_output([b"raw_slots.exe from shl", b"raw_slots.exe again"],
                                       pause=False), 0)

    def test_empty_file(self):
        self.write("toskauto.cmd", b"")
        self.assertRun(self.tosk(), START + PAUSE + EXITING, 0)

    def test_lines_become_commands(self):
        self.assertEqual(len(A599), 599)
        self.guests(P)
        for name in ("toskauto.cmd", "toskauto.shl"):
            with self.subTest(file=name):
                self.command_file(name, b"".join(line for line, _ in LINES))
                commands = [c for _, c in LINES if c is not None]
                self.assertRun(self.tosk(), commands_output(commands, name == "toskauto.cmd"), 0)


# Standard input of console mode, and the lines that the host reads from it
# (CR LF arrives as a newline) before the loop ends.
CONSOLE_INPUT = [
    (b"", []),
    (b"\n", [b"\n"]),
    (b"raw_slots.exe a\n", [b"raw_slots.exe a\n"]),                      # end of input
    (b"raw_slots.exe a\n\nraw_slots.exe b\n", [b"raw_slots.exe a\n", b"\n"]),
    (b"raw_slots.exe a\nraw_slots.exe b\n\n", [b"raw_slots.exe a\n", b"raw_slots.exe b\n", b"\n"]),
    (b"# no\nraw_slots.exe a\r\n\n", [b"# no\n", b"raw_slots.exe a\n", b"\n"]),
    (b"raw_slots.exe a", [b"raw_slots.exe a"]),
]


def console_output(lines):
    out = START + CONSOLE
    for line in lines:
        command = line.rstrip(b"\n")
        out += echoed(line)
        if command and not command.startswith(b"#"):
            out += slots_run(command) + ANOTHER
    return out + EXITING


class Console(HostTest):
    """No pause at the end; standard input a pipe or a file."""

    def test_console_commands(self):
        self.guests(P)
        for data, lines in CONSOLE_INPUT:
            with self.subTest(input=data, stdin="pipe"):
                self.assertRun(self.tosk(input=data), console_output(lines), 0)
            with self.subTest(input=data, stdin="file"):
                self.write("input.txt", data)
                with open(os.path.join(self.dir, "input.txt"), "rb") as f:
                    self.assertRun(self.tosk(stdin=f), console_output(lines), 0)


class LoadFailures(HostTest):
    """A failed load ends the host at once with 1: no further command, no
    prompt, no pause, no exit message."""

    def test_load_failures(self):
        self.guests(P)
        self.write("notaout.exe", b"#!/bin/sh\necho this is no a.out image\n")
        missing = b"Failed to open missing.exe for loading\n"
        cases = [
            ("toskauto.cmd", b"missing.exe\nraw_slots.exe never\n", missing),
            ("toskauto.shl", b"missing.exe\n", missing),
            ("toskauto.cmd", b"notaout.exe\nraw_slots.exe never\n", b""),
            # A line that begins with a blank names no program.
            ("toskauto.cmd", b" raw_slots.exe\nraw_slots.exe never\n",
             b"Failed to open  for loading\n"),
        ]
        for name, text, message in cases:
            with self.subTest(file=name, text=text):
                self.command_file(name, text)
                self.assertRun(self.tosk(), START + message + LOAD_FAILED, 1)

    def test_after_a_command_has_run(self):
        self.guests(P)
        self.write("toskauto.cmd", b"raw_slots.exe ok\nmissing.exe\nraw_slots.exe never\n")
        self.assertRun(self.tosk(), START + slots_run(b"raw_slots.exe ok") + ANOTHER +
                       b"Failed to open missing.exe for loading\n" + LOAD_FAILED, 1)

    def test_on_the_command_line(self):
        for args, stdout in ((["missing.exe"], START), (["-quiet", "missing.exe", "p"], b"")):
            with self.subTest(args=args):
                self.assertRun(self.tosk(*args), stdout +
                               b"Failed to open missing.exe for loading\n" + LOAD_FAILED, 1)

    def test_on_the_console(self):
        self.guests(P)
        self.assertRun(self.tosk(input=b"raw_slots.exe ok\nmissing.exe\nraw_slots.exe never\n"),
                       START + CONSOLE + echoed(b"raw_slots.exe ok\n") +
                       slots_run(b"raw_slots.exe ok") + ANOTHER + echoed(b"missing.exe\n") +
                       b"Failed to open missing.exe for loading\n" + LOAD_FAILED, 1)


if __name__ == "__main__":
    unittest.main()
