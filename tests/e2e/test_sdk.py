"""tosk-cc as a user runs it: from another directory, on files there, for the
target under test. The images it writes are checked from the outside: the
a.out header, and every relocation against the linked program's symbols."""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
from decimal import Decimal

from target import ARCH, BUILD, MACHINE, NATIVE, ROOT, TARGETS, tool
from target import command as target_command

TOSKCC = os.path.join(ROOT, "sdk", "tosk-cc")
DUMP = os.path.join(ROOT, "build", "native", "tosk-aoutdump")
GUEST = os.path.join(ROOT, "tests", "guests", "relocs.c")
with open(os.path.join(ROOT, "VERSION")) as f:
    VERSION = f.read().strip()
SEGMENTS = {"text": 4, "data": 6, "bss": 8}
# A code address of the compiler's default instruction set: Thumb on ARM, with bit 0 set.
CODE = 1 if ARCH == "arm" else 0


def parse_aout(image):
    """The header words and the two relocation tables of an OMAGIC file."""
    info, text, data, bss, syms, entry, trsize, drsize = struct.unpack_from("<8I", image)
    body = 32 + text + data
    tables = []
    for start, size in ((body, trsize), (body + trsize, drsize)):
        tables.append([struct.unpack_from("<II", image, start + i) for i in range(0, size, 8)])
    size = body + trsize + drsize  # what the loader reads
    strings = struct.unpack_from("<I", image, size + syms)[0] if syms else 0
    return dict(info=info, text=text, data=data, bss=bss, syms=syms, entry=entry,
                trelocs=tables[0], drelocs=tables[1], size=size, file=size + syms + strings)


def symbols(elf):
    """Symbol name -> address, from the cross toolchain's nm."""
    out = subprocess.run([tool("nm"), elf], stdout=subprocess.PIPE, text=True, check=True).stdout
    return {f[2]: int(f[0], 16) for f in (line.split() for line in out.splitlines()) if len(f) == 3}


class ToskCC(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tosk-sdk-")
        self.addCleanup(shutil.rmtree, self.dir)

    def toskcc(self, *args, arch=ARCH, env_arch=None):
        """tosk-cc with --arch `arch` (none when None), and TOSK_ARCH set to
        `env_arch` or unset (the test runner sets it for itself)."""
        env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
        if env_arch:
            env["TOSK_ARCH"] = env_arch
        cmd = [TOSKCC] + (["--arch", arch] if arch else []) + list(args)
        return subprocess.run(cmd, cwd=self.dir, stdin=subprocess.DEVNULL, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def build(self, *args, arch=ARCH, env_arch=None):
        p = self.toskcc(*args, arch=arch, env_arch=env_arch)
        self.assertEqual(p.returncode, 0, p.stderr)
        return p

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def test_every_relocated_word_holds_an_address_inside_the_image(self):
        shutil.copy(GUEST, self.dir)
        self.build("-O2", "-o", "guest.exe", "relocs.c")
        self.build("-O2", "--elf", "-o", "guest.elf", "relocs.c")
        image = self.read("guest.exe")
        self.assertEqual(image[:2], b"\x07\x01")
        self.assertEqual(image[2:4], bytes([MACHINE[ARCH], 0]))
        h = parse_aout(image)
        self.assertEqual(h["file"], len(image))
        self.assertGreater(h["syms"], 0)
        end = h["text"] + h["data"] + h["bss"]
        self.assertLess(h["entry"] & ~1, h["text"])

        syms = symbols(os.path.join(self.dir, "guest.elf"))
        self.assertEqual(h["entry"], syms["_start"] | CODE)
        self.assertTrue(h["trelocs"] and h["drelocs"])
        for table, start, size in ((h["trelocs"], 32, h["text"]),
                                   (h["drelocs"], 32 + h["text"], h["data"])):
            for address, info in table:
                self.assertEqual(info >> 24, 4, hex(info))
                self.assertLessEqual(address + 4, size)
                value, = struct.unpack_from("<I", image, start + address)
                self.assertLessEqual(value & ~1, end, f"word at {address:#x}")

        # The pointer tables in the data: one record per entry, naming the
        # segment of what it points to, and holding its link-time address.
        records = dict(h["drelocs"])
        expected = [("words", 0, "text"), ("words", 1, "text"), ("words", 2, "text"),
                    ("cells", 0, "data"), ("cells", 1, "bss"), ("ops", 0, "text")]
        for name, i, segment in expected:
            offset = syms[name] + 4 * i - h["text"]
            self.assertIn(offset, records, f"{name}[{i}] has no record")
            self.assertEqual(records[offset], 0x04000000 | SEGMENTS[segment], f"{name}[{i}]")
        value, = struct.unpack_from("<I", image, 32 + syms["cells"])
        self.assertEqual(value, syms["base"])
        # The bss keeps a page away from the code and data, so that no page
        # at any load address holds both.
        self.assertGreaterEqual(syms["counter"], h["text"] + h["data"] + 4096)
        value, = struct.unpack_from("<I", image, 32 + syms["ops"])
        self.assertEqual(value, syms["add"] | CODE)

        dump = subprocess.run([DUMP, os.path.join(self.dir, "guest.exe")], stdout=subprocess.PIPE,
                              text=True)
        self.assertEqual(dump.returncode, 0)
        self.assertIn(f"machine      {MACHINE[ARCH]} ({ARCH})", dump.stdout)
        self.assertIn(f"data relocs  {len(h['drelocs'])} records", dump.stdout)

    def test_separate_compilation_with_the_usual_options(self):
        self.write("inc/value.h", "#define TWICE(x) ((x) * 2)\n")
        self.write("src/a.c", '#include "value.h"\nint value(void) { return TWICE(VALUE); }\n')
        self.write("src/b.c", "#include <stdio.h>\nint value(void);\n"
                              'int main(void) { printf("%d\\n", value()); return 0; }\n')
        self.build("-c", "-g", "-O1", "-DVALUE=21", "-Iinc", "src/a.c")
        self.assertEqual(self.read("a.o")[:4], b"\x7fELF")
        self.build("-Os", "-Wall", "-Werror", "-o", "prog.exe", "a.o", "src/b.c")
        self.assertEqual(self.read("prog.exe")[:2], b"\x07\x01")

    def test_a_guests_own_function_takes_the_place_of_its_slot(self):
        self.write("own.c", "#include <stdio.h>\n#include <string.h>\n"
                            "size_t strlen(const char *s) { return 7; }\n"
                            'int main(void) { printf("%d\\n", (int)strlen("x")); return 0; }\n')
        self.build("--elf", "-o", "own.elf", "own.c")
        out = subprocess.run([tool("nm"), os.path.join(self.dir, "own.elf")], stdout=subprocess.PIPE,
                             text=True, check=True).stdout
        self.assertIn(" T strlen", out)
        self.assertIn(" W printf", out)

    def test_small_fixed_copies_and_comparisons_are_inlined(self):
        # Guests are hosted C: the compiler expands these itself, with no
        # call into the library. -fno-builtin, which forbids that, shows
        # that the check sees a call where there is one.
        self.write("small.c", "#include <string.h>\n"
                              "long long load(const void *p) { long long x; memcpy(&x, p, 8); return x; }\n"
                              'int is_ab(const char *s) { return strcmp(s, "ab") == 0; }\n'
                              "int same(const void *a, const void *b) { return memcmp(a, b, 4) == 0; }\n")
        called = {"memcpy", "strcmp", "memcmp"}
        for flags, expected in (([], set()), (["-fno-builtin"], called)):
            self.build("-O2", "-c", *flags, "small.c")
            out = subprocess.run([tool("nm"), "-u", os.path.join(self.dir, "small.o")],
                                 stdout=subprocess.PIPE, text=True, check=True).stdout
            self.assertEqual({line.split()[-1] for line in out.splitlines()} & called, expected, flags)

    def test_own_entry_with_nostartfiles(self):
        self.write("os.c", "#include <tosk.h>\n"
                           "int _start(HostServices *s) { tosk_attach(s); return s->number != 0; }\n")
        self.build("-nostartfiles", "--elf", "-o", "os.elf", "os.c")
        self.build("-nostartfiles", "-o", "os.exe", "os.c")
        syms = symbols(os.path.join(self.dir, "os.elf"))
        self.assertNotIn("main", syms)
        self.assertEqual(parse_aout(self.read("os.exe"))["entry"], syms["_start"] | CODE)

    def test_the_image_carries_the_programs_symbols_unless_stripped(self):
        shutil.copy(GUEST, self.dir)
        self.build("-O2", "--keep-elf", "-o", "with.exe", "relocs.c")
        self.build("-O2", "-s", "-o", "without.exe", "relocs.c")
        # What the dump reads back is every function and object of the ELF,
        # in its segment, external or local, at its address (ARM's Thumb bit off).
        elf = os.path.join(self.dir, "with.elf")
        headers = subprocess.run([tool("readelf"), "-SW", elf], stdout=subprocess.PIPE, text=True, check=True).stdout
        letters = {".text": "t", ".data": "d", ".bss": "b"}
        sections = {m[1]: letters[m[2]] for m in re.finditer(r"\[\s*(\d+)\] (\.text|\.data|\.bss) ", headers)}
        out = subprocess.run([tool("readelf"), "-sW", elf], stdout=subprocess.PIPE, text=True, check=True).stdout
        expected = []
        for line in out.splitlines():
            f = line.split()
            if len(f) == 8 and f[3] in ("FUNC", "OBJECT") and f[6] in sections:
                value = int(f[1], 16) & (~1 if f[3] == "FUNC" else ~0)
                letter = sections[f[6]].upper() if f[4] in ("GLOBAL", "WEAK") else sections[f[6]]
                expected.append((value, letter, f[7]))
        dump = subprocess.run([DUMP, "--syms", os.path.join(self.dir, "with.exe")], stdout=subprocess.PIPE,
                              text=True, check=True).stdout
        listed = [(int(v, 16), t, n) for v, t, n in (line.split() for line in dump.splitlines())]
        self.assertEqual(sorted(listed), sorted(expected))
        self.assertEqual(listed, sorted(listed, key=lambda s: s[0]))  # in address order
        self.assertIn("main", {n for _, _, n in listed})
        main = next(v for v, _, n in listed if n == "main")
        addr = subprocess.run([DUMP, "--addr", hex(main + 6), os.path.join(self.dir, "with.exe")],
                              stdout=subprocess.PIPE, text=True, check=True).stdout
        self.assertEqual(addr, "main+0x6\n")
        based = subprocess.run([DUMP, "--addr", hex(0x10000 + main), "--base", "0x10000",
                                os.path.join(self.dir, "with.exe")], stdout=subprocess.PIPE, text=True).stdout
        self.assertEqual(based, "main+0x0\n")
        # Stripped, the image is the same but for the symbols and their header word.
        with_syms, without = self.read("with.exe"), self.read("without.exe")
        self.assertEqual(parse_aout(without)["syms"], 0)
        self.assertEqual(with_syms[32:parse_aout(with_syms)["size"]], without[32:])
        self.assertEqual(len(listed) * 12, parse_aout(with_syms)["syms"])
        p = subprocess.run([DUMP, "--addr", "0", os.path.join(self.dir, "without.exe")], stderr=subprocess.PIPE,
                           text=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("(the image has no symbols)", p.stderr)

    def test_keep_elf_and_g_write_the_debuggers_file_beside_the_image(self):
        shutil.copy(GUEST, self.dir)
        os.mkdir(os.path.join(self.dir, "out"))
        cases = [  # options, whether out/relocs.elf is written beside out/relocs.exe
            (["--keep-elf"], True), (["-g"], True), (["-ggdb3", "-O2"], True), (["-gdwarf-4"], True),
            (["-g", "-g0"], False), (["-gz"], False), ([], False),
        ]
        for options, kept in cases:
            with self.subTest(options=options):
                self.build(*options, "-o", "out/relocs.exe", "relocs.c")
                elf = os.path.join(self.dir, "out", "relocs.elf")
                self.assertEqual(os.path.exists(elf), kept)
                if kept:
                    image = self.read("out/relocs.exe")
                    self.assertEqual((image[:2], self.read("out/relocs.elf")[:4]), (b"\x07\x01", b"\x7fELF"))
                    self.assertEqual(parse_aout(image)["entry"], symbols(elf)["_start"] | CODE)
                    os.remove(elf)
        # -g where no image is written keeps nothing, and is no error;
        # --keep-elf there is one.
        for other in (["--elf", "-o", "x.elf"], ["-c"], ["-o", "x.elf"]):
            with self.subTest(other=other):
                before = set(os.listdir(self.dir))
                self.build("-g", *other, "relocs.c")
                written = set(os.listdir(self.dir)) - before
                self.assertEqual({n for n in written if n.endswith(".elf")}, {"x.elf"} if "x.elf" in other else set())
                for name in written:
                    os.remove(os.path.join(self.dir, name))
                p = self.toskcc("--keep-elf", *other, "relocs.c")
                self.assertEqual(p.returncode, 2, other)
                self.assertIn("--keep-elf goes with an a.out output", p.stderr)

    def test_the_target_is_this_machines_unless_chosen(self):
        # Without --arch the image is for the host that runs natively here;
        # TOSK_ARCH chooses another, and --arch overrides TOSK_ARCH.
        other = next(arch for arch in TARGETS if arch != NATIVE)
        self.write("x.c", "int main(void) { return 0; }\n")
        for arch, env_arch, built in ((None, None, NATIVE), (None, other, other), (NATIVE, other, NATIVE)):
            with self.subTest(arch=arch, env_arch=env_arch):
                p = self.build("-v", "-o", "x.exe", "x.c", arch=arch, env_arch=env_arch)
                self.assertEqual(self.read("x.exe")[2], MACHINE[built])
                self.assertTrue(p.stderr.startswith(f"tosk-cc: building for {built}\n"), p.stderr)
        p = self.toskcc("x.c", env_arch="sparc", arch=None)
        self.assertEqual(p.returncode, 2)
        self.assertIn("unknown architecture 'sparc'", p.stderr)

    def test_the_driver_options_people_type(self):
        self.write("src/m.c", "#include <stdio.h>\n#define GREETING \"from a macro\"\n"
                              "int twice(int);\nint main(void) { printf(\"%s\\n\", GREETING); return twice(21); }\n")
        self.write("lib/twice.c", "int twice(int x) { return 2 * x; }\n")
        # -E to standard output and to a file; -S; -x c on a source of any name.
        p = self.build("-E", "src/m.c")
        self.assertIn("\"from a macro\")", p.stdout)
        self.build("-E", "-o", "m.i", "src/m.c")
        self.assertIn(b"\"from a macro\")", self.read("m.i"))
        self.build("-S", "-O2", "src/m.c")
        self.assertIn(b"main", self.read("m.s"))
        self.write("twice.txt", "int twice(int x) { return 2 * x; }\n")
        self.build("-x", "c", "-c", "-o", "t.o", "twice.txt", "-x", "none")
        self.assertEqual(self.read("t.o")[:4], b"\x7fELF")
        # A guest library of the user's own through -L and -l; -lc, -lm and
        # -static accepted; -MD -MF write the dependencies; -std and -W pass.
        self.build("-c", "-o", "lib/twice.o", "lib/twice.c")
        subprocess.run([tool("ar"), "rcs", "lib/libtwice.a", "lib/twice.o"], cwd=self.dir, check=True)
        self.build("-std=c11", "-Wall", "-Wextra", "-Werror", "-static", "-MD", "-MF", "m.d", "-o", "m.exe",
                   "src/m.c", "-Llib", "-ltwice", "-lm", "-lc", "-Wl,--no-undefined")
        self.assertTrue(self.read("m.d").startswith(b"m.exe: src/m.c "))
        run = subprocess.run(target_command(os.path.join(BUILD, "tosk-run"), "m.exe"), cwd=self.dir,
                             stdout=subprocess.PIPE, timeout=60)
        self.assertEqual((run.returncode, run.stdout), (42, b"from a macro\n"))
        p = self.toskcc("-o", "n.exe", "src/m.c", "-lnosuch")
        self.assertEqual(p.returncode, 1)
        self.assertIn("-lNAME links a guest library of your own", p.stderr)

        p = self.build("--version", arch=None)
        self.assertEqual(p.stdout, f"tosk-cc {VERSION}\n")
        self.assertIn("-x LANG", self.build("--help", arch=None).stdout)
        for option in ("-shared", "-pie", "-pthread", "-m64", "-nostdlib"):
            with self.subTest(option=option):
                p = self.toskcc(option, "-o", "r.exe", "src/m.c")
                self.assertEqual(p.returncode, 2)
                self.assertIn(f"tosk-cc: {option} cannot be honoured: ", p.stderr)

    def write_tree(self, root, files):
        """Files under root: name -> text."""
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    def written(self, root, before):
        """What a build wrote under root: name -> the text of its rules,
        None for any other file."""
        found = {}
        for d, _, names in os.walk(root):
            for n in names:
                rel = os.path.relpath(os.path.join(d, n), root)
                if rel not in before:
                    found[rel] = self.read(os.path.join(d, n)).decode() if n.endswith((".d", ".dep")) else None
        return found

    def test_dependency_rules_are_gccs(self):
        # gcc itself, on the same tree with the same flags, is the oracle:
        # the rules' text, the files written (-M and -MM compile nothing) and
        # standard output. -MM and -MMD leave the system headers out, the
        # guest's (and tosk-cc's _predefs.h) as gcc's.
        sources = {"a.c": '#include "a.h"\n#include <stdio.h>\nint main(void) { return A; }\n',
                   "a.h": '#include "inc/b.h"\n#define A B\n', "inc/b.h": "#define B 0\n",
                   "b.c": '#include "inc/b.h"\nint b = B;\n', "c.c": "#include <stdio.h>\nint main(void) {}\n"}
        cases = [
            ["-MM", "a.c"], ["-MM", "-MP", "-MT", "x y", "-MQ", "$z", "a.c", "b.c"], ["-MM", "-MF", "a.dep", "a.c"],
            ["-MM", "-o", "a.dep", "a.c"], ["-c", "-MM", "a.c"],
            ["-MMD", "-o", "out/prog.exe", "a.c"], ["-MMD", "-MP", "-MQ", "x y$", "-o", "prog", "a.c"],
            ["-MMD", "-MF", "all.d", "-MT", "t1", "-MT", "t2", "-o", "prog.exe", "a.c"], ["-MMD", "a.c"],
            ["-MMD", "-c", "-o", "out/a.o", "a.c"], ["-MMD", "-MP", "-c", "a.c", "b.c"],
            ["-MMD", "-MP", "-o", "out/" + "long" * 20 + ".exe", "c.c"],  # a rule of two lines, then one
        ]
        for flags in cases:
            with self.subTest(flags=flags):
                results = []
                for command in ([tool("gcc")], [TOSKCC, "--arch", ARCH]):
                    root = tempfile.mkdtemp(dir=self.dir)
                    self.write_tree(root, sources)
                    os.mkdir(os.path.join(root, "out"))
                    before = set(self.written(root, ()))
                    p = subprocess.run(command + flags, cwd=root, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       text=True)
                    self.assertEqual(p.returncode, 0, p.stderr)
                    results.append((p.stdout, self.written(root, before)))
                self.assertEqual(results[1], results[0])
                self.assertTrue(any(results[0][1].values()) or results[0][0])
        # A one-step build of several sources has all their rules, where gcc
        # keeps only the last one's.
        self.write_tree(self.dir, sources)
        self.build("-MMD", "-MP", "-o", "prog.exe", "a.c", "b.c")
        alone = [subprocess.run([tool("gcc"), "-MM", "-MP", "-MQ", "prog.exe", f], cwd=self.dir,
                                stdout=subprocess.PIPE, text=True, check=True).stdout for f in ("a.c", "b.c")]
        self.assertEqual(self.read("prog.d").decode(), "".join(alone))
        # -M lists the guest's system headers; nothing is compiled.
        p = self.build("-M", "a.c")
        self.assertTrue(p.stdout.startswith("a.o: a.c "), p.stdout)
        self.assertIn(os.path.join(ROOT, "runtime", "include", "stdio.h"), p.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "a.out")))

    def test_the_probes_of_build_systems(self):
        # Each answered for the guest toolchain, with no input.
        for arch, machine in (("arm", "arm-tosk-aout"), ("i386", "i386-tosk-aout")):
            self.assertEqual(self.build("-dumpmachine", arch=arch).stdout, f"{machine}\n")
        libgcc = subprocess.run([tool("gcc"), "-print-libgcc-file-name"], stdout=subprocess.PIPE, text=True,
                                check=True).stdout
        sdk = os.path.join(BUILD, "sdk")
        cases = [  # probe, answer
            ("-print-libgcc-file-name", libgcc.strip()), ("-print-file-name=libguest.a", f"{sdk}/libguest.a"),
            ("-print-file-name=libc.a", f"{sdk}/libguest.a"), ("-print-file-name=libm.a", f"{sdk}/libguest.a"),
            ("-print-file-name=crt0.o", f"{sdk}/crt0.o"), ("-print-file-name=libgcc.a", libgcc.strip()),
            ("-print-file-name=libnosuch.a", "libnosuch.a"),
            ("-print-prog-name=ld", shutil.which(tool("ld"))), ("-print-prog-name=ar", shutil.which(tool("ar"))),
            ("-print-prog-name=nosuch", "nosuch"),
        ]
        for probe, want in cases:
            with self.subTest(probe=probe):
                self.assertEqual(self.build("-O2", probe).stdout, want + "\n")
        dirs = dict(line.split(": ", 1) for line in self.build("-print-search-dirs").stdout.splitlines())
        self.assertEqual(dirs["install"], sdk + "/")
        libraries = dirs["libraries"].lstrip("=").split(":")
        self.assertEqual(libraries, [sdk + "/", os.path.dirname(libgcc) + "/"])
        programs = dirs["programs"].lstrip("=").split(":")
        self.assertIn(os.path.dirname(shutil.which(tool("ld"))) + "/", programs)
        # Several probes, several answers in turn.
        self.assertEqual(self.build("-dumpmachine", "-print-file-name=crt0.o").stdout,
                         f"{ARCH}-tosk-aout\n{sdk}/crt0.o\n")

    def test_inputs_that_are_not_sources_are_linked(self):
        # As gcc's driver does: whatever the suffix (.obj from CMake), or none.
        self.write("main.c", '#include <stdio.h>\nint twice(int);\n'
                             'int main(void) { printf("%d\\n", twice(21)); return 0; }\n')
        self.write("twice.c", "int twice(int x) { return 2 * x; }\n")
        self.build("-c", "-o", "main.obj", "main.c")
        self.build("-c", "-o", "twice", "twice.c")
        self.build("-o", "guest.exe", "main.obj", "twice")
        self.assertEqual(self.run_guest("guest.exe").stdout, "42\n")
        p = self.toskcc("-o", "guest.exe", "main.c", "notes.txt")
        self.assertEqual(p.returncode, 1)
        self.assertIn("notes.txt: no such file", p.stderr)
        # What gcc compiles and a guest cannot be: C++ sources, and LTO,
        # whose objects need gcc's plugin in the link.
        refusals = [(["x.cpp"], "x.cpp: a C++ source: guests are C programs"),
                    (["-flto", "main.c"], "-flto cannot be honoured: tosk-cc links with ld itself"),
                    (["-flto=auto", "main.c"], "-flto=auto cannot be honoured: ")]
        for args, message in refusals:
            with self.subTest(args=args):
                p = self.toskcc(*args)
                self.assertEqual(p.returncode, 2)
                self.assertIn(message, p.stderr)

    @unittest.skipUnless(shutil.which("cmake"), "cmake is not installed")
    def test_a_cmake_project_builds_guest_images(self):
        # A static library and an executable that links it and the math
        # library, with the toolchain file of the source tree (built in the
        # project's own tree, with symbols) and of an installed tree (with
        # flags of the user's own, which keep the target).
        project = {"CMakeLists.txt": "cmake_minimum_required(VERSION 3.13)\nproject(demo C)\n"
                                     "add_library(twice STATIC lib/twice.c)\n"
                                     "target_include_directories(twice PUBLIC lib)\n"
                                     "add_executable(demo main.c)\ntarget_link_libraries(demo twice m)\n",
                   "lib/twice.h": "int twice(int x);\n",
                   "lib/twice.c": '#include "twice.h"\nint twice(int x) { return 2 * x; }\n',
                   "main.c": '#include <math.h>\n#include <stdio.h>\n#include "twice.h"\n'
                             'int main(int argc, char **argv)\n'
                             '{ printf("%d %s %.4f\\n", twice(argc), argv[argc - 1], sqrt(M_PI)); return 0; }\n'}
        prefix = os.path.join(self.dir, "prefix")
        p = subprocess.run(["sh", os.path.join(ROOT, "mk", "install.sh"), "install", prefix], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        layouts = [  # toolchain file, where it builds, the options, whether the ELF is kept
            (os.path.join(ROOT, "sdk", "cmake"), "src", ["-DCMAKE_BUILD_TYPE=Debug"], True),
            (os.path.join(prefix, "share", "tosk", "cmake"), "build", ["-DCMAKE_C_FLAGS=-O2"], False),
        ]
        for folder, build, options, debug in layouts:
            with self.subTest(folder=folder):
                src = tempfile.mkdtemp(dir=self.dir)
                self.write_tree(os.path.join(src, "src"), project)
                os.makedirs(os.path.join(src, build), exist_ok=True)
                out = os.path.join(src, build)
                for command in (["cmake", f"-DCMAKE_TOOLCHAIN_FILE={folder}/tosk-{ARCH}.cmake", *options, "../src"],
                                ["cmake", "--build", "."]):
                    p = subprocess.run(command, cwd=out, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                       env={k: v for k, v in os.environ.items() if k != "TOSK_ARCH"})
                    self.assertEqual(p.returncode, 0, p.stdout)
                run = subprocess.run(target_command(os.path.join(BUILD, "tosk-run"), "demo.exe", "one", "two"),
                                     cwd=out, stdout=subprocess.PIPE, text=True, timeout=60)
                self.assertEqual((run.returncode, run.stdout), (0, "6 two 1.7725\n"))
                self.assertEqual(self.read(os.path.join(out, "demo.exe"))[:4], bytes([7, 1, MACHINE[ARCH], 0]))
                self.assertEqual(os.path.exists(os.path.join(out, "demo.elf")), debug)

    def test_failures_say_what_to_do(self):
        # A function that no header declares: an error where it is called,
        # with what guests have, what they lack, and the way for old code.
        self.write("missing.c", "#include <stdio.h>\nint main(void) { return fork(); }\n")
        p = self.toskcc("-o", "m.exe", "missing.c")
        self.assertEqual(p.returncode, 1)
        self.assertIn("missing.c:2:", p.stderr)
        self.assertIn("implicit declaration of function 'fork'", p.stderr.replace("\u2018", "'").replace("\u2019", "'"))
        for phrase in ("guests have the C library and the POSIX essentials", "missing on purpose: processes",
                       "builds with -Wno-error=implicit-function-declaration"):
            self.assertIn(phrase, p.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "m.exe")))
        # That way compiles it, with gcc's warning; then the linker finds no
        # fork, and the note says what a guest links with.
        p = self.toskcc("-Wno-error=implicit-function-declaration", "-o", "m.exe", "missing.c")
        self.assertEqual(p.returncode, 1)
        self.assertIn("warning: implicit declaration of function", p.stderr)
        self.assertIn("undefined reference to `fork'", p.stderr)
        self.assertIn("a guest has only the guest library's functions", p.stderr)

        p = self.toskcc("--bogus", "missing.c")
        self.assertEqual(p.returncode, 2)
        self.assertIn("unknown option --bogus", p.stderr)

    def run_guest(self, image):
        return subprocess.run(target_command(os.path.join(BUILD, "tosk-run"), image), cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)

    def build_and_run(self, *args):
        """Builds guest.exe from the sources and options given; its output."""
        self.build("-O2", "-Wall", "-Werror", "-o", "guest.exe", *args)
        p = self.run_guest("guest.exe")
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        return p.stdout

    def predefined(self, *args):
        """The macros that tosk-cc predefines with these options: name -> value."""
        p = self.build("-dM", "-E", *args, "-")
        return dict((m[1], m[2]) for m in re.finditer(r"^#define (\w+) ?(.*)$", p.stdout, re.M))

    def test_the_predefined_macros_describe_a_tosk_guest(self):
        arch_macro = {"arm": "__arm__", "i386": "__i386__"}[ARCH]
        cases = [  # options, the C23 spelling thread_local is defined away
            (["-x", "c"], False), (["-x", "c", "-std=c11"], False), (["-x", "c", "-std=c2x"], True),
            (["-x", "assembler-with-cpp"], False),
        ]
        for options, c23 in cases:
            with self.subTest(options=options):
                macros = self.predefined(*options)
                self.assertEqual(macros.keys() & {"__unix__", "__unix", "unix", "__linux__", "__linux", "linux",
                                                  "__gnu_linux__"}, set())
                self.assertEqual((macros["__tosk__"], macros[arch_macro]), ("1", "1"))
                self.assertEqual(("thread_local" in macros), c23)
                if options[1] == "c":
                    self.assertEqual((macros["__STDC_NO_THREADS__"], macros["__STDC_NO_COMPLEX__"]), ("1", "1"))
                    self.assertNotIn("__STDC_NO_ATOMICS__", macros)
                    self.assertEqual((macros["_Thread_local"], macros["__thread"]), ("", "_Thread_local"))
        # Portable code's test of the platform takes the guest's branch.
        self.write("which.c", "#include <stdio.h>\nint main(void) {\n#if defined(__unix__) || defined(__linux__)\n"
                              '    puts("unix");\n#elif defined(__tosk__)\n    puts("tosk");\n#endif\n}\n')
        self.assertEqual(self.build_and_run("which.c"), "tosk\n")

    def test_thread_local_data_is_ordinary_data(self):
        # Both spellings, with and without initial values, at file and block
        # scope, static and extern across two files; each keeps its value
        # from call to call and one address throughout.
        self.write("count.c", "__thread int hits = 5;\n_Thread_local int misses;\n"
                              "int *where(void) { static _Thread_local int n = 100; return &n; }\n")
        self.write("main.c", """#include <stdio.h>
extern __thread int hits;
extern _Thread_local int misses;
int *where(void);
static _Thread_local char tag[8] = "tls";
static __thread struct { int calls; const char *name; } state = { 1, "state" };
int next(void) { static __thread int serial = 40; return ++serial; }
int main(void)
{
    for (int i = 0; i < 3; i++) {
        hits++, misses += 2, ++*where(), state.calls *= 3;
        printf("%d %d %d %d %d\\n", hits, misses, *where(), state.calls, next());
    }
    printf("%s %s %d\\n", tag, state.name, where() == where());
    return 0;
}
""")
        want = "6 2 101 3 41\n7 4 102 9 42\n8 6 103 27 43\ntls state 1\n"
        self.assertEqual(self.build_and_run("-std=c11", "main.c", "count.c"), want)
        # C23's thread_local, and code for older compilers that defines it as _Thread_local itself.
        self.write("c23.c", '#include <stdio.h>\n#define thread_local _Thread_local\n'
                            'int main(void) { static thread_local int n = 7; n *= 6; printf("%d\\n", n); }\n')
        self.assertEqual(self.build_and_run("-std=c2x", "c23.c"), "42\n")
        # Preprocessed, the storage class is gone and nothing else is.
        p = self.build("-E", "count.c")
        self.assertRegex(p.stdout, r"\n *int hits = 5;\n *int misses;\n"
                                   r"int \*where\(void\) \{ static int n = 100; return &n; \}\n")

    def test_atomics_of_every_size(self):
        # Word sizes compile inline; others (3 and 12 bytes, i386's long
        # double) and the functions behind <stdatomic.h>'s macros come from
        # the guest library.
        self.write("atomics.c", r"""#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
struct three { char c[3]; };
struct twelve { int a[3]; };
_Atomic int counter = 40;
_Atomic long long wide = 1;
_Atomic struct three small = { "ab" };
_Atomic struct twelve triple = { { 1, 2, 3 } };
_Atomic long double ld = 1.5L;
_Atomic double d = 0.25;
atomic_flag flag = ATOMIC_FLAG_INIT;
int main(void)
{
    atomic_fetch_add(&counter, 2);
    long long expect = 1;
    int swapped = atomic_compare_exchange_strong(&wide, &expect, 1LL << 40);
    int failed = !atomic_compare_exchange_strong(&wide, &expect, 5);
    printf("%d %d %d %lld %lld\n", atomic_load(&counter), swapped, failed, expect, atomic_load(&wide));
    struct three s = atomic_load(&small), old = atomic_exchange(&small, ((struct three){ "xy" }));
    printf("%s %s %s\n", s.c, old.c, atomic_load(&small).c);
    struct twelve want = { { 1, 2, 3 } }, other = { { 7, 8, 9 } };
    int first = atomic_compare_exchange_strong(&triple, &want, other);
    int second = atomic_compare_exchange_strong(&triple, &want, want);
    struct twelve now = atomic_load(&triple);
    printf("%d %d %d %d %d\n", first, second, want.a[0], now.a[1], now.a[2]);
    ld += 2.0L;
    d *= 4.0;
    printf("%g %g\n", (double)atomic_load(&ld), atomic_load(&d));
    int set = atomic_flag_test_and_set(&flag), again = (atomic_flag_test_and_set)(&flag);
    (atomic_flag_clear)(&flag), (atomic_thread_fence)(memory_order_seq_cst), (atomic_signal_fence)(memory_order_acquire);
    printf("%d %d %d\n", set, again, atomic_flag_test_and_set_explicit(&flag, memory_order_relaxed));
    printf("lock-free %d %d %d\n", atomic_is_lock_free(&counter), atomic_is_lock_free(&wide),
           atomic_is_lock_free(&triple));
    return 0;
}
""")
        want = ("42 1 1 1099511627776 1099511627776\nab ab xy\n1 0 7 8 9\n3.5 1\n0 1 0\n"
                "lock-free 1 1 0\n")
        self.assertEqual(self.build_and_run("-std=c11", "atomics.c"), want)

    def test_tgmath_picks_the_function_of_the_arguments_type(self):
        cases = [  # call, the type of its result, its value
            ("sqrt(f)", "float", "1.41421354"), ("sqrt(d)", "double", "1.41421356"),
            ("sqrt(n)", "double", "1.41421356"), ("sqrt(cf)", "float", "0.707106769"),
            ("pow(f, 0.5f)", "float", "1.41421354"), ("pow(f, n)", "double", "4"), ("pow(f, d)", "double", "4"),
            ("atan2(1.0f, 1.0f)", "float", "0.785398185"), ("fma(f, f, 1.0f)", "float", "5"),
            ("fma(f, 3, 1.0f)", "double", "7"), ("frexp(f, &q)", "float", "0.5"), ("ldexp(f, 3)", "float", "16"),
            ("nexttoward(1.0f, 2.0L)", "float", "1.00000012"), ("remquo(7.0f, 2.0f, &q)", "float", "-1"),
            ("lround(f)", "long", "2"), ("llrint(2.5f)", "long long", "2"), ("ilogb(d)", "int", "1"),
            ("fabs(-3)", "double", "3"), ("sin(sin(f))", "float", "0.789072335"), ("(sqrt)(f)", "double", "1.41421356"),
            ("HUGE_VALL", "long double", "inf"),
        ]
        self.write("tg.c", "#include <stdio.h>\n#include <tgmath.h>\n"
                           '#define KIND(e) _Generic((e), float: "float", double: "double", long double: "long double", '
                           'int: "int", long: "long", long long: "long long")\n'
                           "int main(void)\n{\n    float f = 2.0f; double d = 2.0; int n = 2, q; const float cf = 0.5f;\n" +
                           "".join(f'    printf("%s %s %.9g\\n", "{call}", KIND({call}), (double)({call}));\n'
                                   for call, _, _ in cases) + "}\n")
        self.assertEqual(self.build_and_run("-std=c11", "tg.c", "-lm").splitlines(),
                         [" ".join(case) for case in cases])
        # A long double has no function to go to: an error, not a double.
        self.write("ld.c", "#include <tgmath.h>\nlong double f(long double x) { return sin(x); }\n")
        p = self.toskcc("-c", "ld.c")
        self.assertEqual(p.returncode, 1)
        self.assertRegex(p.stderr, r"_Generic. selector of type .long double. is not compatible")

    def test_the_preprocessors_options_pass_through(self):
        # -include and -imacros FILE, -iquote, -isystem and -idirafter DIR,
        # with the value apart or attached. A -isystem directory comes before
        # the guest headers (its string.h is the one found, and reaches ours
        # with #include_next); a -idirafter one after them (its string.h is
        # not found, but a header of its own is).
        self.write("first.h", "#define FIRST 1\n")
        self.write("macros.h", "#define FROM_IMACROS 2\n")
        self.write("quoted/q.h", "#define QUOTED 3\n")
        self.write("system/string.h", "#define SHADOW 4\n#include_next <string.h>\n")
        self.write("after/string.h", "#error the guest headers come first\n")
        self.write("after/late.h", "#define LATE 5\n")
        self.write("use.c", '#include <stdio.h>\n#include <string.h>\n#include "q.h"\n#include <late.h>\n'
                            'int main(void) { printf("%d %d %d %d %d %d\\n", FIRST, FROM_IMACROS, QUOTED, SHADOW, '
                            'LATE, (int)strlen("abc")); }\n')
        for attached in (False, True):
            with self.subTest(attached=attached):
                options = [("-include", "first.h"), ("-imacros", "macros.h"), ("-iquote", "quoted"),
                           ("-isystem", "system"), ("-idirafter", "after")]
                args = [a for o, v in options for a in ([o + v] if attached else [o, v])]
                self.assertEqual(self.build_and_run(*args, "use.c"), "1 2 3 4 5 3\n")
        # What the macros of _predefs.h are, the user's -include may change.
        self.write("mine.h", "#undef __tosk__\n#define __tosk__ 2\n")
        self.assertEqual(self.predefined("-include", "mine.h", "-x", "c")["__tosk__"], "2")

    def test_the_converters_refusals_name_the_program_and_what_to_change(self):
        address = "int x; int main(void) { return (int)&x; }\n"
        cases = [  # arch (None: both), source, flags, what the message says
            ("arm", address, ["-mno-word-relocations"],
             ["section .text offset", "MOVW_ABS_NC", "built with -mno-word-relocations",
              "compiled with -mword-relocations"]),
            ("arm", address, ["-fPIC"], ["(in main+", "R_ARM_GOT_BREL", "built with -fpic or -fPIC?"]),
            (None, "static int v; __attribute__((constructor)) static void early(void) { v = 1; }\n"
                   "int main(void) { return v; }\n", [],
             ["section .init_array", "a constructor? guests have none: call the function at the start of main"]),
            # Thread-local data that tosk-cc did not compile into ordinary data.
            (None, '\t.section .tbss,"awT",%nobits\n\t.globl t\nt:\t.space 4\n'
                   "\t.text\n\t.globl main\nmain:\n\t.section .note.GNU-stack,\"\",%progbits\n", ["-x", "assembler"],
             ["section .tbss", "a guest has one thread"]),
            (None, "char big[6000000]; int main(void) { return big[1]; }\n", [],
             ["larger than the host's program area", "take large buffers from malloc"]),
        ]
        os.mkdir(os.path.join(self.dir, "out"))
        for arch, source, flags, phrases in cases:
            if arch not in (None, ARCH):
                continue
            with self.subTest(flags=flags, phrases=phrases[0]):
                self.write("prog.c", source)
                p = self.toskcc("-O2", *flags, "-o", "out/prog.exe", "prog.c")
                self.assertEqual(p.returncode, 1, p.stderr)
                # One line, from tosk-cc, naming the output asked for: no
                # temporary ELF file, no converter of its own.
                self.assertRegex(p.stderr, r"^tosk-cc: out/prog\.exe: [^\n]+\n$")
                self.assertNotIn(".elf", p.stderr)
                for phrase in phrases:
                    self.assertIn(phrase, p.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "out", "prog.exe")))


class Headers(unittest.TestCase):
    def test_every_function_declared_is_one_a_guest_has(self):
        # The headers, preprocessed as a guest's, declare only what the guest
        # library defines (the slots' trampolines included); the compiler's
        # <stdatomic.h> too.
        headers = sorted(n for n in os.listdir(os.path.join(ROOT, "runtime", "include")) if not n.startswith("_"))
        source = "".join(f"#include <{h}>\n" for h in headers + ["tosk.h", "stdatomic.h", "tgmath.h"])
        env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
        p = subprocess.run([TOSKCC, "--arch", ARCH, "-E", "-x", "c", "-"], input=source, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        text = re.sub(r"^#.*$", "", p.stdout, flags=re.M)
        declared = set(re.findall(r"\b([A-Za-z_]\w*)\s*\((?:[^()]|\([^()]*\))*\)\s*"
                                  r"(?:__attribute__\s*\(\([^;]*\)\))?\s*;", text)) - {"_Static_assert"}
        self.assertIn("strftime", declared)  # the pattern finds declarations at all
        nm = subprocess.run([tool("nm"), "-g", "--defined-only", os.path.join(BUILD, "sdk", "libguest.a")],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
        defined = {f[2] for f in (line.split() for line in nm.splitlines()) if len(f) == 3}
        self.assertEqual(declared - defined, set())


    def test_the_names_beyond_iso_c_follow_glibcs_feature_tests(self):
        # glibc's headers, through the cross compiler, are the oracle under
        # each dialect and feature-test macro: which of <math.h>'s constants
        # there are (not glibc's _FloatN ones: a guest has no functions of
        # those types), the value and type of each, and whether <string.h>
        # declares strcasecmp (through <strings.h>).
        cases = [[], ["-std=c11"], ["-std=c11", "-D_XOPEN_SOURCE=700"], ["-std=c11", "-D_POSIX_C_SOURCE=200809L"],
                 ["-D_POSIX_C_SOURCE=200809L"], ["-std=c11", "-D_GNU_SOURCE"], ["-std=c11", "-D_DEFAULT_SOURCE"],
                 ["-std=c11", "-D_BSD_SOURCE"], ["-D_ISOC99_SOURCE"], ["-std=gnu89"], ["-ansi", "-D_SVID_SOURCE"]]
        headers = "#include <math.h>\n#include <string.h>\n"
        env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}

        def names(command, options):
            def preprocess(*extra, source=headers):
                p = subprocess.run(command + options + list(extra) + ["-E", "-x", "c", "-"], input=source, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.assertEqual(p.returncode, 0, p.stderr)
                return p.stdout
            defined = sorted(n for n in re.findall(r"^#define (M_\w+|MAXFLOAT) ", preprocess("-dM"), re.M)
                             if not re.search(r"f\d+x?$", n))
            text = preprocess(source=headers + "".join(f"probe {n};\n" for n in defined))
            values = re.findall(r"\bprobe\s+([\d.e+-]+)([fFlL]?)\s*;", re.sub(r"^#.*$", "", text, flags=re.M))
            self.assertEqual(len(values), len(defined))
            return ({n: (Decimal(v), suffix.upper()) for n, (v, suffix) in zip(defined, values)},
                    bool(re.search(r"\bstrcasecmp\s*\(", text)))

        for options in cases:
            with self.subTest(options=options):
                (glibc, glibc_strings), (ours, our_strings) = (names(c, options) for c in
                                                               ([tool("gcc")], [TOSKCC, "--arch", ARCH]))
                self.assertEqual(sorted(ours), sorted(glibc))
                self.assertEqual(our_strings, glibc_strings)
                for name, (value, suffix) in glibc.items():
                    self.assertEqual(ours[name][1], suffix, name)
                    self.assertLessEqual(abs(ours[name][0] - value), abs(value) * Decimal("1e-19"), name)
                self.assertEqual("M_PIl" in ours, "-D_GNU_SOURCE" in options)  # the cases reach every block


class Samples(unittest.TestCase):
    def test_samples_are_built_as_images(self):
        for name in ("samples/hello.exe", "guests/relocs.exe"):
            with open(os.path.join(BUILD, name), "rb") as f:
                head = f.read(4)
            self.assertEqual(head, bytes([7, 1, MACHINE[ARCH], 0]), name)


if __name__ == "__main__":
    unittest.main()
