#!/usr/bin/env python3
"""Checks a linked host program's hot pages (mk/hot.ld): every function
between __hot_start and __hot_end lies within one 4 KiB page.
usage: hot-pages.py NM PROGRAM"""
import subprocess
import sys

PAGE = 4096


def main(nm, program):
    out = subprocess.run([nm, "-S", "-n", "-C", program], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    sized, bounds = [], {}
    for line in out.splitlines():
        fields = line.split(None, 3)
        if len(fields) == 3 and fields[2] in ("__hot_start", "__hot_end"):
            bounds[fields[2]] = int(fields[0], 16)
        elif len(fields) == 4 and fields[2] in "tTwW":
            sized.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
    if len(bounds) != 2:
        sys.exit(f"{program}: no hot pages (__hot_start and __hot_end are missing)")
    start, end = bounds["__hot_start"], bounds["__hot_end"]
    straddling = [f"{name} ({size} bytes at {address:#x})" for address, size, name in sized
                  if start <= address < end and size and address // PAGE != (address + size - 1) // PAGE]
    if straddling:
        sys.exit(f"{program}: hot functions across a page boundary: {', '.join(straddling)}; "
                 "move a page break in mk/hot.ld")


if __name__ == "__main__":
    main(*sys.argv[1:])
