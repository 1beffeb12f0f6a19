/*
 * Passes its arguments straight to main and returns main's result unchanged.
 */
#include "pool.h"

extern "C" int __start(int argc, char **argv) { return main(argc, argv); }
