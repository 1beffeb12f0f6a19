/* A tosk guest: one image linked at address 0. The text holds the code and
 * the read-only data, the data follows it directly, the bss follows the
 * data. Nothing else may reach the image: any other allocated section is
 * left to the converter to refuse by name.
 *
 * The bss begins with one page of nothing, so that no page holds both code
 * and bss, wherever the host places the image. An emulator such as qemu
 * translates code page by page and throws a page's translations away at
 * every write to it: a buffer that shared a page with code would cost a
 * translation after each read into it. The gap costs area, not file size. */
ENTRY(_start)

SECTIONS
{
    .text : {
        *(.text.startup .text.startup.*)
        *(.text .text.*)
        *(.glue_7t) *(.glue_7) *(.vfp11_veneer) *(.v4_bx)
        *(.rodata .rodata.*)
    }
    .data : {
        *(.data .data.*)
        *(.got.plt) *(.got)
    }
    .bss : {
        . += 4096;
        *(.bss .bss.*)
        *(COMMON)
    }
    _end = .;

    /DISCARD/ : {
        *(.ARM.exidx*) *(.ARM.extab*) *(.eh_frame*) *(.note*) *(.comment)
    }
}
