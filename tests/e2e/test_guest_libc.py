"""The guest library's C functions at work in a guest under tosk-run, one
group at a time (tests/guests/libc.c): what each prints against what C says
it must be, and what the compiler makes of hosted C."""
import os
import shutil
import string
import subprocess
import unittest

import target
from host import HostTest

RUN = os.path.join(target.BUILD, "tosk-run")

# The C locale's classes, in the order of libc.c's table.
ASCII = [chr(c) for c in range(128)]
CLASSES = [
    lambda c: c in string.ascii_letters + string.digits,       # isalnum
    lambda c: c in string.ascii_letters,                       # isalpha
    lambda c: c in " \t",                                      # isblank
    lambda c: ord(c) < 32 or ord(c) == 127,                    # iscntrl
    lambda c: c in string.digits,                              # isdigit
    lambda c: 32 < ord(c) < 127,                               # isgraph
    lambda c: c in string.ascii_lowercase,                     # islower
    lambda c: 32 <= ord(c) < 127,                              # isprint
    lambda c: c in string.punctuation,                         # ispunct
    lambda c: c in " \t\n\v\f\r",                              # isspace
    lambda c: c in string.ascii_uppercase,                     # isupper
    lambda c: c in string.hexdigits,                           # isxdigit
]


def ctype_expected():
    lines = [f"{k}:" + "".join(f" {ord(c)}" for c in ASCII if f(c)) for k, f in enumerate(CLASSES)]
    lines.append("tolower:" + "".join(f" {ord(c)}>{ord(c.lower())}" for c in string.ascii_uppercase))
    lines.append("toupper:" + "".join(f" {ord(c)}>{ord(c.upper())}" for c in string.ascii_lowercase))
    return "\n".join(lines) + "\n"


GROUPS = {
    "snprintf": """0: 6 [(null)]
1: 6 []
5: 6 [abc|]
6: 6 [abc|4]
7: 6 [abc|42]
64: 6 [abc|42]
v: 6 [ 3.14!]
long: 500
""",
    "strto": """strtod: 0x1.77p+10 end 7 errno 0
strtod: -0x1.8p+1 end 8 errno 0
strtod: inf end 5 errno 34
strtod: 0x0p+0 end 6 errno 34
strtod: inf end 3 errno 0
strtod: nan end 8 errno 0
strtod: 0x0p+0 end 0 errno 0
strtod: 0x0p+0 end 0 errno 0
strtoll: 9223372036854775807 end 19 errno 0
strtoull: 9223372036854775807 end 19 errno 0
strtoimax: 9223372036854775807 end 19 errno 0
strtoll: 9223372036854775807 end 19 errno 34
strtoull: 9223372036854775808 end 19 errno 0
strtoimax: 9223372036854775807 end 19 errno 34
strtoll: -9223372036854775808 end 20 errno 34
strtoull: 9223372036854775807 end 20 errno 0
strtoimax: -9223372036854775808 end 20 errno 34
strtoll: 9223372036854775807 end 18 errno 0
strtoull: 9223372036854775807 end 18 errno 0
strtoimax: 0 end 1 errno 0
strtoll: -42 end 5 errno 0
strtoull: 18446744073709551574 end 5 errno 0
strtoimax: -42 end 5 errno 0
strtoll: 0 end 0 errno 0
strtoull: 0 end 0 errno 0
strtoimax: 0 end 0 errno 0
strtof: inf errno 34; 0x1.99999ap-4
strtoumax: 18446744073709551615; atol -77; atoll 123456789012
""",
    "string": """token [one]
token [two]
token [three]
after the last: null
strdup [copy] strndup [abc] [ab]
strnlen 3 5 0
memccpy [abc] 3 null
strcoll 1 0 strxfrm 3 [abc] 17
""",
    # rand is the 32-bit generator x = x * 1103515245 + 12345, bits 16-30.
    "stdlib": """rand 16838 5758 again 16838, max 32767
rand after 12345: 21468
div -3 -1 ldiv -3 1 lldiv -2333333333 -1
labs 5 llabs 5 -9223372036854775808 imaxabs 9
aligned_alloc 1 1 1
system 0 -1
lconv [.] [] [] 1
int64 -9223372036854775808 ffffffffffffffff 4294967295
""",
    # 2024-02-30 25:00 is 2024-03-02 01:00 (1709341200 by Python's calendar.timegm).
    "time": """mktime 1709341200 [2024-03-02 01:00:00 Sat 062 09 UTC]
gmtime+asctime Sat Mar  2 01:00:00 2024
difftime 1709341200.0
""",
    # The stream functions and the directory services give the kernel's
    # negated numbers, the rest C's positive ones; tosk_errnum matches both.
    "errno": """fopen -2 1
remove -2 1
fgetc -21 1
fseek -22 1
strtol 34 1
signal 22 1
KelMakeDir -17 1
KelChangeDir -2 1
zero 0 1
""",
    "indicators": """fresh 0 0
read out 1 0
ungetc 0
fread short 1
clearerr 0
fgets at end null 1
fseek 0
full 1 0
rewind 0
fprintf 1
""",
}


class GuestLibrary(HostTest):
    def setUp(self):
        super().setUp()
        self.guests("libc.exe")

    def run_(self, *args, input=b""):
        return subprocess.run(target.command(RUN, "libc.exe", *args), cwd=self.dir, input=input,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)

    def test_groups(self):
        for group, expected in [("ctype", ctype_expected()), *GROUPS.items()]:
            with self.subTest(group=group):
                p = self.run_(group)
                self.assertEqual((p.returncode, p.stderr), (0, b""))
                self.assertEqual(p.stdout.decode(), expected)

    def test_stdio_on_a_pipe(self):
        # getchar and scanf read standard input as fgetc does; the byte that
        # ends a number goes back for the next read. tmpfile leaves nothing.
        p = self.run_("stdio", input=b"ab 42\nword rest")
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertEqual(p.stdout.decode(), "puts line\np\n"
                         "getchar a getc b scanf 1 42 then 10, 1 [word]\n"
                         "scanf %d on a word 0\n"
                         "fscanf 4 12 31 2.5 word\nfsetpos again 1\nfreopen [first]\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["libc.exe"])

    def test_atexit_runs_last_registered_first(self):
        handlers = "second registered, first run\nfirst registered, last run\n"
        for how, status in (("exit", 5), ("return", 6)):
            with self.subTest(how=how):
                p = self.run_("atexit", how)
                self.assertEqual((p.returncode, p.stdout.decode()), (status, "main ends\n" + handlers))
        # In a run nested under tinysh, the child's handlers run when the
        # child's main returns, before the shell goes on.
        shutil.copy(os.path.join(target.BUILD, "samples", "tinysh.exe"), self.dir)
        self.write("s.tsh", b"libc.exe atexit\necho after the child\n")
        p = subprocess.run(target.command(RUN, "tinysh.exe", "s.tsh"), cwd=self.dir, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=60)
        self.assertIn(("main ends\n" + handlers).encode(), p.stdout)
        self.assertLess(p.stdout.index(b"first registered"), p.stdout.index(b"after the child"))


if __name__ == "__main__":
    unittest.main()
