"""tosk-run --profile: where a guest's processor time goes, by function and
by slot, for each program that runs, and a run that is otherwise the same."""
import os
import re
import struct
import subprocess
import unittest

import target
from host import HostTest

RUN = os.path.join(target.BUILD, "tosk-run")
ROUNDS = "800"  # of hotspot.exe: some 0.5 s on either target, over a hundred samples at the kernel's tick
# strlen calls a round: under qemu strlen costs more against hot's loop (16
# calls take some 0.7 of hot's samples there), so that hot stays first by
# construction on both targets.
CALLS = "4" if target.ARCH == "arm" else "16"
ROW = re.compile(r"^ +(\d+) +([\d.]+) +([\d.]+)  (.+)$")


def tables(report):
    """The flat report as {program: {"code": [(name, samples, percent)], "services": [...]}}."""
    found, program, part = {}, None, None
    for line in report.splitlines():
        if m := re.match(r"^(\S.*): \d+ samples? \(", line):
            program = found.setdefault(m.group(1), {"code": [], "services": [], "elsewhere": []})
        elif line.startswith("  in its code:"):
            part = "code"
        elif line.startswith("  in tosk's services"):
            part = "services"
        elif line.startswith(("  elsewhere:", "  in tosk, where no call")):
            part = "elsewhere"
        elif (m := ROW.match(line)) and program is not None:
            program[part].append((m.group(4), int(m.group(1)), float(m.group(2))))
    return found


class Profile(HostTest):
    def run_(self, *args, input=b""):
        return subprocess.run(target.command(RUN, *args), cwd=self.dir, input=input, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)

    def profiled(self, *args):
        p = self.run_("--profile=profile.txt", *args)
        return p, self.read("profile.txt").decode()

    def test_the_hot_function_comes_first_and_the_service_apart(self):
        self.guests("hotspot.exe")
        plain = self.run_("hotspot.exe", ROUNDS, CALLS)
        p, report = self.profiled("hotspot.exe", ROUNDS, CALLS)
        self.assertEqual((p.returncode, p.stdout, p.stderr), (plain.returncode, plain.stdout, b""))
        self.assertRegex(report, r"^flat profile: \d+ samples in [\d.]+ s of processor time")
        program = tables(report)["hotspot.exe"]
        code = program["code"]
        names = [name for name, _, _ in code]
        self.assertRegex(names[0], r"^hot\b", report)
        self.assertRegex(names[1], r"^warm\b", report)
        samples = {name.split(".")[0]: (n, share) for name, n, share in code}
        self.assertGreater(samples["hot"][1], 40, report)
        # strlen's loop is the host's: its samples are the slot's, not the guest's.
        self.assertEqual(program["services"][0][0], "strlen", report)
        self.assertGreater(program["services"][0][2], 2, report)
        total = sum(n for part in program.values() for _, n, _ in part)
        self.assertGreater(total, 50, report)
        # Cumulative percents grow to the table's share and no further.
        cumulative = [float(ROW.match(line).group(3)) for line in report.splitlines() if ROW.match(line)]
        self.assertLessEqual(max(cumulative), 100.01)

    def test_a_program_that_tinysh_loads_is_named(self):
        self.guests("hotspot.exe")
        self.write("run.tsh", b"echo before\nhotspot.exe %s %s\nexit 3\n" % (ROUNDS.encode(), CALLS.encode()))
        tinysh = os.path.join(target.BUILD, "samples", "tinysh.exe")
        p, report = self.profiled(tinysh, "run.tsh")
        self.assertEqual(p.returncode, 3)
        self.assertIn(b"[hotspot.exe returned 0]\n", p.stdout)
        child = tables(report)["hotspot.exe"]
        self.assertRegex(child["code"][0][0], r"^hot\b", report)
        self.assertEqual(child["services"][0][0], "strlen", report)

    def test_folded_stacks(self):
        self.guests("hotspot.exe")
        p, report = self.profiled("--profile-format=folded", "--profile-rate=2000", "hotspot.exe", ROUNDS, CALLS)
        self.assertEqual(p.returncode, 0)
        lines = report.splitlines()
        for line in lines:
            with self.subTest(line=line):
                self.assertRegex(line, r"^[^; ]+(;[^; ]+)* [1-9]\d*$")
        stacks = {line.rsplit(" ", 1)[0]: int(line.rsplit(" ", 1)[1]) for line in lines}
        self.assertEqual(len(stacks), len(lines), "each stack once")
        # The service under the guest function that called it; on ARM the
        # link register names hot's caller too, on i386 nothing does.
        self.assertIn("hotspot.exe;main;strlen", stacks)
        hot = [s for s in stacks if re.fullmatch(r"hotspot\.exe;(main;)?hot[.\w]*", s)]
        self.assertEqual(len(hot), 1, report)
        self.assertEqual(hot[0].count(";"), 2 if target.ARCH == "arm" else 1, report)
        self.assertEqual(max(stacks, key=stacks.get), hot[0])

    def test_a_trampoline_and_its_slot_make_one_stack(self):
        # Calls of strlen on 8 bytes, where the trampolines' own instructions
        # take samples too: on ARM the link register puts one under main, as
        # "main;strlen", the stack of the slot it jumps to.
        self.guests("hotspot.exe")
        p, report = self.profiled("--profile-format=folded", "--profile-rate=2000", "hotspot.exe", "1",
                                  "100000000", "1")
        self.assertEqual(p.returncode, 0)
        stacks = [line.rsplit(" ", 1)[0] for line in report.splitlines()]
        self.assertIn("hotspot.exe;main;strlen", stacks, report)
        self.assertEqual(len(set(stacks)), len(stacks), report)

    def test_a_stripped_image_by_offsets(self):
        self.guests("hotspot.exe")
        image = bytearray(self.read("hotspot.exe"))
        text, data, _, _, _, trsize, drsize = struct.unpack_from("<7I", image, 4)
        struct.pack_into("<I", image, 16, 0)  # no symbol table
        self.write("stripped.exe", bytes(image[:32 + text + data + trsize + drsize]))
        p, report = self.profiled("stripped.exe", ROUNDS, CALLS)
        self.assertEqual(p.returncode, 0)
        program = tables(report)["stripped.exe"]
        self.assertTrue(program["code"])
        for name, _, _ in program["code"]:
            self.assertRegex(name, r"^text\+0x[0-9a-f]+$")
        self.assertEqual(program["services"][0][0], "strlen")

    def test_the_heap_output_and_status_are_as_without_it(self):
        self.guests("faults.exe", "args.exe")
        for profile in ([], ["--profile=profile.txt"]):
            self.assertEqual(self.run_(*profile, "faults.exe", "probe").returncode, 0)
        log = self.read("heap.log").decode().splitlines()
        self.assertEqual(len(log), 2)
        self.assertEqual(log[0], log[1])
        plain = self.run_("args.exe", "x y", "")
        p = self.run_("--profile", "args.exe", "x y", "")
        self.assertEqual((p.returncode, p.stdout), (plain.returncode, plain.stdout))
        self.assertTrue(p.stderr.startswith(b"flat profile: "), p.stderr)

    def test_refusals(self):
        self.guests("args.exe")
        for args, message in (
                (["--profile=no/such/dir/p.txt"], b"tosk-run: no/such/dir/p.txt: cannot write the profile: no such file\n"),
                (["--profile=."], b"tosk-run: .: cannot write the profile: a directory\n"),
                (["--profile", "--profile-rate=0"], b"tosk-run: --profile-rate 0: not a rate: give 1 to 10000 samples a second\n"),
                (["--profile", "--profile-rate=12x"], b"tosk-run: --profile-rate 12x: not a rate: give 1 to 10000 samples a second\n"),
                (["--profile", "--profile-format=tree"], b"tosk-run: --profile-format tree: not a format: give flat or folded\n"),
                (["--profile-format=folded"], b"tosk-run: --profile-format needs --profile\n"),
                (["--trace", "--profile"], b"tosk-run: --trace and --profile cannot be used together")):
            with self.subTest(args=args):
                p = self.run_(*args, "args.exe")
                self.assertEqual((p.returncode, p.stdout), (2, b""))
                self.assertTrue(p.stderr.startswith(message), p.stderr)


if __name__ == "__main__":
    unittest.main()
