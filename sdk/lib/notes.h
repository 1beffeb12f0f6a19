/* Two parts of the guest library keep notes on streams: the feof and ferror
 * indicators, and the descriptor table of the POSIX functions. The fclose of
 * fclose.c has each part that is linked forget the stream before the slot
 * closes it; a part that keeps notes links that fclose in with
 * KEEPS_STREAM_NOTES. */
#ifndef _TOSK_NOTES_H
#define _TOSK_NOTES_H

#include <stdio.h>

void __tosk_forget_indicators(FILE *stream);
void __tosk_forget_descriptor(FILE *stream);

extern const char __tosk_fclose_forgets;
#define KEEPS_STREAM_NOTES \
    static const char *const __tosk_links_fclose __attribute__((used)) = &__tosk_fclose_forgets

#endif
