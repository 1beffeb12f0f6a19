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

    def test_every_kind_of_slot_is_written_and_the_run_is_the_same(self):
        # slots.exe calls every slot: strings, streams, the printf and scanf
        # families, directory services, and exits from its nested run.
        self.guests("slots.exe")
        plain = self.run_("slots.exe", input=b"k")
        traced = self.run_("--trace=trace.txt", "slots.exe", input=b"k")
        self.assertEqual((traced.returncode, traced.stdout, traced.stderr),
                         (plain.returncode, plain.stdout, plain.stderr))
        lines = self.read("trace.txt").decode().splitlines()
        for expected in ['[1] their_start(', '[2] fopen("slots.txt", "w+") = #0',
                         '[2] fopen("missing.txt", "r") = NULL', "[2] fputc(10, stdout) = 10",
                         "[2] KelFindFirst(0, 0) = 0", '[2] sscanf("12 ab 3.5", "%d %7s %lf") = 3',
                         "[2] vfprintf(stdout, ",
                         "[2] exit(3) ...", "[1] their_start = 3"]:
            with self.subTest(line=expected):
                self.assertTrue(any(line.startswith(expected) for line in lines), expected)
        self.assertTrue(any(re.fullmatch(r'\[2\] strtol\("0x1fz", 0x[0-9a-f]+, 16\) = 31', line) for line in lines))
        # A pointer into the program area is named as an offset into it.
        self.assertTrue(any(re.search(r"qsort\(0x[0-9a-f]+, 3, 16, 0x[0-9a-f]+ in area\)$", line) for line in lines))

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
        self.assertIn(b'[2] printf(" [%s]") = 6\n', p.stderr)
        for place, cause in (("no/such/dir/t.txt", b"no such file"), (".", b"a directory")):
            p = self.run_(f"--trace={place}", "args.exe")
            self.assertEqual((p.returncode, p.stdout), (2, b""))
            self.assertEqual(p.stderr, b"tosk-run: %s: cannot write the trace: %s\n" % (place.encode(), cause))
        p = self.run_("--trace", "--frob", "args.exe")
        self.assertEqual(p.returncode, 2)
        self.assertTrue(p.stderr.startswith(b"tosk-run: unknown option --frob\n"))


if __name__ == "__main__":
    unittest.main()
