/* A tosk guest: one image linked at address 0. The text holds the code and
 * the read-only data, the data follows it directly, the bss follows the
 * data. Nothing else may reach the image: any other allocated section is
 * left to the converter to refuse by name. */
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
        *(.bss .bss.*)
        *(COMMON)
    }
    _end = .;

    /DISCARD/ : {
        *(.ARM.exidx*) *(.ARM.extab*) *(.eh_frame*) *(.note*) *(.comment)
    }
}
