/* fclose for a guest whose library keeps notes on streams (notes.h): what
 * is noted of the stream is forgotten, then the slot closes it. */
#include <stdio.h>
#include <tosk.h>
#include "sdk/lib/notes.h"

/* Null when the part is not linked. */
#pragma weak __tosk_forget_indicators
#pragma weak __tosk_forget_descriptor

const char __tosk_fclose_forgets;

int fclose(FILE *f)
{
    if (__tosk_forget_indicators)
        __tosk_forget_indicators(f);
    if (__tosk_forget_descriptor)
        __tosk_forget_descriptor(f);
    return __tosk_services->fclose(f);
}
