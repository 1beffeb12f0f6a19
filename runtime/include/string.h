#ifndef _STRING_H
#define _STRING_H

#include "_cdefs.h"
#include <stddef.h>

__BEGIN_DECLS

void *memcpy(void *dst, const void *src, size_t n);
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memchr(const void *s, int c, size_t n);

size_t strlen(const char *s);
char *strcpy(char *dst, const char *src);
/* Writes no terminating null when src has n or more characters. */
char *strncpy(char *dst, const char *src, size_t n);
char *strcat(char *dst, const char *src);
char *strncat(char *dst, const char *src, size_t n);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
char *strstr(const char *haystack, const char *needle);
char *strpbrk(const char *s, const char *accept);
size_t strspn(const char *s, const char *accept);
size_t strcspn(const char *s, const char *reject);
/* Overwrites separators in s and keeps its place between calls, so s must be writable. */
char *strtok(char *s, const char *separators);
int strcoll(const char *a, const char *b);
size_t strxfrm(char *dst, const char *src, size_t n);
size_t strnlen(const char *s, size_t n);
char *strdup(const char *s);
char *strndup(const char *s, size_t n);
void *memccpy(void *dst, const void *src, int c, size_t n);
char *strerror(int n);

__END_DECLS

/* A guest's <string.h> brings in <strings.h> (strcasecmp and the old BSD
 * names) where glibc's does, in the default dialect and the GNU one, since
 * programs written there call them with <string.h> alone. */
#ifdef __TOSK_MISC
#include <strings.h>
#endif

#endif
