# gdb's half of tosk-gdb, loaded into gdb-multiarch: where the host reports
# a program it has just loaded (__tosk_program_loaded, at TOSK_HOOK), this
# adds the program's symbols, from the ELF file that tosk-cc --keep-elf kept
# beside the image, at the address it was loaded at; then the run goes on.
import os
import struct

import gdb


def c_string(address):
    """A NUL-terminated string, read in pieces: it may end near a mapping's end."""
    text = b""
    while b"\0" not in text and len(text) < 4096:
        text += gdb.selected_inferior().read_memory(address + len(text), 64 - (address + len(text)) % 64).tobytes()
    return text.split(b"\0", 1)[0].decode(errors="replace")


def loaded():
    """The path and load address that the host passed to its hook."""
    if TOSK_ARCH == "arm":
        return int(gdb.parse_and_eval("$r0")), int(gdb.parse_and_eval("$r1"))
    sp = int(gdb.parse_and_eval("$esp"))
    return struct.unpack("<II", gdb.selected_inferior().read_memory(sp + 4, 8).tobytes())


class ProgramLoaded(gdb.Breakpoint):
    def __init__(self):
        super().__init__(f"*{TOSK_HOOK:#x}", internal=True)
        self.silent = True

    def stop(self):
        path, area = loaded()
        image = c_string(path)
        elf = os.path.splitext(image)[0] + ".elf"
        if os.path.exists(elf):
            gdb.execute(f"add-symbol-file {elf} -o {area:#x}", to_string=True)
            print(f"tosk-gdb: {os.path.basename(image)} loaded at {area:#x}, its symbols from {elf}")
        else:
            print(f"tosk-gdb: {os.path.basename(image)} loaded at {area:#x}; no {os.path.basename(elf)} "
                  "beside it for its symbols (build it with tosk-cc --keep-elf)")
        return False


gdb.execute("set breakpoint pending on")
ProgramLoaded()
