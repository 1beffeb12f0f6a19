#!/usr/bin/env python3
"""The guide's table of the services slots, made from services/slots.h as
the C preprocessor reads it, so that the document cannot drift from the table
that host and guests are built from.

    mk/slots-table.py [DOC]           rewrite the table in DOC (docs/guests.md)
    mk/slots-table.py --check [DOC]   exit 1 when DOC's table differs
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOC = os.path.join(ROOT, "docs", "guests.md")
BEGIN = "<!-- slots table: made by mk/slots-table.py from services/slots.h (make docs) -->"
END = "<!-- end of slots table -->"
KINDS = {"FUNC": "function", "NUMBER": "number", "DATA": "data pointer",
         "STREAM": "stream pointer", "NONE": "null"}
# Each slot on a line of its own, its type as a string literal.
EXPAND = ('#include "slots.h"\n'
          "#define TOSK_SLOT(index, name, kind, type) @slot index name kind #type\n"
          "TOSK_SLOTS\n")


def slots():
    """(index, name, kind, type) for every slot, in order."""
    cpp = os.environ.get("CPP", "cpp").split()
    out = subprocess.run(cpp + ["-P", "-I", os.path.join(ROOT, "services"), "-"], input=EXPAND,
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    found = []
    for entry in out.split("@slot")[1:]:
        index, name, kind, quoted = entry.strip().split(" ", 3)
        found.append((int(index), name, kind, quoted.strip()[1:-1]))
    if [s[0] for s in found] != list(range(len(found))) or not found:
        sys.exit("slots-table: services/slots.h does not list its slots 0, 1, 2, ... in order")
    return found


def declaration(name, kind, ctype):
    """The slot as C declares it: a function's prototype, or a variable of the slot's type."""
    if kind == "NONE":
        return "—"
    if kind == "FUNC":
        paren = ctype.index("(")
        result = ctype[:paren].rstrip()
        return f"{result}{'' if result.endswith('*') else ' '}{name}{ctype[paren:]}"
    if "(*" in ctype:  # a pointer to a function pointer: the name goes inside
        at = ctype.index("(*") + 1
        while ctype[at] == "*":
            at += 1
        return ctype[:at] + name + ctype[at:]
    return f"{ctype}{'' if ctype.endswith('*') else ' '}{name}"


def table():
    rows = ["| Slot | Name | Kind | C declaration |", "|---:|---|---|---|"]
    for index, name, kind, ctype in slots():
        shown = "—" if kind == "NONE" else f"`{name}`"
        decl = declaration(name, kind, ctype)
        rows.append(f"| {index} | {shown} | {KINDS[kind]} | {decl if kind == 'NONE' else f'`{decl}`'} |")
    return "\n".join(rows)


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    doc = paths[0] if paths else DOC
    with open(doc) as f:
        text = f.read()
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        sys.exit(f"slots-table: {doc} needs one pair of the table's markers")
    head, rest = text.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    new = f"{head}{BEGIN}\n{table()}\n{END}{tail}"
    if new == text:
        return 0
    if check:
        sys.stderr.write(f"slots-table: the table in {doc} differs from services/slots.h: "
                         "run `make docs`\n")
        return 1
    with open(doc, "w") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
