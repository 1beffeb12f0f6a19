// The standard streams and the user-stream table. The records and their
// buffers are static and constant-initialised, so the streams work from the
// first instruction, before any start-up and without the memory manager.
#include "stream.h"

using namespace stream;

namespace {

unsigned char buffers[3][reserve + standardSize];

// Descriptor 0 reads, 1 and 2 write; all are text streams with line buffering.
constexpr FILE standard(int fd)
{
    return {fd, (fd == 0 ? canRead : canWrite) | text, _IOLBF, EOF, buffers[fd], standardSize, 0, 0, 0};
}

}  // namespace

extern "C" {

constinit FILE __stdStreams[3] = {standard(0), standard(1), standard(2)};
FILE *__stdin_ptr = &__stdStreams[0];
FILE *__stdout_ptr = &__stdStreams[1];
FILE *__stderr_ptr = &__stdStreams[2];
FILE *__userFiles[userSlots];

void __stdioInit(void)
{
    for (int fd = 0; fd < 3; fd++)
        __stdStreams[fd] = standard(fd);
    __stdin_ptr = &__stdStreams[0];
    __stdout_ptr = &__stdStreams[1];
    __stderr_ptr = &__stdStreams[2];
    for (FILE *&entry : __userFiles)
        entry = nullptr;
}

}

bool stream::isStandard(const FILE *f)
{
    return f == &__stdStreams[0] || f == &__stdStreams[1] || f == &__stdStreams[2];
}
