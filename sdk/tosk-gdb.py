# gdb's half of tosk-gdb, loaded into gdb-multiarch after the launcher has
# set TOSK: the target ("arch") and its qemu ("emulator"), the host
# ("runner", tosk-run), the guest's command line ("command") and the
# directory it was given in ("cwd"), the host's sources ("sources", or
# None) and a directory of its own ("scratch"), which gets the exit status
# in "status".
#
# It runs the guest under qemu's debugger stub and stops it, quietly, where
# the host has loaded it. Whoever loads a program (the host, or a guest that
# loads programs itself) then calls a function named __tosk_program_loaded
# with its path, area and size; this breaks on each copy of it and adds the
# program's symbols, from the ELF file that tosk-cc -g kept beside
# the image, at the area's address. run and start begin the guest (again),
# backtraces end at the outermost guest's entry, and the exit status is the
# guest's, or 128 + the signal that gdb left it stopped by.
import os
import signal
import socket
import struct
import subprocess

import gdb
from gdb.FrameDecorator import FrameDecorator

HOOK = "__tosk_program_loaded"
# Signals that stop the guest for the debugger's sake, and end no guest.
DEBUGGER_SIGNALS = {"SIGINT", "SIGTRAP"}


def c_string(address):
    """A NUL-terminated string, read in pieces: it may end near a mapping's end."""
    text = b""
    while b"\0" not in text and len(text) < 4096:
        text += gdb.selected_inferior().read_memory(address + len(text), 64 - (address + len(text)) % 64).tobytes()
    return text.split(b"\0", 1)[0].decode(errors="replace")


def hook_arguments():
    """The path, area and size passed to the hook, at its first instruction."""
    if TOSK["arch"] == "arm":
        return [int(gdb.parse_and_eval(f"$r{i}")) & 0xffffffff for i in range(3)]
    sp = int(gdb.parse_and_eval("$esp"))
    return struct.unpack("<III", gdb.selected_inferior().read_memory(sp + 4, 12).tobytes())


def aout_symbols(path):
    """The text symbols of an a.out image's own table, as (offset, name),
    sorted; none when it cannot be read or was built with -s."""
    symbols = []
    try:
        with open(path, "rb") as f:
            image = f.read()
        text, data, _, syms, _, trsize, drsize = struct.unpack_from("<7I", image, 4)
        table = 32 + text + data + trsize + drsize
        for at in range(table, table + syms - syms % 12, 12):
            strx, kind, _, _, value = struct.unpack_from("<IBBHI", image, at)
            start = table + syms + strx
            if kind & ~1 == 4 and start < len(image):  # text, local or external
                name = image[start:image.find(b"\0", start)].decode(errors="replace")
                symbols.append((value & ~1, name))  # ~1: ARM's Thumb bit
    except (OSError, struct.error):
        pass
    return sorted(symbols)


def host_symbols():
    """A copy of the host for its symbols, with its .bss, which holds the pool
    that guests are loaded into, made empty: gdb would name every guest
    address after the pool rather than after the guest's own symbols."""
    with open(TOSK["runner"], "rb") as f:
        elf = bytearray(f.read())
    shoff, = struct.unpack_from("<I", elf, 32)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 46)
    headers = [shoff + i * shentsize for i in range(shnum)]
    names, = struct.unpack_from("<I", elf, headers[shstrndx] + 16)
    for header in headers:
        name = names + struct.unpack_from("<I", elf, header)[0]
        if elf[name:name + 5] == b".bss\0":
            struct.pack_into("<I", elf, header + 20, 0)  # sh_size
    path = os.path.join(TOSK["scratch"], os.path.basename(TOSK["runner"]))
    with open(path, "wb") as f:
        f.write(elf)
    return path


def quietly(command):
    """Runs a command with nothing shown, not even the stop it reports."""
    gdb.execute("set suppress-cli-notifications on")
    try:
        gdb.execute(command, to_string=True)
    finally:
        gdb.execute("set suppress-cli-notifications off")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Program:
    """A program that has been announced: where it lies and what was loaded for it."""

    def __init__(self, image, area, size):
        self.image, self.area, self.size = image, area, size
        elf = os.path.splitext(image)[0] + ".elf"
        self.elf = elf if os.path.exists(elf) else None
        self.symbols = aout_symbols(image)
        self.announcement = None  # the breakpoint on its own copy of the hook
        self.gone = False

    def holds(self, address):
        return self.area <= address < self.area + self.size

    def function_at(self, address):
        """The name of the function at an address, from the image's symbols."""
        names = [name for value, name in self.symbols if value <= address - self.area]
        return names[-1] if names else None

    def hook(self):
        """The address of the program's own copy of the hook, if it has one."""
        return next((self.area + value for value, name in self.symbols if name == HOOK), None)


class Announcement(gdb.Breakpoint):
    """A breakpoint on the first instruction of one copy of the hook: the
    host's, or that of a program that loads programs itself (owner)."""

    def __init__(self, address, owner=None):
        super().__init__(f"*{address:#x}", internal=True)
        self.silent = True
        self.owner = owner

    def stop(self):
        if self.owner and self.owner.gone:  # its code has been replaced
            return False
        path, area, size = hook_arguments()
        return session.loaded(c_string(path), area, size)


class Session:
    """The guest's run: the qemu that runs it and the programs it has loaded."""

    def __init__(self):
        self.command = TOSK["command"]
        self.qemu = None
        self.programs = []
        self.retired = []        # announcements of replaced programs, deleted at the next stop
        self.starting = False    # waiting for the first load, to stop there
        self.fresh = False       # stopped there, and not resumed since
        self.signal = None       # the signal the guest is stopped by
        self.status = None

    def start(self):
        """Starts the guest and stops where its program has been loaded."""
        port = free_port()
        self.qemu = subprocess.Popen([TOSK["emulator"], "-g", str(port), TOSK["runner"], *self.command],
                                     cwd=TOSK["cwd"])  # gdb's -cd is gdb's
        quietly(f"target remote 127.0.0.1:{port}")
        self.starting = True
        gdb.execute("continue")
        self.starting = False
        self.fresh = self.live()

    def live(self):
        return gdb.selected_inferior().pid != 0

    def end(self):
        """Ends the guest, if it still runs, and sets its status."""
        if self.live():
            self.qemu.kill()  # rather than gdb's kill, after which qemu says so
            self.qemu.wait()
            gdb.execute("disconnect", to_string=True)
            self.status = 128 + signal.Signals[self.signal or "SIGKILL"].value
        elif self.qemu:
            try:
                code = self.qemu.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.qemu.kill()
                code = self.qemu.wait()
            self.status = code if code >= 0 else 128 - code
        for program in self.programs:
            self.forget(program)
        self.programs = []
        self.delete_retired()

    def restart(self, arguments=None):
        self.end()
        if arguments is not None:
            self.command = [self.command[0], *arguments]
        self.start()

    def loaded(self, path, area, size):
        """Takes in a program just loaded. Returns whether to stop there."""
        image = path if os.path.isabs(path) else os.path.join(os.readlink(f"/proc/{self.qemu.pid}/cwd"), path)
        for program in [p for p in self.programs if p.area < area + size and area < p.area + p.size]:
            self.forget(program)
            self.programs.remove(program)
        program = Program(image, area, size)
        name = os.path.basename(image)
        if program.elf:
            gdb.execute(f"add-symbol-file {program.elf} -o {area:#x}", to_string=True)
            print(f"tosk-gdb: {name} loaded at {area:#x}, its symbols from {program.elf}")
        else:
            print(f"tosk-gdb: {name} loaded at {area:#x}; no {os.path.splitext(name)[0]}.elf "
                  "beside it for its symbols (build it with tosk-cc -g)")
        if program.hook():  # a loader itself: hear its loads too
            program.announcement = Announcement(program.hook(), program)
        self.programs.append(program)
        return self.starting

    def forget(self, program):
        """Drops the symbols of a program whose area has been given to another."""
        if program.elf:
            gdb.execute(f"remove-symbol-file -a {program.area:#x}", to_string=True)
        program.gone = True
        if program.announcement:
            self.retired.append(program.announcement)

    def delete_retired(self):
        # gdb lets no breakpoint be deleted while it decides whether to stop.
        for announcement in self.retired:
            announcement.delete()
        self.retired = []

    def program_at(self, address):
        return next((p for p in self.programs if p.holds(address)), None)

    def main_source(self):
        """The source file of the main function of the program the host loaded."""
        program = self.programs[0] if self.programs else None
        objfile = program and program.elf and gdb.lookup_objfile(program.elf)
        main = objfile and objfile.lookup_global_symbol("main")
        if not main:
            name = os.path.basename(program.image) if program else self.command[0]
            raise gdb.GdbError(f"{name}: no symbols for its main: build it with tosk-cc -g")
        return main.symtab.fullname()

    def stopped(self, event):
        self.signal = getattr(event, "stop_signal", None)
        if self.signal in DEBUGGER_SIGNALS:
            self.signal = None
        self.delete_retired()

    def resumed(self, event):
        self.fresh = False
        self.signal = None

    def exiting(self, event):
        self.end()
        with open(os.path.join(TOSK["scratch"], "status"), "w") as f:
            f.write(f"{self.status if self.status is not None else 1}\n")


class Run(gdb.Command):
    """Start the guest: go on from where the host has loaded it, or, once it
has gone further, start it again. Arguments, when given, replace the guest's."""

    def __init__(self, name="run"):
        super().__init__(name, gdb.COMMAND_RUNNING)

    def invoke(self, argument, from_tty):
        self.begin(argument)
        gdb.execute("continue")

    @staticmethod
    def begin(argument):
        if argument or not session.fresh:
            session.restart(gdb.string_to_argv(argument) if argument else None)


class Start(Run):
    """Start the guest as run does, and stop at the beginning of its main."""

    def __init__(self):
        super().__init__("start")

    def invoke(self, argument, from_tty):
        self.begin(argument)
        gdb.Breakpoint(source=session.main_source(), function="main", temporary=True)
        gdb.execute("continue")


class ImageNamed(FrameDecorator):
    """A guest frame that no ELF file names, named from the image's symbols."""

    def __init__(self, frame, program):
        super().__init__(frame)
        self.program = program

    def function(self):
        named = super().function()  # the address when gdb has no name for it
        return named if isinstance(named, str) else self.program.function_at(self.inferior_frame().pc()) or named


class HostFramesCut:
    """Backtraces end at the outermost guest's entry, as gdb's end at main:
    the host's frames that called it are left out, while those of a service
    between two guest frames stay, named from the host's symbols."""

    def __init__(self):
        self.name, self.priority, self.enabled = "tosk-host-frames", 100, True
        gdb.frame_filters[self.name] = self

    def filter(self, frames):
        held, guest_seen = [], False
        for frame in frames:
            program = session.program_at(frame.inferior_frame().pc())
            if program:
                yield from held
                held, guest_seen = [], True
                yield frame if program.elf else ImageNamed(frame, program)
            elif guest_seen:
                held.append(frame)
            else:
                yield frame


for setting in ("pagination off", "confirm off", "breakpoint pending on"):
    gdb.execute(f"set {setting}")
gdb.execute(f"file {host_symbols()}", to_string=True)
if TOSK["sources"]:
    gdb.execute(f"directory {TOSK['sources']}", to_string=True)
session = Session()
Announcement(int(gdb.parse_and_eval(f"(long)&{HOOK}")) & ~1)
gdb.events.stop.connect(session.stopped)
gdb.events.cont.connect(session.resumed)
gdb.events.gdb_exiting.connect(session.exiting)
Run()
Start()
HostFramesCut()
session.start()
