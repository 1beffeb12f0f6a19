/*
 * Keeps the host's table and its three standard streams in globals, which stay null until
 * tosk_attach runs.
 */
#include <stdio.h>
#include <tosk.h>

HostServices *__tosk_services;
FILE *__stdin_ptr;
FILE *__stdout_ptr;
FILE *__stderr_ptr;

void tosk_attach(HostServices *services)
{
    __tosk_services = services;
    /* The streams are copied once, so a later change to the table's stream slots is not seen here. */
    __stdin_ptr = services->stdin_ptr;
    __stdout_ptr = services->stdout_ptr;
    __stderr_ptr = services->stderr_ptr;
}
