/* feof and ferror for guests. The table offers no way to ask a stream for
 * its indicators, so the library notes what its own calls see: a read that
 * ended (at the end of the file or on an error, which a guest cannot tell
 * apart: both set the end-of-file indicator) and a write that failed (the
 * error indicator). It clears them where C does: ungetc and fseek the first,
 * rewind and clearerr both, fclose (fclose.c) forgets the stream.
 *
 * Linked only with a guest that calls feof or ferror: then these versions of
 * the stream functions take the place of the plain slot calls. Each guest
 * keeps its own notes: what another program's calls saw on a stream they
 * share (the standard streams) is not among them. */
#include <stdarg.h>
#include <stdio.h>
#include <tosk.h>
#include "sdk/lib/notes.h"

enum { at_end = 1, failed = 2 };

/* The streams with an indicator set; few at a time, so a short list. */
static struct {
    FILE *stream;
    int set;
} notes[FOPEN_MAX + 3];
static int used;

static int find(FILE *f)
{
    for (int i = 0; i < used; i++)
        if (notes[i].stream == f)
            return i;
    return -1;
}

static void note(FILE *f, int indicator)
{
    int i = find(f);
    if (i < 0 && used < FOPEN_MAX + 3) {
        i = used++;
        notes[i].stream = f;
        notes[i].set = 0;
    }
    if (i >= 0)
        notes[i].set |= indicator;
}

static void clear(FILE *f, int indicators)
{
    int i = find(f);
    if (i >= 0 && !(notes[i].set &= ~indicators))
        notes[i] = notes[--used];
}

int feof(FILE *f)
{
    int i = find(f);
    return i >= 0 && notes[i].set & at_end;
}

int ferror(FILE *f)
{
    int i = find(f);
    return i >= 0 && notes[i].set & failed;
}

/* Reads. */
int fgetc(FILE *f)
{
    int c = __tosk_services->fgetc(f);
    if (c == EOF)
        note(f, at_end);
    return c;
}

char *fgets(char *s, int n, FILE *f)
{
    char *r = __tosk_services->fgets(s, n, f);
    if (!r)
        note(f, at_end);
    return r;
}

size_t fread(void *p, size_t size, size_t count, FILE *f)
{
    size_t r = __tosk_services->fread(p, size, count, f);
    if (r < count && size)
        note(f, at_end);
    return r;
}

int ungetc(int c, FILE *f)
{
    int r = __tosk_services->ungetc(c, f);
    if (r != EOF)
        clear(f, at_end);
    return r;
}

/* Writes. */
static int wrote(FILE *f, int r)
{
    if (r < 0)
        note(f, failed);
    return r;
}

int fputc(int c, FILE *f) { return wrote(f, __tosk_services->fputc(c, f)); }
int fputs(const char *s, FILE *f) { return wrote(f, __tosk_services->fputs(s, f)); }
int fflush(FILE *f) { return f ? wrote(f, __tosk_services->fflush(f)) : __tosk_services->fflush(f); }

size_t fwrite(const void *p, size_t size, size_t count, FILE *f)
{
    size_t r = __tosk_services->fwrite(p, size, count, f);
    if (r < count)
        note(f, failed);
    return r;
}

int vfprintf(FILE *f, const char *format, va_list ap) { return wrote(f, __tosk_services->vfprintf(f, format, ap)); }

int fprintf(FILE *f, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(f, format, ap);
    va_end(ap);
    return r;
}

int printf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(stdout, format, ap);
    va_end(ap);
    return r;
}

/* Positioning and closing. */
int fseek(FILE *f, long offset, int origin)
{
    int r = __tosk_services->fseek(f, offset, origin);
    if (r == 0)
        clear(f, at_end);
    return r;
}

void rewind(FILE *f)
{
    __tosk_services->rewind(f);
    clear(f, at_end | failed);
}

void clearerr(FILE *f)
{
    __tosk_services->clearerr(f);
    clear(f, at_end | failed);
}

/* fclose.c's fclose calls this before it closes a stream. */
KEEPS_STREAM_NOTES;
void __tosk_forget_indicators(FILE *f) { clear(f, at_end | failed); }
