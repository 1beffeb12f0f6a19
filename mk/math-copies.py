#!/usr/bin/env python3
"""Joins the two copies of one math object on i386 (mk/math.mk) into the
object that the libraries hold:
  - the x87 copy, its C functions renamed __x87_NAME;
  - the SSE2 copy, every name of the math library renamed __sse2_NAME, so
    that it calls its own functions and its inline functions stay apart;
  - under each C function's own name, its entry: a jump through a word that
    the first call sets, through __mathChoose (runtime/arch/i386/mathcopy.cpp),
    to the function of the copy this process runs.
usage: math-copies.py TOOL-PREFIX NAMES X87.o SSE2.o OUT.o
NAMES lists every global name that the math objects define, one a line."""
import os
import subprocess
import sys
import tempfile

ENTRY = """\
	.text
	.globl {0}
	.type {0}, @function
	.p2align 4
{0}:
	jmp *.Lentry_{0}
	.size {0}, . - {0}
.Lfirst_{0}:
	pushl $__sse2_{0}
	pushl $__x87_{0}
	pushl $.Lentry_{0}
	call __mathChoose
	addl $12, %esp
	jmp *.Lentry_{0}
	.data
	.p2align 2
.Lentry_{0}:
	.long .Lfirst_{0}
"""


def c_functions(nm, path):
    """The C functions an object defines (C++ names begin with _Z)."""
    out = subprocess.run([nm, "-g", "--defined-only", path], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    return [f[2] for f in (line.split() for line in out.splitlines())
            if len(f) == 3 and f[1] == "T" and not f[2].startswith("_Z")]


def renamed(objcopy, source, names, prefix, target, scratch):
    table = os.path.join(scratch, prefix + "names")
    with open(table, "w") as f:
        f.writelines(f"{n} {prefix}{n}\n" for n in names)
    subprocess.run([objcopy, f"--redefine-syms={table}", source, target], check=True)


def main(tools, names_file, x87, sse2, out):
    with open(names_file) as f:
        names = f.read().split()
    functions = c_functions(tools + "nm", x87)
    with tempfile.TemporaryDirectory(prefix="math-copies-") as scratch:
        parts = [os.path.join(scratch, p) for p in ("x87.o", "sse2.o", "entries.o")]
        renamed(tools + "objcopy", x87, [n for n in names if not n.startswith("_Z")], "__x87_", parts[0], scratch)
        renamed(tools + "objcopy", sse2, names, "__sse2_", parts[1], scratch)
        entries = "".join(ENTRY.format(n) for n in functions) + '\t.section .note.GNU-stack, "", @progbits\n'
        subprocess.run([tools + "as", "--32", "-o", parts[2]], input=entries, text=True, check=True)
        subprocess.run([tools + "ld", "-r", "-o", out] + parts, check=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
