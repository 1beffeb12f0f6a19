"""The target under test: TOSK_ARCH selects build/<arch>/ and the target's
description (mk/targets/<arch>), and programs of a target that this machine
cannot run natively run under qemu user emulation."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "sdk"))
from targets import NATIVE, TARGETS, emulator  # noqa: E402

ARCH = os.environ.get("TOSK_ARCH", "i386")
BUILD = os.path.join(ROOT, "build", ARCH)
DESCRIPTION = TARGETS[ARCH]
# The a.out machine type of each target's images.
MACHINE = {arch: int(t["AOUT_MACHINE"]) for arch, t in TARGETS.items()}
# A target other than the one under test.
OTHER = next(arch for arch in TARGETS if arch != ARCH)
EMULATOR = emulator(ARCH)


def tool(name):
    """The target's cross tool of that GNU name: tool("nm"), tool("g++")."""
    return f"{DESCRIPTION['GNU_TYPE']}-{name}"


def command(program, *args):
    """The command line that runs a target program."""
    return EMULATOR + [program, *map(str, args)]


def run(program, *args, input=b"", cwd=None, timeout=60):
    """Runs a target program with the given standard input; returns the CompletedProcess."""
    return subprocess.run(command(program, *args), input=input, cwd=cwd, timeout=timeout,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def test_program(name):
    """Path of a run-time white-box test program of this target."""
    return os.path.join(BUILD, "tests", name)
