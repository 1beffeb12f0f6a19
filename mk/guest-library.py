#!/usr/bin/env python3
"""Checks the guest library's two rules before it is archived:
  - the run-time's objects define no function of the services table, so a
    guest reaches every table function through its slot: its trampoline, or
    a version of the guest library's own in sdk/lib that calls the slot;
  - every object is built on nothing but the library itself, the slots and
    libgcc: no host internal (a system call, a stream record) slips into a
    guest.
usage: guest-library.py NM LIBGCC TRAMPOLINES.o OBJECT.o..."""
import re
import subprocess
import sys


def symbols(nm, path):
    """(defined, undefined) global names of an object or archive."""
    out = subprocess.run([nm, "-g", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                         check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 2 and fields[0] == "U":
            undefined.add(fields[1])
        elif len(fields) == 3:
            defined.add(fields[2])
    return defined, undefined


def main(nm, libgcc, trampolines, *objects):
    with open("services/slots.h") as f:
        slots = set(re.findall(r"TOSK_SLOT\(\d+, (\w+), FUNC,", f.read()))
    available = symbols(nm, trampolines)[0] | symbols(nm, libgcc)[0]
    needed = {}
    problems = []
    for path in objects:
        defined, undefined = symbols(nm, path)
        if "/sdk/obj/" not in path:
            for name in sorted(defined & slots):
                problems.append(f"{path} defines {name}, which guests must reach through its slot")
        available |= defined
        for name in undefined:
            needed.setdefault(name, path)
    for name, path in sorted(needed.items()):
        if name not in available:
            problems.append(f"{path} needs {name}, which neither the guest library, the slots nor "
                            "libgcc provide")
    for p in problems:
        sys.stderr.write(f"guest library: {p}\n")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
