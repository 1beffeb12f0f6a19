// Driver for the line-input tests (tests/e2e/test_lineinput.py):
//   lineinput_driver <control fd or -> <step>...
// It reports "ready" once start-up is done (a terminal on standard input is
// raw by then), then performs the steps in order. Every report is one line
// on descriptor 2, written directly, so that standard output carries the
// echo alone; bytes are reported in hex.
//   fgets:N      fgets(line, N, stdin)   "fgets <hex>" or "fgets null"
//   fgetc        fgetc(stdin)            "fgetc <hex>" or "fgetc eof"
//   ungetc:C     ungetc(C, stdin)        "ungetc"
//   prompt:TEXT  fputs(TEXT, stdout)     "prompt"
//   wait         reports "wait", then waits for one byte on the control descriptor
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "sys/syscall.h"

namespace {

int control = -1;

void report(const char *what, const char *bytes = nullptr, int n = 0)
{
    static const char digits[] = "0123456789abcdef";
    static char text[2 * 1024 + 32];
    size_t k = strlen(what);
    memcpy(text, what, k);
    if (bytes) {
        text[k++] = ' ';
        for (int i = 0; i < n; i++) {
            unsigned char c = bytes[i];
            text[k++] = digits[c >> 4];
            text[k++] = digits[c & 15];
        }
    }
    text[k++] = '\n';
    __write(2, text, k);
}

bool step(const char *a)
{
    static char line[1024];
    if (strncmp(a, "fgets:", 6) == 0) {
        int n = atoi(a + 6);
        if (n > static_cast<int>(sizeof line))
            return false;
        if (fgets(line, n, stdin))
            report("fgets", line, strlen(line));
        else
            report("fgets null");
    } else if (strcmp(a, "fgetc") == 0) {
        int c = fgetc(stdin);
        char b = static_cast<char>(c);
        if (c == EOF)
            report("fgetc eof");
        else
            report("fgetc", &b, 1);
    } else if (strncmp(a, "ungetc:", 7) == 0 && a[7]) {
        ungetc(static_cast<unsigned char>(a[7]), stdin);
        report("ungetc");
    } else if (strncmp(a, "prompt:", 7) == 0) {
        fputs(a + 7, stdout);
        report("prompt");
    } else if (strcmp(a, "wait") == 0) {
        char c;
        report("wait");
        __read(control, &c, 1);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && argv[1][0] != '-')
        control = atoi(argv[1]);
    report("ready");
    for (int i = 2; i < argc; i++) {
        if (!step(argv[i])) {
            report("bad step");
            return 2;
        }
    }
    return 0;
}
