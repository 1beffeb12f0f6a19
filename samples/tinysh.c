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
 * exit [STATUS]. Any other first word names a program file, which gets the
 * other words as its arguments. Lines that begin with # are comments.
 *
 * A line splits into words as the host splits a command: blanks separate
 * them, and a word that begins with a double quote runs to the next one,
 * blanks included ("" is an empty word). The prompt shows how deeply the
 * shell is nested: "tinysh> " when the host runs it, "tinysh[2]> " in a
 * tinysh that a tinysh runs, and so on.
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
#define MAX_WORDS 50               /* a program name and the 49 arguments slot 0 takes */
#define MAX_IMAGE 5000000UL        /* the host's own program area */
#define HEADER_SIZE 32
#define RECORD_SIZE 8
#define OMAGIC 0407
#define RELOCATE_WORD 4            /* byte 7 of a record: a plain 32-bit word */
#define MACHINE_I386 100           /* byte 2 of the header: the target */
#define MACHINE_ARM 103
#if defined(__arm__)
#define MACHINE_HERE MACHINE_ARM
#else
#define MACHINE_HERE MACHINE_I386
#endif

/* A tinysh tells a tinysh it runs how deeply that one is nested: behind the
 * child's command text, in the last bytes of the command buffer, it leaves
 * this mark followed by the child's depth, and clears them when the child
 * returns. Slot 0's split writes only inside the text. */
static const char depth_mark[7] = {0, 't', 'i', 'n', 'y', 's', 'h'};
#define DEPTH_MARK_AT (COMMAND_BUFFER_SIZE - sizeof depth_mark - 1)

static int depth = 1;

/* The directory services return 0 or a negated Linux error number. */
static const char *reason(int result)
{
    switch (tosk_errnum(result)) {
    case ENOENT: return "no such file or directory";
    case EACCES: return "permission denied";
    case EEXIST: return "it exists already";
    case ENOTDIR: return "not a directory";
    case ENOTEMPTY: return "the directory is not empty";
    default: return "refused";
    }
}

/* ---- words ---- */

/* Splits `line` in place into at most `max` words; returns their number, or
 * -1 when there are more. */
static int split_words(char *line, char **words, int max)
{
    int count = 0;
    for (char *p = line;;) {
        while (*p == ' ')
            p++;
        if (!*p)
            return count;
        if (count == max)
            return -1;
        char delimiter = ' ';
        if (*p == '"') {
            delimiter = '"';
            p++;
        }
        words[count++] = p;
        p = strchr(p, delimiter);
        if (!p)
            return count;
        *p++ = 0;
    }
}

/* Writes into `text` the command text that slot 0 splits back into exactly
 * these words: one blank between them, and quotes around a word that is
 * empty or holds a blank. Returns 0, or 1 when it would not fit `size`
 * bytes. (A word that begins with a double quote would need quotes too, and
 * could then hold no other; split_words never makes one.) */
static int join_words(char *text, size_t size, char **words, int count)
{
    size_t length = 0;
    for (int i = 0; i < count; i++) {
        int quoted = !*words[i] || strchr(words[i], ' ');
        size_t n = strlen(words[i]);
        if (length + (i > 0) + n + 2 * quoted >= size)
            return 1;
        if (i > 0)
            text[length++] = ' ';
        if (quoted)
            text[length++] = '"';
        memcpy(text + length, words[i], n);
        length += n;
        if (quoted)
            text[length++] = '"';
    }
    text[length] = 0;
    return 0;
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

static const char *machine_name(int machine)
{
    return machine == MACHINE_ARM ? "arm" : machine == MACHINE_I386 ? "i386" : NULL;
}

/* Loads the a.out OMAGIC program in file `name` into memory of its own:
 * check the header and every size before using it, place text, data and
 * zeroed bss, relocate, make the code fetchable, announce it to a debugger.
 * Returns the image (the caller frees it) and sets *entry, or returns null
 * after a message. */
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
    /* An image of the other target would run as garbage. tosk-cc always
     * writes the machine type; another value is an image from elsewhere,
     * which runs as the host runs it. */
    if (h[2] != MACHINE_HERE && machine_name(h[2])) {
        printf("tinysh: %s: built for %s, and this tinysh runs %s programs: "
               "build it with tosk-cc --arch %s\n",
               name, machine_name(h[2]), machine_name(MACHINE_HERE), machine_name(MACHINE_HERE));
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
    __tosk_program_loaded(name, image, text + data + bss);  /* for a debugger */
    *entry = (Entry)(uintptr_t)(image + start);
    return image;

fail:
    free(image);
    fclose(f);
    return NULL;
}

/* Runs the program that words[0] names with the other words as its
 * arguments. The child's crt0 calls slot 0, which splits the command
 * buffer, so the buffer must hold the child's command text, not ours. */
static void run_program(char **words, int count)
{
    const char *name = words[0];
    char text[COMMAND_BUFFER_SIZE];
    if (strchr(name, ' ')) {
        printf("tinysh: %s: a program name cannot hold a blank: its argv[0] would end there\n", name);
        return;
    }
    if (join_words(text, sizeof text, words, count)) {
        printf("tinysh: command too long: at most %d characters\n", COMMAND_BUFFER_SIZE - 1);
        return;
    }
    Entry entry;
    unsigned char *image = load(name, &entry);
    if (!image)
        return;
    HostServices *services = __tosk_services;
    char *buffer = services->command_buffer;
    size_t length = strlen(text);
    memcpy(buffer, text, length + 1);
    if (length < DEPTH_MARK_AT) {
        memcpy(buffer + DEPTH_MARK_AT, depth_mark, sizeof depth_mark);
        buffer[COMMAND_BUFFER_SIZE - 1] = (char)(depth < 255 ? depth + 1 : 255);
    }
    /* The child's crt0 stores its own main through slot 5; put ours back
     * afterwards, since the child's code is about to be freed. */
    int (*outer_main)(int, char **) = *services->genmain;
    int status = entry(services);
    *services->genmain = outer_main;
    memset(buffer + DEPTH_MARK_AT, 0, sizeof depth_mark + 1);
    free(image);
    printf("[%s returned %d]\n", name, status);
}

/* The depth that the tinysh which runs this one left behind its text. */
static int depth_given(void)
{
    const char *buffer = __tosk_services->command_buffer;
    unsigned char given = (unsigned char)buffer[COMMAND_BUFFER_SIZE - 1];
    return memcmp(buffer + DEPTH_MARK_AT, depth_mark, sizeof depth_mark) == 0 && given > 1 ? given : 1;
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
           "PROGRAM ARGS   load and run an a.out program\n"
           "\"two words\"    one word that holds a blank; \"\" an empty one\n");
}

/* The built-ins and the number of arguments each takes, at least and at most. */
enum { DIR, CD, MD, RD, TYPE, ECHO, HELP, EXIT, BUILTINS };
static const struct builtin {
    const char *name;
    int least, most;
    const char *argument;  /* what the one argument names */
} builtins[BUILTINS] = {
    [DIR] = {"dir", 0, 0, NULL},
    [CD] = {"cd", 1, 1, "directory name"},
    [MD] = {"md", 1, 1, "directory name"},
    [RD] = {"rd", 1, 1, "directory name"},
    [TYPE] = {"type", 1, 1, "file name"},
    [ECHO] = {"echo", 0, MAX_WORDS, NULL},
    [HELP] = {"help", 0, 0, NULL},
    [EXIT] = {"exit", 0, 1, "status"},
};

/* Runs one line's words. Returns 1 when they were exit, with *status set. */
static int run_words(char **words, int count, int *status)
{
    int b = 0;
    while (b < BUILTINS && strcmp(words[0], builtins[b].name) != 0)
        b++;
    if (b == BUILTINS) {
        run_program(words, count);
        return 0;
    }
    const struct builtin *builtin = &builtins[b];
    if (count - 1 < builtin->least) {
        printf("%s: needs a %s\n", builtin->name, builtin->argument);
        return 0;
    }
    if (count - 1 > builtin->most) {
        if (builtin->most == 0)
            printf("%s: takes no arguments\n", builtin->name);
        else
            printf("%s: takes one %s\n", builtin->name, builtin->argument);
        return 0;
    }
    const char *arg = count > 1 ? words[1] : "";
    switch (b) {
    case DIR: list_directory(); break;
    case CD: directory_command("cd", arg, KelChangeDir); break;
    case MD: directory_command("md", arg, KelMakeDir); break;
    case RD: directory_command("rd", arg, KelRemoveDir); break;
    case TYPE: type_file(arg); break;
    case ECHO:
        for (int i = 1; i < count; i++)
            printf("%s%s", words[i], i + 1 < count ? " " : "");
        putchar('\n');
        break;
    case HELP: help(); break;
    case EXIT: {
        char *end;
        *status = (int)strtol(arg, &end, 10);
        if (count > 1 && (end == arg || *end)) {
            printf("exit: %s: not a number\n", arg);
            return 0;
        }
        return 1;
    }
    }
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
    /* argv and the depth lie in the command buffer, which the first program
     * run will overwrite: take what is needed from it now. */
    depth = depth_given();
    FILE *in = stdin;
    if (argc > 1 && !(in = fopen(argv[1], "r"))) {
        printf("tinysh: %s: cannot open the script\n", argv[1]);
        return 1;
    }
    if (in == stdin)
        printf("tinysh: type help for the commands, exit to leave\n");

    char line[LINE_SIZE];
    char *words[MAX_WORDS];
    int status = 0;
    for (;;) {
        if (depth == 1)
            fputs("tinysh> ", stdout);
        else
            printf("tinysh[%d]> ", depth);
        fflush(stdout);  /* line input does not flush before it reads */
        if (!read_line(line, sizeof line, in)) {
            fputc('\n', stdout);
            break;
        }
        if (in != stdin)
            printf("%s\n", line);  /* a script shows what it runs */
        if (line[strspn(line, " ")] == '#')
            continue;
        int count = split_words(line, words, MAX_WORDS);
        if (count < 0)
            printf("tinysh: too many words: a program takes at most %d arguments\n", MAX_WORDS - 1);
        else if (count > 0 && run_words(words, count, &status))
            break;
    }
    if (in != stdin)
        fclose(in);
    return status;
}
