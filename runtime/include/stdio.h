#ifndef _STDIO_H
#define _STDIO_H

#include "_cdefs.h"
#include <stddef.h>
#include <stdarg.h>

/* Left incomplete here, so a program can hold a FILE pointer but can't touch the fields or copy a
   stream by value. */
typedef struct __tosk_stream FILE;

#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define _IOFBF 1
#define _IOLBF 2
#define _IONBF 3
#define BUFSIZ 6144
#define FOPEN_MAX 253
#define FILENAME_MAX 4096
/* Includes the terminating null, so a name from tmpnam has at most 12 characters and the caller's
   array needs 13. */
#define L_tmpnam 13
#define TMP_MAX 10000

__BEGIN_DECLS

extern FILE *__stdin_ptr;
extern FILE *__stdout_ptr;
extern FILE *__stderr_ptr;
#define stdin __stdin_ptr
#define stdout __stdout_ptr
#define stderr __stderr_ptr

FILE *fopen(const char *name, const char *mode);
int fclose(FILE *stream);
int fflush(FILE *stream);
int setvbuf(FILE *stream, char *buf, int mode, size_t size);
void setbuf(FILE *stream, char *buf);

size_t fread(void *ptr, size_t size, size_t count, FILE *stream);
size_t fwrite(const void *ptr, size_t size, size_t count, FILE *stream);
int fgetc(FILE *stream);
int fputc(int c, FILE *stream);
char *fgets(char *s, int n, FILE *stream);
int fputs(const char *s, FILE *stream);
int ungetc(int c, FILE *stream);
int getc(FILE *stream);
int getchar(void);
int putc(int c, FILE *stream);
int putchar(int c);
int puts(const char *s);

FILE *freopen(const char *name, const char *mode, FILE *stream);
FILE *tmpfile(void);

/* The same type as ftell's result: where long has 32 bits, a position past 2147483647 can't be
   expressed. */
typedef long fpos_t;
int fseek(FILE *stream, long offset, int origin);
long ftell(FILE *stream);
int fgetpos(FILE *stream, fpos_t *pos);
int fsetpos(FILE *stream, const fpos_t *pos);
void rewind(FILE *stream);
void clearerr(FILE *stream);
int feof(FILE *stream);
int ferror(FILE *stream);

int remove(const char *name);
int rename(const char *oldname, const char *newname);
char *tmpnam(char *s);
void perror(const char *s);

/* A guest's own: a stream's descriptor and a descriptor's stream (<unistd.h>). */
int fileno(FILE *stream);
FILE *fdopen(int fd, const char *mode);

/* The attribute gives the positions of the format and of the first variable argument; a parameter
   added in front must shift both. */
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int fprintf(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
int sprintf(char *s, const char *format, ...) __attribute__((format(printf, 2, 3)));
int snprintf(char *s, size_t n, const char *format, ...) __attribute__((format(printf, 3, 4)));
int vprintf(const char *format, va_list ap);
int vfprintf(FILE *stream, const char *format, va_list ap);
int vsprintf(char *s, const char *format, va_list ap);
int vsnprintf(char *s, size_t n, const char *format, va_list ap);

int scanf(const char *format, ...) __attribute__((format(scanf, 1, 2)));
int fscanf(FILE *stream, const char *format, ...) __attribute__((format(scanf, 2, 3)));
int sscanf(const char *s, const char *format, ...) __attribute__((format(scanf, 2, 3)));
int vscanf(const char *format, va_list ap);
int vfscanf(FILE *stream, const char *format, va_list ap);
int vsscanf(const char *s, const char *format, va_list ap);

__END_DECLS

#endif
