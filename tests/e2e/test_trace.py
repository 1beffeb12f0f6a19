"""tosk-run --trace: a line for every call into the services table, with
its arguments by their types, its result and the nesting depth, and a run
that is otherwise the same: output, status and heap addresses."""
import os
import re
import subprocess
import unittest

import target
from host import HostTest

RUN = os.path.join(target.BUILD, "tosk-run")


class Trace(HostTest):
    def run_(self, *args, input=b""):
        return subprocess.run(target.command(RUN, *args), cwd=self.dir, input=input, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)

    def traced(self, guest, input):
        """The run of guest under --trace=trace.txt, which must be the run
        without it, and the trace's lines."""
        plain = self.run_(guest, input=input)
        traced = self.run_("--trace=trace.txt", guest, input=input)
        self.assertEqual((traced.returncode, traced.stdout, traced.stderr),
                         (plain.returncode, plain.stdout, plain.stderr))
        return traced, self.read("trace.txt").decode().splitlines()

    def test_every_kind_of_slot_is_written_and_the_run_is_the_same(self):
        # slots.exe calls every slot: strings, streams, the printf and scanf
        # families, directory services, and exits from its nested run.
        self.guests("slots.exe")
        _, lines = self.traced("slots.exe", b"k")
        for expected in ['[1] their_start(', '[2] fopen("slots.txt", "w+") = #0',
                         '[2] fopen("missing.txt", "r") = NULL', "[2] fputc(10, stdout) = 10",
                         "[2] KelFindFirst(0, 0) = 0", "[2] fclose(#0) = 0",
                         '[2] sprintf("003.1|ff|(null)", "%05.1f|%x|%s", 3.14159, 0xff, NULL) = 15',
                         '[2] vsprintf("ab  |+5", "%-4s|%+d", "ab", 5) = 7',
                         "[2] exit(3) ...", "[1] their_start = 3"]:
            with self.subTest(line=expected):
                self.assertTrue(any(line.startswith(expected) for line in lines), expected)
        self.assertTrue(any(re.fullmatch(r'\[2\] strtol\("0x1fz", 0x[0-9a-f]+, 16\) = 31', line) for line in lines))
        # A pointer into the program area is named as an offset into it.
        self.assertTrue(any(re.search(r"qsort\(0x[0-9a-f]+, 3, 16, 0x[0-9a-f]+ in area\)$", line) for line in lines))

    def test_arguments_as_the_call_saw_them(self):
        # Variadic arguments decoded by their format from where each ABI put
        # them, the scanf family's pointers with what they received, a
        # stream named alike before and after fclose, inputs as they were
        # before the call and outputs after it, and only when it filled them.
        self.guests("traced.exe")
        run, lines = self.traced("traced.exe", b"a\nb\n")
        self.assertTrue(run.stdout.endswith(b"done\n"))
        address = r"0x[0-9a-f]+(?: in area)?"
        for expected in [
                r'printf("%d %f %d %g %s\n", 1, 2.5, 3, 0.25, "x y") = 22',
                r'printf("%lld|%d|%lld\n", 1099511627776, -2, -3) = 20',
                r'printf("%d %d %d %d %d %d %g\n", 1, 2, 3, 4, 5, 6, 7.5) = 16',
                r"""printf("%Lg %c %hhd %5.1s|%.*s|%*d %%\n", 1.5, 'q', 44, "a"..., 2, "xy"..., 4, 9) = 25""",
                # %.0s reads nothing of its string: shown by its address
                r'printf("%p %s %.0s %x\n", NULL, NULL, 0x10, 0xff) = 17',
                r'printf("%d %y %d\n", 1, ...) = 7',  # no further than the formatter knows
                r'printf("%lc\n", ...) = -1',  # a failed call may have stopped anywhere
                r'fprintf(stdout, "%d|%g\n", 7, 0.5) = 6',
                r'vfprintf(stdout, "%s=%f\n", "v", -1.25) = 12',
                r'vsprintf("005", "%03d", 5) = 3',
                r'sprintf("hello.exe", "%s.exe", "hello") = 9',
                r'sscanf("12 ab 3.5", "%d %7s %lf", A -> 12, A -> "ab", A -> 3.5) = 3',
                r'sscanf("7 8", "%d%n %hd", A -> 7, A -> 1, A -> 8) = 2',
                r'sscanf("7 x", "%d %d", A -> 7, A) = 1',
                r'sscanf("xyz 8", "%2c%*s %[0-9]", A -> "xy", A -> "8") = 2',
                r'sscanf("", "%d", A) = -1',
                r'fopen("traced.txt", "w") = #0', r'fwrite(A, 1, 5, #0) = 5', r'fclose(#0) = 0',
                r'strcat("", "hello.exe") = "hello.exe"',
                r'strncpy("ab", "ab", 8) = "ab"',
                r'fgets("b\n", 1024, stdin) = "b\n"',
                r'fgets(A, 1024, stdin) = NULL',
                # a string's first 40 bytes, escaped where they are not printable
                r'strlen("0123456789012345678901234567890123456789") = 40',
                r'strlen("0123456789012345678901234567890123456789"...) = 41',
                r'strlen("a\n\x01\x1f\x7f\x80\"\\") = 8']:
            pattern = r"\[2\] " + re.escape(expected).replace("A", address)
            with self.subTest(line=expected):
                self.assertTrue(any(re.fullmatch(pattern, line) for line in lines), expected)

    def test_the_heap_is_where_it_was_without_the_trace(self):
        self.guests("faults.exe")
        for trace in ([], ["--trace=trace.txt"]):
            self.assertEqual(self.run_(*trace, "faults.exe", "probe").returncode, 0)
        log = self.read("heap.log").decode().splitlines()
        self.assertEqual(len(log), 2)
        self.assertEqual(log[0], log[1])
        self.assertIn("malloc(", self.read("trace.txt").decode())

    def test_to_standard_error_and_its_errors(self):
        self.guests("args.exe")
        p = self.run_("--trace", "args.exe", "x y")
        self.assertEqual(p.stdout, b"2 [args.exe] [x y]\n")
        self.assertIn(b'[2] printf(" [%s]", "x y") = 6\n', p.stderr)
        for place, cause in (("no/such/dir/t.txt", b"no such file"), (".", b"a directory")):
            p = self.run_(f"--trace={place}", "args.exe")
            self.assertEqual((p.returncode, p.stdout), (2, b""))
            self.assertEqual(p.stderr, b"tosk-run: %s: cannot write the trace: %s\n" % (place.encode(), cause))
        # An existing file is written anew.
        self.write("old.txt", b"an older trace\n" * 10000)
        p = self.run_("--trace=old.txt", "args.exe")
        self.assertEqual(p.returncode, 1)
        self.assertTrue(self.read("old.txt").startswith(b"[1] their_start("))
        self.assertNotIn(b"an older trace", self.read("old.txt"))
        p = self.run_("--trace", "--frob", "args.exe")
        self.assertEqual(p.returncode, 2)
        self.assertTrue(p.stderr.startswith(b"tosk-run: unknown option --frob\n"))


if __name__ == "__main__":
    unittest.main()
