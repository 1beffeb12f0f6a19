"""Writes the loader benchmark's image: 4.5 MB of text and data with 500,000
word relocations and an entry that returns 0 at once, so that running it
under tosk measures loading and relocating.

usage: image.py arm|i386 OUTPUT"""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path[:0] = [os.path.join(ROOT, "tests", "e2e"), os.path.join(ROOT, "sdk")]
import aout  # noqa: E402
from targets import TARGETS  # noqa: E402

TEXT, DATA = 4_000_000, 500_000
RELOCS = 500_000
SPACING = 8                     # bytes between patched words
SEG_TEXT, SEG_DATA = 4, 6       # segment numbers of local records
RETURN_ZERO = {"i386": bytes([0x31, 0xC0, 0xC3]),                   # xor eax, eax; ret
               "arm": struct.pack("<II", 0xE3A00000, 0xE12FFF1E)}   # mov r0, #0; bx lr


def build(arch):
    """The image's bytes: relocations spread over text and data in proportion."""
    in_text = RELOCS * TEXT // (TEXT + DATA)
    text_at = range(16, 16 + in_text * SPACING, SPACING)
    data_at = range(0, (RELOCS - in_text) * SPACING, SPACING)
    assert text_at[-1] + 4 <= TEXT and data_at[-1] + 4 <= DATA
    text, data = bytearray(TEXT), bytearray(DATA)
    text[:len(RETURN_ZERO[arch])] = RETURN_ZERO[arch]
    # Each patched word holds an address inside the image, as in a linked program.
    for a in text_at:
        struct.pack_into("<I", text, a, a)
    for a in data_at:
        struct.pack_into("<I", data, a, TEXT + a)
    return aout.image(text=bytes(text), data=bytes(data), machine=int(TARGETS[arch]["AOUT_MACHINE"]),
                      text_relocs=b"".join(aout.reloc(a, symbol=SEG_TEXT) for a in text_at),
                      data_relocs=b"".join(aout.reloc(a, symbol=SEG_DATA) for a in data_at))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in RETURN_ZERO:
        sys.exit(__doc__)
    with open(sys.argv[2], "wb") as f:
        f.write(build(sys.argv[1]))
