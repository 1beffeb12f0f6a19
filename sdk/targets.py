"""The targets tosk builds for, from their descriptions: KEY=value lines,
in the repository mk/targets/<arch>, installed lib/tosk/<arch>/target
(beside this file). TARGETS maps each target's name, in name order, to
its description; NATIVE is the target that this machine runs natively."""
import fnmatch
import glob
import os
import platform

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.join(HERE, "..", "mk", "targets")


def read(path):
    """A description's keys and values; # starts a comment line."""
    with open(path) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if line.strip() and not line.startswith("#"))


def described():
    if os.path.isdir(REPOSITORY):
        paths = {os.path.basename(p): p for p in glob.glob(os.path.join(REPOSITORY, "*"))}
    else:
        paths = {os.path.basename(os.path.dirname(p)): p for p in glob.glob(os.path.join(HERE, "*", "target"))}
    return {arch: read(paths[arch]) for arch in sorted(paths)}


TARGETS = described()


def native(machine=platform.machine()):
    """The target whose NATIVE_ON patterns match the machine (uname -m); a
    pattern of * stands for every machine that no other target names."""
    patterns = {arch: t["NATIVE_ON"].split() for arch, t in TARGETS.items()}
    named = [arch for arch, ps in patterns.items() if any(p != "*" and fnmatch.fnmatchcase(machine, p) for p in ps)]
    return (named or [arch for arch, ps in patterns.items() if "*" in ps])[0]


NATIVE = native()


def emulator(arch):
    """What runs a program of the target here: nothing for the native
    target, its user-mode emulator for the others."""
    return [] if arch == NATIVE else [TARGETS[arch]["QEMU"]]


def choices():
    """The targets' names as a message offers them: "arm or i386"."""
    return " or ".join(TARGETS)
