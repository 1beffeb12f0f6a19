/* The old name of the memory functions' header, which some programs still
 * include: the functions of <string.h>. */
#ifndef _MEMORY_H
#define _MEMORY_H
#include <string.h>
#endif
