"""The target under test: TOSK_ARCH selects build/<arch>/, and programs of a
target that this machine cannot run natively run under qemu user emulation."""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARCH = os.environ.get("TOSK_ARCH", "i386")
BUILD = os.path.join(ROOT, "build", ARCH)


NATIVE = subprocess.run(["sh", os.path.join(ROOT, "mk", "native-arch.sh")], stdout=subprocess.PIPE,
                        text=True, check=True).stdout.strip()
EMULATOR = [] if ARCH == NATIVE else ["qemu-" + ARCH]
TOOL_PREFIX = {"arm": "arm-linux-gnueabihf-", "i386": "i686-linux-gnu-"}[ARCH]


def tool(name):
    """The target's cross tool of that GNU name: tool("nm"), tool("g++")."""
    return TOOL_PREFIX + name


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
