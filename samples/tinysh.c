/* tinysh: a small shell guest, in the spirit of the typical guest, an
 * operating system of its own. It reads command lines, runs its built-in
 * commands, and runs any other a.out program by loading it itself: into
 * memory from the table's malloc (every byte of which is executable),
 * relocated to where it landed, and called with the same services table.
 *
 *     tosk -shell tinysh.exe           commands from the console
 *     tosk tinysh.exe script.tsh       commands from a file, shown as run
 *
 * Built-ins: dir, cd DIR, md DIR, rd DIR, type FILE, echo TEXT, help,
 * exit [STATUS]. Any other first word names a program file; the whole line
 * becomes its command text, so the program sees its own arguments. Lines
 * that begin with # are comments.
 *
 * Console lines come from fgets on standard input, which echoes and erases
 * (backspace, delete) itself: the host keeps the terminal raw. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>

#define LINE_SIZE 644              /* a line fits the host's command buffer */
#define COMMAND_BUFFER_SIZE 644    /* slot 3's buffer */
#define MAX_IMAGE 5000000UL        /* the host's own program area */
#define HEADER_SIZE 32
#define RECORD_SIZE 8
#define OMAGIC 0407
#define RELOCATE_WORD 4            /* byte 7 of a record: a plain 32-bit word */

static const char prompt[] = "tinysh> ";

/* The directory services return 0 or a negated Linux error number. */
static const char *reason(int result)
{
    switch (-result) {
    case ENOENT: return "no such file or directory";
    case EACCES: return "permission denied";
    case EEXIST: return "it exists already";
    case ENOTDIR: return "not a directory";
    case ENOTEMPTY: return "the directory is not empty";
    default: return "refused";
    }
}

static const char *skip_blanks(const char *s)
{
    while (*s == ' ')
        s++;
    return s;
}

/* ---- loading and running a program ---- */

static unsigned long le32(const unsigned char *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (unsigned long)p[3] << 24;
}

/* Applies one relocation table of `size` bytes read from `f`: every record
 * of the plain-word kind adds the image's address to a 32-bit word of its
 * segment, which lies `base` bytes into the image and is `length` bytes
 * long. Other kinds are passed over, as the host's loader does. Returns 0,
 * or 1 after a message. */
static int relocate(FILE *f, const char *name, unsigned char *image, unsigned long base,
                    unsigned long length, unsigned long size)
{
    for (unsigned long done = 0; done < size; done += RECORD_SIZE) {
        unsigned char record[RECORD_SIZE];
        if (fread(record, RECORD_SIZE, 1, f) != 1) {
            printf("tinysh: %s: the file ends inside its relocations\n", name);
            return 1;
        }
        if (record[7] != RELOCATE_WORD)
            continue;
        unsigned long at = le32(record);
        if (at > length || length - at < 4) {
            printf("tinysh: %s: bad relocation at %lu, outside the image\n", name, at);
            return 1;
        }
        uint32_t word;
        memcpy(&word, image + base + at, 4);  /* words need not be aligned */
        word += (uint32_t)(uintptr_t)image;
        memcpy(image + base + at, &word, 4);
    }
    return 0;
}

/* Code written by ordinary stores reaches instruction fetch only once the
 * data cache is cleaned and the instruction cache invalidated over it. On
 * ARM that takes privileged instructions, which Linux offers programs
 * through its private cacheflush call (number 0xf0002; start, end, flags 0).
 * The services table has no slot for it, so this is the one system call
 * that tinysh makes itself; the host makes the same call for the images it
 * loads. x86 keeps instruction fetch coherent with stores by itself. */
static void sync_icache(void *start, unsigned long length)
{
#if defined(__arm__)
    register unsigned long r0 __asm__("r0") = (unsigned long)start;
    register unsigned long r1 __asm__("r1") = (unsigned long)start + length;
    register unsigned long r2 __asm__("r2") = 0;
    /* r7 carries the call number, and may be the frame pointer: keep it in ip. */
    __asm__ volatile("mov ip, r7\n\t"
                     "movw r7, #0x0002\n\t"
                     "movt r7, #0x000f\n\t"
                     "svc #0\n\t"
                     "mov r7, ip"
                     : "+r"(r0)
                     : "r"(r1), "r"(r2)
                     : "ip", "memory");
#else
    (void)start;
    (void)length;
#endif
}

typedef int (*Entry)(HostServices *services);

/* Loads the a.out OMAGIC program in file `name` into memory of its own:
 * check the header and every size before using it, place text, data and
 * zeroed bss, relocate, make the code fetchable. Returns the image (the
 * caller frees it) and sets *entry, or returns null after a message. */
static unsigned char *load(const char *name, Entry *entry)
{
    FILE *f = fopen(name, "rb");
    if (!f) {
        printf("tinysh: %s: no such command or file\n", name);
        return NULL;
    }
    unsigned char *image = NULL;
    unsigned char h[HEADER_SIZE];
    if (fread(h, HEADER_SIZE, 1, f) != 1 || (h[0] | h[1] << 8) != OMAGIC) {
        printf("tinysh: %s: not an a.out (OMAGIC) program\n", name);
        goto fail;
    }
    unsigned long text = le32(h + 4), data = le32(h + 8), bss = le32(h + 12);
    unsigned long start = le32(h + 20), trsize = le32(h + 24), drsize = le32(h + 28);
    if (text > MAX_IMAGE || data > MAX_IMAGE - text || bss > MAX_IMAGE - text - data) {
        printf("tinysh: %s: too large: an image holds at most %lu bytes\n", name, MAX_IMAGE);
        goto fail;
    }
    if (start >= text || trsize % RECORD_SIZE || drsize % RECORD_SIZE) {
        printf("tinysh: %s: damaged a.out header\n", name);
        goto fail;
    }
    image = malloc(text + data + bss);
    if (!image) {
        printf("tinysh: %s: not enough memory for %lu bytes\n", name, text + data + bss);
        goto fail;
    }
    if (fread(image, 1, text + data, f) != text + data) {
        printf("tinysh: %s: the file ends inside its text or data\n", name);
        goto fail;
    }
    memset(image + text + data, 0, bss);
    if (relocate(f, name, image, 0, text, trsize) ||
        relocate(f, name, image, text, data, drsize))
        goto fail;
    fclose(f);
    sync_icache(image, text + data + bss);
    *entry = (Entry)(uintptr_t)(image + start);
    return image;

fail:
    free(image);
    fclose(f);
    return NULL;
}

/* Runs the program named by the first word of `line`, with the whole line
 * as its command text: the child's crt0 calls slot 0, which splits the
 * command buffer, so the buffer must hold the child's line, not ours. */
static void run_program(const char *line, size_t name_length)
{
    char name[LINE_SIZE];
    size_t length = strlen(line);
    if (length >= COMMAND_BUFFER_SIZE || name_length >= sizeof name) {
        printf("tinysh: command too long: at most %d characters\n", COMMAND_BUFFER_SIZE - 1);
        return;
    }
    memcpy(name, line, name_length);
    name[name_length] = 0;

    Entry entry;
    unsigned char *image = load(name, &entry);
    if (!image)
        return;
    HostServices *services = __tosk_services;
    memcpy(services->command_buffer, line, length + 1);
    /* The child's crt0 stores its own main through slot 5; put ours back
     * afterwards, since the child's code is about to be freed. */
    int (*outer_main)(int, char **) = *services->genmain;
    int status = entry(services);
    *services->genmain = outer_main;
    free(image);
    printf("[%s returned %d]\n", name, status);
}

/* ---- built-in commands ---- */

static void list_directory(void)
{
    KelDTA *dta = KelGetDTA();
    for (int r = KelFindFirst(0, 0); r == 0; r = KelFindNext())
        printf("%s\n", dta->long_name);
}

static void type_file(const char *name)
{
    if (!*name) {
        printf("type: needs a file name\n");
        return;
    }
    FILE *f = fopen(name, "r");
    if (!f) {
        printf("type: %s: cannot open it\n", name);
        return;
    }
    char buffer[512];
    size_t n;
    int last = '\n';
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        fwrite(buffer, 1, n, stdout);
        last = buffer[n - 1];
    }
    fclose(f);
    if (last != '\n')  /* keep the prompt on a line of its own */
        fputc('\n', stdout);
}

/* cd, md and rd: one directory service each, and one way of reporting. */
static void directory_command(const char *command, const char *path, int (*service)(const char *))
{
    if (!*path) {
        printf("%s: needs a directory name\n", command);
        return;
    }
    int result = service(path);
    if (result != 0)
        printf("%s: %s: %s (%d)\n", command, path, reason(result), result);
}

static void help(void)
{
    printf("dir            list the current directory\n"
           "cd DIR         change the current directory\n"
           "md DIR         make a directory\n"
           "rd DIR         remove an empty directory\n"
           "type FILE      print a file\n"
           "echo TEXT      print the text\n"
           "help           show these commands\n"
           "exit [STATUS]  leave tinysh\n"
           "PROGRAM ARGS   load and run an a.out program\n");
}

static int is_command(const char *word, size_t length, const char *command)
{
    return strlen(command) == length && strncmp(word, command, length) == 0;
}

/* Runs one line. Returns 1 when the line was exit, with *status set. */
static int run_line(const char *line, int *status)
{
    size_t n = strcspn(line, " ");
    const char *arg = skip_blanks(line + n);

    if (is_command(line, n, "exit")) {
        char *end;
        *status = (int)strtol(arg, &end, 10);
        if (*skip_blanks(end)) {
            printf("exit: %s: not a number\n", arg);
            return 0;
        }
        return 1;
    }
    if (is_command(line, n, "dir"))
        list_directory();
    else if (is_command(line, n, "cd"))
        directory_command("cd", arg, KelChangeDir);
    else if (is_command(line, n, "md"))
        directory_command("md", arg, KelMakeDir);
    else if (is_command(line, n, "rd"))
        directory_command("rd", arg, KelRemoveDir);
    else if (is_command(line, n, "type"))
        type_file(arg);
    else if (is_command(line, n, "echo"))
        printf("%s\n", arg);
    else if (is_command(line, n, "help"))
        help();
    else
        run_program(line, n);
    return 0;
}

/* Reads one line into `line` without its newline. Returns 0 at the end of
 * the input. A line too long for the buffer is read to its end and dropped. */
static int read_line(char *line, int size, FILE *in)
{
    if (!fgets(line, size, in))
        return 0;
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[length - 1] = 0;
    } else if (length == (size_t)size - 1) {
        char rest[64];
        while (fgets(rest, sizeof rest, in) && !strchr(rest, '\n'))
            ;
        printf("tinysh: line too long: at most %d characters\n", size - 2);
        line[0] = 0;
    }
    return 1;
}

int main(int argc, char **argv)
{
    /* argv lies in the command buffer, which the first program run will
     * overwrite: take what is needed from it now. */
    FILE *in = stdin;
    if (argc > 1 && !(in = fopen(argv[1], "r"))) {
        printf("tinysh: %s: cannot open the script\n", argv[1]);
        return 1;
    }
    if (in == stdin)
        printf("tinysh: type help for the commands, exit to leave\n");

    char line[LINE_SIZE];
    int status = 0;
    for (;;) {
        fputs(prompt, stdout);
        fflush(stdout);  /* line input does not flush before it reads */
        if (!read_line(line, sizeof line, in)) {
            fputc('\n', stdout);
            break;
        }
        if (in != stdin)
            printf("%s\n", line);  /* a script shows what it runs */
        /* The command text: leading and trailing blanks dropped. */
        char *text = (char *)skip_blanks(line);
        size_t length = strlen(text);
        while (length > 0 && text[length - 1] == ' ')
            text[--length] = 0;
        if (*text == 0 || *text == '#')
            continue;
        if (run_line(text, &status))
            break;
    }
    if (in != stdin)
        fclose(in);
    return status;
}
