/* The services table, one entry per slot, in slot order:
 *
 *     TOSK_SLOT(index, name, kind, type)
 *
 * kind FUNC:   a function; type is its function type, exactly as the
 *              standard header (or services.h) declares it.
 * kind NUMBER, DATA, STREAM: a plain number, a data pointer or a stream
 *              pointer; type is the type of the slot's value.
 * kind NONE:   a null slot that must not be called; type void *.
 *
 * A function whose last arguments are those that its format names (after
 * "...", or in a va_list) carries a mark on its line, after its entry:
 *
 *     TOSK_FORMAT(name, reading)
 *
 * reading PRINTF_STDOUT: printf's formats, written to standard output.
 *         PRINTF_STREAM: printf's, written to the stream before the format.
 *         PRINTF_STRING: printf's, written into the string before the format.
 *         SCANF_STRING:  scanf's, read from the string before the format.
 *
 * Define TOSK_SLOT, expand TOSK_SLOTS, and undefine it again; to see the
 * marks as well, define a macro F(name, reading) too and expand
 * TOSK_SLOTS_WITH(F) instead. Only macros live here, so assembly sources
 * (the guest trampolines) can use the list as well as C and C++. */
#ifndef TOSK_SERVICES_SLOTS_H
#define TOSK_SERVICES_SLOTS_H

#define TOSK_SLOT_COUNT 86

#define TOSK_SLOTS TOSK_SLOTS_WITH(TOSK_FORMAT_UNSEEN)
#define TOSK_FORMAT_UNSEEN(name, reading)

#define TOSK_SLOTS_WITH(TOSK_FORMAT) \
    TOSK_SLOT(0, their_start, FUNC, int (void *)) \
    TOSK_SLOT(1, number, NUMBER, unsigned long) \
    TOSK_SLOT(2, null2, NONE, void *) \
    TOSK_SLOT(3, command_buffer, DATA, char *) \
    TOSK_SLOT(4, printf, FUNC, int (const char *, ...)) TOSK_FORMAT(printf, PRINTF_STDOUT) \
    TOSK_SLOT(5, genmain, DATA, int (**)(int, char **)) \
    TOSK_SLOT(6, malloc, FUNC, void *(size_t)) \
    TOSK_SLOT(7, stdin_ptr, STREAM, FILE *) \
    TOSK_SLOT(8, stdout_ptr, STREAM, FILE *) \
    TOSK_SLOT(9, fopen, FUNC, FILE *(const char *, const char *)) \
    TOSK_SLOT(10, fseek, FUNC, int (FILE *, long, int)) \
    TOSK_SLOT(11, fread, FUNC, size_t (void *, size_t, size_t, FILE *)) \
    TOSK_SLOT(12, fclose, FUNC, int (FILE *)) \
    TOSK_SLOT(13, fwrite, FUNC, size_t (const void *, size_t, size_t, FILE *)) \
    TOSK_SLOT(14, fgets, FUNC, char *(char *, int, FILE *)) \
    TOSK_SLOT(15, strchr, FUNC, char *(const char *, int)) \
    TOSK_SLOT(16, strcmp, FUNC, int (const char *, const char *)) \
    TOSK_SLOT(17, strncmp, FUNC, int (const char *, const char *, size_t)) \
    TOSK_SLOT(18, strcpy, FUNC, char *(char *, const char *)) \
    TOSK_SLOT(19, strlen, FUNC, size_t (const char *)) \
    TOSK_SLOT(20, fgetc, FUNC, int (FILE *)) \
    TOSK_SLOT(21, fputc, FUNC, int (int, FILE *)) \
    TOSK_SLOT(22, fflush, FUNC, int (FILE *)) \
    TOSK_SLOT(23, setvbuf, FUNC, int (FILE *, char *, int, size_t)) \
    TOSK_SLOT(24, KelGetDTA, FUNC, KelDTA *(void)) \
    TOSK_SLOT(25, KelFindFirst, FUNC, int (unsigned long, unsigned long)) \
    TOSK_SLOT(26, KelFindNext, FUNC, int (void)) \
    TOSK_SLOT(27, null27, NONE, void *) \
    TOSK_SLOT(28, null28, NONE, void *) \
    TOSK_SLOT(29, ctime, FUNC, char *(const time_t *)) \
    TOSK_SLOT(30, time, FUNC, time_t (time_t *)) \
    TOSK_SLOT(31, KelChangeDir, FUNC, int (const char *)) \
    TOSK_SLOT(32, KelMakeDir, FUNC, int (const char *)) \
    TOSK_SLOT(33, KelRemoveDir, FUNC, int (const char *)) \
    TOSK_SLOT(34, remove, FUNC, int (const char *)) \
    TOSK_SLOT(35, memcpy, FUNC, void *(void *, const void *, size_t)) \
    TOSK_SLOT(36, strncpy, FUNC, char *(char *, const char *, size_t)) \
    TOSK_SLOT(37, strcat, FUNC, char *(char *, const char *)) \
    TOSK_SLOT(38, stderr_ptr, STREAM, FILE *) \
    TOSK_SLOT(39, free, FUNC, void (void *)) \
    TOSK_SLOT(40, abort, FUNC, void (void)) \
    TOSK_SLOT(41, memset, FUNC, void *(void *, int, size_t)) \
    TOSK_SLOT(42, fputs, FUNC, int (const char *, FILE *)) \
    TOSK_SLOT(43, fprintf, FUNC, int (FILE *, const char *, ...)) TOSK_FORMAT(fprintf, PRINTF_STREAM) \
    TOSK_SLOT(44, getenv, FUNC, char *(const char *)) \
    TOSK_SLOT(45, memmove, FUNC, void *(void *, const void *, size_t)) \
    TOSK_SLOT(46, exit, FUNC, void (int)) \
    TOSK_SLOT(47, memcmp, FUNC, int (const void *, const void *, size_t)) \
    TOSK_SLOT(48, _errno, FUNC, int *(void)) \
    TOSK_SLOT(49, tmpnam, FUNC, char *(char *)) \
    TOSK_SLOT(50, vfprintf, FUNC, int (FILE *, const char *, va_list)) TOSK_FORMAT(vfprintf, PRINTF_STREAM) \
    TOSK_SLOT(51, ungetc, FUNC, int (int, FILE *)) \
    TOSK_SLOT(52, vsprintf, FUNC, int (char *, const char *, va_list)) TOSK_FORMAT(vsprintf, PRINTF_STRING) \
    TOSK_SLOT(53, sprintf, FUNC, int (char *, const char *, ...)) TOSK_FORMAT(sprintf, PRINTF_STRING) \
    TOSK_SLOT(54, signal, FUNC, __sighandler_t (int, __sighandler_t)) \
    TOSK_SLOT(55, raise, FUNC, int (int)) \
    TOSK_SLOT(56, calloc, FUNC, void *(size_t, size_t)) \
    TOSK_SLOT(57, realloc, FUNC, void *(void *, size_t)) \
    TOSK_SLOT(58, atoi, FUNC, int (const char *)) \
    TOSK_SLOT(59, strtol, FUNC, long (const char *, char **, int)) \
    TOSK_SLOT(60, strtoul, FUNC, unsigned long (const char *, char **, int)) \
    TOSK_SLOT(61, qsort, FUNC, void (void *, size_t, size_t, int (*)(const void *, const void *))) \
    TOSK_SLOT(62, bsearch, FUNC, void *(const void *, const void *, size_t, size_t, int (*)(const void *, const void *))) \
    TOSK_SLOT(63, localtime, FUNC, struct tm *(const time_t *)) \
    TOSK_SLOT(64, clock, FUNC, clock_t (void)) \
    TOSK_SLOT(65, strerror, FUNC, char *(int)) \
    TOSK_SLOT(66, strrchr, FUNC, char *(const char *, int)) \
    TOSK_SLOT(67, strstr, FUNC, char *(const char *, const char *)) \
    TOSK_SLOT(68, strpbrk, FUNC, char *(const char *, const char *)) \
    TOSK_SLOT(69, strspn, FUNC, size_t (const char *, const char *)) \
    TOSK_SLOT(70, strcspn, FUNC, size_t (const char *, const char *)) \
    TOSK_SLOT(71, memchr, FUNC, void *(const void *, int, size_t)) \
    TOSK_SLOT(72, ftell, FUNC, long (FILE *)) \
    TOSK_SLOT(73, abs, FUNC, int (int)) \
    TOSK_SLOT(74, setlocale, FUNC, char *(int, const char *)) \
    TOSK_SLOT(75, perror, FUNC, void (const char *)) \
    TOSK_SLOT(76, rewind, FUNC, void (FILE *)) \
    TOSK_SLOT(77, strncat, FUNC, char *(char *, const char *, size_t)) \
    TOSK_SLOT(78, sscanf, FUNC, int (const char *, const char *, ...)) TOSK_FORMAT(sscanf, SCANF_STRING) \
    TOSK_SLOT(79, isalnum, FUNC, int (int)) \
    TOSK_SLOT(80, isxdigit, FUNC, int (int)) \
    TOSK_SLOT(81, rename, FUNC, int (const char *, const char *)) \
    TOSK_SLOT(82, clearerr, FUNC, void (FILE *)) \
    TOSK_SLOT(83, _assert, FUNC, void (const char *, const char *, int)) \
    TOSK_SLOT(84, atof, FUNC, double (const char *)) \
    TOSK_SLOT(85, null85, NONE, void *)

#endif
