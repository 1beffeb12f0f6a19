"""A small a.out image builder for loader tests: readable fixtures in place of binary blobs."""
import struct

OMAGIC, NMAGIC, ZMAGIC, QMAGIC = 0o407, 0o410, 0o413, 0o314
WORD = 0x04  # relocation information byte: 32-bit word, not pc-relative, not external


def reloc(address, info_byte=WORD, symbol=0):
    """One 8-byte relocation record."""
    return struct.pack("<II", address, (info_byte << 24) | symbol)


def image(text=b"", data=b"", bss=0, entry=0, text_relocs=b"", data_relocs=b"", magic=OMAGIC,
          machine=0, **override):
    """An a.out file. `override` replaces header fields (text_size, data_size, bss_size,
    text_reloc_size, data_reloc_size) to make the header lie about what follows."""
    fields = dict(text_size=len(text), data_size=len(data), bss_size=bss,
                  text_reloc_size=len(text_relocs), data_reloc_size=len(data_relocs))
    fields.update(override)
    header = struct.pack("<HHIIIIIII", magic, machine, fields["text_size"], fields["data_size"],
                         fields["bss_size"], 0, entry, fields["text_reloc_size"],
                         fields["data_reloc_size"])
    return header + text + data + text_relocs + data_relocs + b"symbols"


def words(*values):
    return struct.pack("<%dI" % len(values), *values)
