// The stream record behind FILE and the helpers the stdio functions share.
//
// A stream is in one of three states, told by its buffer alone: idle (the
// descriptor's offset is the stream's position), reading (rpos < rend: bytes
// read from the descriptor and not yet delivered) or writing (wlen > 0: bytes
// accepted and not yet sent). Every buffer has `reserve` bytes in front of its
// `size` usable bytes; a carriage return whose partner may come with the next
// read of the descriptor waits there, just in front of the new bytes.
#ifndef _TOSK_STREAM_H
#define _TOSK_STREAM_H

#include <stddef.h>
#include <stdio.h>
#include "internal/userfiles.h"

namespace stream {

enum Flag : unsigned {
    canRead = 1,
    canWrite = 2,
    text = 4,       // reading turns CR LF into LF
    append = 8,     // every write goes to the end of the file
    atEof = 16,     // the end-of-file indicator
    failed = 32,    // the error indicator
    ownBuffer = 64, // buf came from malloc and goes back to free
};

constexpr size_t reserve = 8;
constexpr size_t standardSize = 6144;  // usable bytes of each standard stream's buffer
constexpr size_t defaultSize = BUFSIZ; // usable bytes of an fopen stream's buffer
static_assert(userSlots == FOPEN_MAX, "FOPEN_MAX is the number of streams fopen can open");
// setvbuf takes a caller's buffer only above reserve + 1 bytes: setbuf's
// BUFSIZ bytes must be one it takes.
static_assert(BUFSIZ > reserve + 1);

// Reads up to n bytes (delivered bytes, after CR LF translation) into dst,
// pushed-back character first; with `line` it stops after a newline. Returns
// the count; a short count means end of file or an error (see the flags).
size_t read(FILE *f, unsigned char *dst, size_t n, bool line);

// Writes n bytes with the stream's buffering; returns how many were accepted.
size_t write(FILE *f, const unsigned char *src, size_t n);

// Sends pending output; false (and the error indicator set) when the
// descriptor refuses some of it. The pending bytes are gone either way.
bool flush(FILE *f);

// Gives back input read ahead but not delivered, pushed-back character
// included, by moving the descriptor's offset back; false when it cannot move.
bool sync(FILE *f);

// True for the three static records of the standard streams.
bool isStandard(const FILE *f);

// Makes the standard streams let go of memory about to be given back: one
// whose buffer lies there gets its own again, pending output sent and
// unread input moved across.
void leaveStandard(const void *start, size_t length);

// The highest buffer that a standard stream has from its caller (setvbuf
// with a buffer), or null: free and realloc call leaveStandard for a block
// only at or below it, so that a guest may free the memory it lent.
extern const void *lentTop;

// Sets lentTop again after a standard stream's buffer changed.
void noteLent();

// Makes the streams let go of a finished program's area: leaveStandard, and
// a user stream whose buffer lies there has its pending output sent.
void leaveArea(const void *start, size_t length);

// Console line input, what fgets does on standard input: one line read
// character by character, echoed to standard output, with erasing.
char *lineInput(char *s, int n);

// Whether fgets on standard input is line input: always for tosk; tosk-run,
// which runs a guest as an ordinary program, keeps it for a terminal only,
// so that a guest reading a pipe or a file does not echo what it reads.
extern bool lineInputOnStdin;

// Where line input echoes: standard output for tosk; for tosk-run the
// terminal that standard output or else standard error is, and nowhere
// when neither is one, so that typed text never lands in a file or a pipe.
extern FILE *lineEcho;

// The standard streams of a guest run as a program of this machine (tosk-run),
// where they are no terminal: standard input and output binary, and standard
// output fully buffered, as ISO C has it for a stream that is not
// interactive. Line input on standard input only from a terminal. Standard
// error stays as it is.
void asUnixProgram();

}  // namespace stream

// A record initialised with only some fields named is idle and has no
// buffer: the others start as below.
struct __tosk_stream {
    int fd = -1;
    unsigned flags = 0;           // stream::Flag bits
    int mode = _IOFBF;            // _IOFBF, _IOLBF or _IONBF
    int pushback = EOF;           // the character ungetc put back, or EOF when the slot is empty
    unsigned char *buf = nullptr; // stream::reserve bytes, then size usable bytes
    size_t size = 0;
    size_t rpos = 0, rend = 0;    // reading: buf[rpos..rend) not yet delivered
    size_t wlen = 0;              // writing: wlen bytes at buf + reserve not yet sent
};

namespace stream {
// Bytes the stream holds that the descriptor's offset has already passed.
inline long unread(const FILE *f) { return static_cast<long>(f->rend - f->rpos) + (f->pushback != EOF); }
}

extern "C" {
// The three standard streams, in the order stdin, stdout, stderr.
extern FILE __stdStreams[3];

// The streams fopen created and fclose has not closed yet; null entries are free.
extern FILE *__userFiles[stream::userSlots];

// Gives the standard streams their start-up settings (descriptors 0, 1 and 2,
// text, line-buffered, empty static buffers, no pushed-back character) and
// empties the user-stream table without closing anything.
void __stdioInit(void);
}

#endif
