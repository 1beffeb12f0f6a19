"""Guests under the real host: the services table as a guest sees it, runs
nested through slot 0 and every way of ending one, what termination writes
out, and the splitting of the command buffer into arguments."""
import os
import re
import shutil
import subprocess
import time
import unittest

from host import (ABOUT, ANOTHER, EXITING, PAUSE, START, USAGE, HostTest, ran, returned)
import target

SLOTS_H = os.path.join(target.ROOT, "services", "slots.h")


def leap_day_fields():
    """The broken-down time of 2000-02-29 01:02:03 UTC, as localtime gives it."""
    t = time.gmtime(951786123)
    return b"%d %d %d %d %d %d %d %d 0" % (t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday,
                                           t.tm_mon - 1, t.tm_year - 1900, (t.tm_wday + 1) % 7,
                                           t.tm_yday - 1)


EVERY_SLOT = b"""\
 1 number: 24000000
 3 command buffer: [slots.exe] argc 1 [slots.exe]
 5 genmain: holds crt0's runner of main
 7 stdin: k
20 fgetc: -1 at the end
 8 stdout: written
 9 fopen: opened
23 setvbuf: -1 0 0
13 fwrite: 11
21 fputc: g
42 fputs: 1
43 fprintf: 8
22 fflush: 0
72 ftell: 25
10 fseek: 0
14 fgets: beta
76 rewind: next a
51 ungetc: A then A
11 fread: 4 [lpha]
82 clearerr: -1, then 4
12 fclose: 0
81 rename: 0 1
34 remove: 0 1
48 _errno: null -2
75 perror: p: No error has occurred
32 KelMakeDir: 0 -17
31 KelChangeDir: 0 -2
25 KelFindFirst: 3 entries: . .. file.txt
26 KelFindNext: 1 at the end
24 KelGetDTA: one record, both names
33 KelRemoveDir: 0 -2
 6 malloc: block
57 realloc: [kept]
39 free: done
56 calloc: 0 0 0 0
15 strchr: [o world]
66 strrchr: [orld]
16 strcmp: 1 0
17 strncmp: 0 1
18 strcpy: [copied]
19 strlen: 5
36 strncpy: [ab] 0 x
37 strcat: [abcd]
77 strncat: [abcdef]
67 strstr: [stack]
68 strpbrk: [llo]
69 strspn: 4
70 strcspn: 2
71 memchr: 2 null
45 memmove: [112346]
35 memcpy: [xy2346]
41 memset: [xy--46]
47 memcmp: 1 0
58 atoi: -42
59 strtol: 31 [z]
60 strtoul: 4294967295
84 atof: 25
73 abs: 7 7
78 sscanf: 3: 12 [ab] 3.5
53 sprintf: 15 [003.1|ff|(null)]
52 vsprintf: 7 [ab  |+5]
50 vfprintf: every line
 4 printf: via  1.50 !
79 isalnum: 4
80 isxdigit: 3
61 qsort: 1 3 5 9
62 bsearch: 2 null
30 time: now
63 localtime: %s
29 ctime: Thu Jan  1 00:00:00 1970|1
64 clock: -1
44 getenv: null
49 tmpnam: ZZZZZZZB.$$$ ZZZZZZZC.$$$ 1
65 strerror: No error has occurred|An error has occurred|1
74 setlocale: C C null
54 signal: default before
55 raise: 0, handler got 3
 0 their_start: 11
40 abort: 1
83 _assert: 1
46 exit: 3
""" % leap_day_fields()


class Table(HostTest):
    def test_raw_guest_reads_the_data_slots(self):
        # raw_slots.exe is linked without crt0 and reads the table itself.
        self.guests("raw_slots.exe")
        self.command_file("toskauto.shl", b"raw_slots.exe a  b\n")
        self.assertRun(self.tosk(), START + ran(b"slot 1: 24000000\nnull slots: 2 27 28 85\n"
                                                b"slot 3: [raw_slots.exe a  b]\n", 18) +
                       ANOTHER + EXITING, 0)

    def test_ordinary_guests(self):
        # Built by tosk-cc with crt0, loaded at the program area's address,
        # relocated, run through slot 0, printing through the table.
        self.guests("relocs.exe")
        shutil.copy(os.path.join(target.BUILD, "samples", "hello.exe"), self.dir)
        self.command_file("toskauto.shl", b"relocs.exe x\nhello.exe a \"b c\"\n")
        self.assertRun(self.tosk(), START +
                       ran(b"alpha beta gamma\nrelocs.exe has 1 argument(s)\n", 42) + ANOTHER +
                       ran(b"Hello from a tosk guest!\nargument 0: hello.exe\n"
                           b"argument 1: a\nargument 2: b c\n", 3) + ANOTHER + EXITING, 0)

    def test_a_guest_calls_every_slot(self):
        self.guests("slots.exe")
        run = self.tosk("-shell", "slots.exe", input=b"k")
        errors = (b"38 stderr: written\n"
                  b"assertion failed for statement 1 == 2 in file slots.c on line 7\n")
        self.assertRun(run, START + ABOUT + EVERY_SLOT + returned(3) + EXITING, 0, errors)
        self.assertEqual(os.listdir(self.dir), ["slots.exe"])

        # Every slot that is not null has its line.
        with open(SLOTS_H) as f:
            slots = re.findall(r"TOSK_SLOT\((\d+), \w+, (\w+),", f.read())
        wanted = {int(i) for i, kind in slots if kind != "NONE"}
        lines = {int(i) for i in re.findall(rb"^ ?(\d+) \w", EVERY_SLOT + errors, re.M)}
        self.assertEqual(len(slots), 86)
        self.assertEqual(lines, wanted)


def nested(action, printed, result):
    """One command of raw_nest.exe whose action runs one level down."""
    return (b"raw_nest.exe %s\n" % action,
            ran(printed + b"slot 0 returned %d\n" % result, result) + ANOTHER)


# Nested runs in one process, in this order: what the guest prints and what
# slot 0 returns. After each, the next finds the nesting state as it was.
NESTED = [
    nested(b"return5", b"", 5),
    nested(b"exit0", b"", 0),               # longjmp's 0 is not what comes back
    nested(b"exit7", b"", 7),
    nested(b"exit256", b"", 256),           # the whole status, nested
    nested(b"handler", b"handler 1 returns\n", 1),
    nested(b"abort", b"", 1),               # the default handler again
    nested(b"three", b"depth 3: argc 1\ndepth 2: slot 0 returned 3\n", 4),
    # A signal raised inside its own handler gets the default behaviour, once.
    nested(b"raise-in-handler", b"handler 3 raises 3: 0\n" * 2, 1),
    nested(b"abort-in-handler", b"handler 1 aborts\n", 1),
    # An exit out of a handler leaves its signal held by nothing: the next
    # command's handler of 3 runs as usual.
    nested(b"leave-handler", b"handler 3 exits\n", 6),
    nested(b"raise-in-handler", b"handler 3 raises 3: 0\n" * 2, 1),
    # Output without a newline stays in standard output's buffer when the
    # nested run exits: standard error, written after it, arrives first.
    nested(b"kept", b"to standard error\nkept", 0),
]


class Nesting(HostTest):
    def test_nested_runs_return_to_their_caller(self):
        self.guests("raw_nest.exe")
        # The last command exits at depth 1: the depth has come back to 1.
        self.command_file("toskauto.cmd",
                          b"".join(line for line, _ in NESTED) + b"raw_nest.exe top:exit9\n")
        run = self.tosk(stderr=subprocess.STDOUT)
        self.assertRun(run, START + b"".join(out for _, out in NESTED) + ABOUT, 9)

    def test_host_main_runs_nested_when_genmain_is_untouched(self):
        # raw_genmain.exe calls slot 0 without storing a main: the host's main
        # runs on the command's arguments, then returns to it. A guest with
        # crt0 stores its main, so each batch runs one of those at most, last.
        inner = START + ran(b"1 [args.exe]\n", 1) + PAUSE + EXITING
        batches = [
            (b"raw_genmain.exe -x\nraw_genmain.exe args.exe\n",
             ran(USAGE + b"slot 0 returned 1\n", 41) + ANOTHER +
             ran(inner + b"slot 0 returned 0\n", 40) + ANOTHER),
            # The first guest keeps most of the heap: no room for the nested
            # main's program area.
            (b"raw_nest.exe top:hog\nraw_genmain.exe args.exe\n",
             ran(b"", 1) + ANOTHER +
             ran(START + b"insufficient memory\nslot 0 returned 1\n", 41) + ANOTHER),
        ]
        self.guests("raw_genmain.exe", "raw_nest.exe", "args.exe")
        for lines, output in batches:
            with self.subTest(lines=lines):
                self.command_file("toskauto.cmd", lines)
                self.assertRun(self.tosk(), START + output + PAUSE + EXITING, 0)

    def test_a_nested_host_main_takes_its_arguments_from_the_command_buffer(self):
        # The nested main's program name and parameter lie in the command
        # buffer that it fills with them: the program is nest.exe, its
        # parameter topret, as the command text says.
        shutil.copy(os.path.join(target.BUILD, "guests", "raw_genmain.exe"), os.path.join(self.dir, "tosk"))
        shutil.copy(os.path.join(target.BUILD, "guests", "args.exe"), os.path.join(self.dir, "nest.exe"))
        inner = START + ran(b"2 [nest.exe] [topret]\n", 2) + PAUSE + EXITING
        self.assertRun(self.tosk("-shell", "tosk", "nest.exe topret"),
                       START + ran(inner + b"slot 0 returned 0\n", 40) + EXITING, 0)


# Runs that end at depth 1, each a process of its own: what follows the
# start of the guest, the exit status, and the files that termination wrote.
ENDINGS = [
    ("top:return5", returned(5) + PAUSE + EXITING, 0, {}),
    ("top:exit0", b"", 0, {}),
    ("top:exit256", b"", 0, {}),            # the kernel keeps the low 8 bits
    ("top:abort", b"", 1, {}),
    ("top:handler", b"handler 1 returns\n", 1, {}),
    # exit at depth 1 skips main's pause and exit message, flushes the text
    # without a newline and closes the stream left open.
    ("top:partial", b"partial", 2, {"partial.txt": b"closed by exit\n"}),
    ("top:unclosed", returned(0) + PAUSE + EXITING, 0,
     {"unclosed.txt": b"closed at the end\n"}),
    # Streams opened before a nested run stay in the table for the final close.
    ("keep:unclosed", b"slot 0 returned 0\n" + returned(0) + PAUSE + EXITING, 0,
     {"kept.txt": b"opened at depth 1\n", "unclosed.txt": b"closed at the end\n"}),
    ("top:damage", b"", 1, {}),             # heap damage: status 1, no message
    # Heap damage that the final close of the streams finds ends the process
    # there with status 1, after main has finished.
    ("top:freed-stream", returned(0) + PAUSE + EXITING, 1, {}),
    # Found among other streams, it costs them nothing: they and standard
    # output are written all the same, and the status is 1.
    ("top:freed-among", b"pending", 1, {f"a{i}.txt": b"x" * 5000 for i in (0, 1, 3, 4)}),
]


class Endings(HostTest):
    def test_runs_ending_at_depth_1(self):
        self.guests("raw_nest.exe")
        for action, tail, status, files in ENDINGS:
            with self.subTest(action=action):
                self.assertRun(self.tosk("raw_nest.exe", action), START + ABOUT + tail, status)
                for name, text in files.items():
                    self.assertEqual(self.read(name), text)


def vector(args):
    return b"%d" % len(args) + b"".join(b" [%s]" % a for a in args) + b"\n"


P49 = b" ".join(b"p%d" % i for i in range(1, 50))
P60 = P49 + b" " + b" ".join(b"p%d" % i for i in range(50, 61))

# Command buffer texts and the vectors that getmainargs makes of them.
SPLITS = [
    (b"prog", [b"prog"]),
    (b"", [b""]),
    (b"prog ", [b"prog"]),
    (b"prog    ", [b"prog"]),
    (b"prog a b", [b"prog", b"a", b"b"]),
    (b"prog   a    b  ", [b"prog", b"a", b"b"]),
    (b"prog a\tb", [b"prog", b"a\tb"]),                  # a tab is no blank
    (b"prog\ta b", [b"prog\ta", b"b"]),
    (b"prog \ta \t", [b"prog", b"\ta", b"\t"]),
    (b'prog "a b" c', [b"prog", b"a b", b"c"]),
    (b'prog  "a  b"  c', [b"prog", b"a  b", b"c"]),
    (b'prog "" c', [b"prog", b"", b"c"]),
    (b'prog a"b c"', [b"prog", b'a"b', b'c"']),          # a quote inside is ordinary
    (b'prog "a b"c d', [b"prog", b"a b", b"c", b"d"]),   # the next begins at once
    (b'prog "a b', [b"prog", b"a b"]),                   # unclosed: to the end
    (b'prog "a  b   ', [b"prog", b"a  b   "]),
    (b'prog a "', [b"prog", b"a", b""]),
    (b'"a b" c', [b'"a', b'b"', b"c"]),                  # argument 0 ends at a blank
    (b" a b", [b"", b"a", b"b"]),                        # empty argument 0
    (b"  a", [b"", b"a"]),
    (b"prog " + P49, [b"prog"] + P49.split()),
    (b"prog " + P60, [b"prog"] + P49.split()),           # at most 49 parameters
    (b'prog ' + P49 + b' "never closed', [b"prog"] + P49.split()),
]


class Arguments(HostTest):
    def test_getmainargs(self):
        # raw_command.exe makes the text after its own name the whole command
        # buffer, then calls slot 0 twice: the second call finds the buffer
        # cut at the end of argument 0, and gets argument 0 alone.
        self.guests("raw_command.exe", "args.exe")
        lines = b"".join(b"raw_command.exe %s\n" % text for text, _ in SPLITS)
        expected = b"".join(ran(vector(args) + vector(args[:1]), len(args) * 100 + 1) + ANOTHER
                            for _, args in SPLITS)
        # An ordinary guest's main gets the same split of the host's line.
        lines += b'args.exe  x\t "y  z"\n'
        expected += ran(vector([b"args.exe", b"x\t", b"y  z"]), 3) + ANOTHER
        self.command_file("toskauto.shl", lines)
        self.assertRun(self.tosk(), START + expected + EXITING, 0)


if __name__ == "__main__":
    unittest.main()
