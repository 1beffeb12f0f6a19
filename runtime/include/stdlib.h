/*
 * Declares the heap, process endings, number parsing, sorting and searching, integer division and
 * pseudo-random numbers. Blocks from the allocation functions go back through free.
 */
#ifndef _STDLIB_H
#define _STDLIB_H

#include "_cdefs.h"
#include <stddef.h>

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define MB_CUR_MAX 1
/* One rand() call gives at most 15 bits, so rand() % 100000 never exceeds 32767. */
#define RAND_MAX 32767

typedef struct { int quot, rem; } div_t;
typedef struct { long quot, rem; } ldiv_t;
typedef struct { long long quot, rem; } lldiv_t;

__BEGIN_DECLS

void *malloc(size_t size);
void *calloc(size_t count, size_t size);
void *realloc(void *ptr, size_t size);
void free(void *ptr);
void *aligned_alloc(size_t alignment, size_t size);

__NORETURN void exit(int status);
__NORETURN void abort(void);
char *getenv(const char *name);
int system(const char *command);

/* A guest's own: its handlers run when it calls exit or main returns. */
int atexit(void (*function)(void));
/* These handlers belong to quick_exit; exit runs those of atexit instead, and _Exit runs neither
   list. */
int at_quick_exit(void (*function)(void));
__NORETURN void quick_exit(int status);
__NORETURN void _Exit(int status);

int atoi(const char *s);
long atol(const char *s);
long long atoll(const char *s);
double atof(const char *s);
/* When no digits are found, *end is set to s, which tells a failed parse from a real 0; end may be
   null. */
long strtol(const char *s, char **end, int base);
unsigned long strtoul(const char *s, char **end, int base);
long long strtoll(const char *s, char **end, int base);
unsigned long long strtoull(const char *s, char **end, int base);
double strtod(const char *s, char **end);
float strtof(const char *s, char **end);
long double strtold(const char *s, char **end);

void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));
void *bsearch(const void *key, const void *base, size_t count, size_t size,
              int (*compare)(const void *, const void *));

int abs(int n);
long labs(long n);
long long llabs(long long n);
div_t div(int num, int den);
ldiv_t ldiv(long num, long den);
lldiv_t lldiv(long long num, long long den);

int rand(void);
void srand(unsigned seed);

__END_DECLS

#endif
