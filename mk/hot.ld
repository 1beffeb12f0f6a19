/* Added to the default link of every host program: the calls that guests
 * make in tight loops, gathered on pages of their own at the start of the
 * code. An emulator such as qemu translates code in blocks and links a jump
 * straight to its target only within one 4 KiB page; a function that
 * straddles a page boundary, or calls across one, pays a lookup on every
 * such jump. Each page here holds whole functions (mk/hot-pages.py checks
 * that after every link): the string calls on the first, the memory
 * manager and its fronts on the second (bar its index, which only a long
 * free list uses), the character I/O on the third. */
SECTIONS
{
    .text.hot ALIGN(4096) : {
        __hot_start = .;
        *libtosk.a:memcpy.o(.text .text.*)
        *libtosk.a:memset.o(.text .text.*)
        *libtosk.a:memmove.o(.text .text.*)
        *libtosk.a:memcmp.o(.text .text.*)
        *libtosk.a:memchr.o(.text .text.*)
        *libtosk.a:strlen.o(.text .text.*)
        *libtosk.a:strcmp.o(.text .text.*)
        *libtosk.a:strncmp.o(.text .text.*)
        *libtosk.a:strchr.o(.text .text.*)
        *libtosk.a:strrchr.o(.text .text.*)
        *libtosk.a:strcpy.o(.text .text.*)
        . = ALIGN(4096);
        *libtosk.a:malloc.o(.text .text.*)
        *libtosk.a:mm.o(.text)
        . = ALIGN(4096);
        *libtosk.a:fgetc.o(.text .text.*)
        *libtosk.a:fputc.o(.text .text.*)
        *libtosk.a:ungetc.o(.text .text.*)
        *libtosk.a:fgets.o(.text .text.*)
        *libtosk.a:fputs.o(.text .text.*)
        __hot_end = .;
    }
}
INSERT BEFORE .text;
