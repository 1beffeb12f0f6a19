// tosk's main: options, the command source, and the load-and-run cycle.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "host/guest.h"
#include "host/loadfailure.h"
#include "loader/area.h"
#include "services/host.h"

namespace {

constexpr int lineSize = 600;
char lineBuffer[lineSize];

const char autoCommands[] = "toskauto.cmd";
const char autoShell[] = "toskauto.shl";

const char msgStarting[] = "\ntosk starting\n";
const char msgConsole[] = "enter commands, press enter to exit\n";
const char msgNoMemory[] = "insufficient memory\n";
const char msgLoadFailed[] = "failed to load executable\n";
const char msgAbout[] = "about to execute program\n";
const char msgReturned[] = "return from called program is %d\n";
const char msgAnother[] = "enter another command, enter to exit\n";
const char msgPause[] = "press enter to exit\n";
const char msgExiting[] = "tosk exiting\n";
const char msgTooLong[] = "program name and parameter too long: at most %u characters\n";

const char *const usageText[] = {
    "usage: tosk [options] <prog> [single parm]\n",
    "allows execution of non-standard executables\n",
    "if no parameters are given and toskauto.cmd is given,\n",
    "commands are read, executed and there will be a pause\n",
    "otherwise, toskauto.shl is looked for, and there will be\n",
    "no pause, because it is assumed to be a shell\n",
    "valid options are -quiet and -shell\n",
    "e.g. tosk -shell kral.exe mx2210.vhd\n",
    "e.g. tosk tolva.exe\n",
};

// The command line: the options, then a program and at most one parameter.
struct Options {
    bool quiet = false;
    bool shell = false;
    bool usage = false;
    const char *program = nullptr;    // named on the command line
    const char *parameter = nullptr;
};

bool takeOption(int &argc, char **&argv, const char *option)
{
    if (argc <= 1 || strcmp(argv[1], option) != 0)
        return false;
    argc--;
    argv++;
    return true;
}

Options parseOptions(int argc, char **argv)
{
    Options o;
    if (argc <= 1)
        return o;
    o.quiet = takeOption(argc, argv, "-quiet");
    o.shell = takeOption(argc, argv, "-shell");
    o.quiet = takeOption(argc, argv, "-quiet") || o.quiet;
    if (argc == 1 || argv[1][0] == '-' || argc > 3) {
        o.usage = true;
    } else {
        o.program = argv[1];
        o.parameter = argc == 3 ? argv[2] : nullptr;
    }
    return o;
}

// The command-line program name and parameter, joined by one blank, when
// they fit the command buffer with its terminator; the name is then the
// copy in programName. A nested main's arguments lie in the command buffer
// itself: they are joined in a buffer of their own first.
char programName[services::commandBufferSize];

bool setCommand(const char *&program, const char *parameter)
{
    size_t length = strlen(program) + (parameter ? 1 + strlen(parameter) : 0);
    if (length >= services::commandBufferSize)
        return false;
    char joined[services::commandBufferSize];
    strcpy(joined, program);
    if (parameter) {
        strcat(joined, " ");
        strcat(joined, parameter);
    }
    strcpy(programName, program);
    memcpy(services::commandBuffer, joined, length + 1);
    program = programName;
    return true;
}

// With no program named, commands come from the automatic command file, or
// from the shell file (which implies -shell), or else from the console.
FILE *openCommandSource(bool &shell)
{
    if (FILE *f = fopen(autoCommands, "r"))
        return f;
    if (FILE *f = fopen(autoShell, "r")) {
        shell = true;
        return f;
    }
    printf(msgConsole);
    return stdin;
}

// A line read whole fits the command buffer, so copying it there is safe.
static_assert(lineSize <= services::commandBufferSize);

// The next command from the source into the command buffer, with its
// program name left in lineBuffer; null at the end of the commands.
const char *nextCommand(FILE *source)
{
    while (fgets(lineBuffer, lineSize, source)) {
        if (char *newline = strchr(lineBuffer, '\n'))
            *newline = 0;
        if (lineBuffer[0] == 0) {
            if (source == stdin)
                return nullptr;
            continue;
        }
        if (lineBuffer[0] == '#')
            continue;
        strcpy(services::commandBuffer, lineBuffer);
        if (char *blank = strchr(lineBuffer, ' '))
            *blank = 0;
        return lineBuffer;
    }
    return nullptr;
}

// One command's cycle: a fresh area, the load, the run, the result. False
// when the host must end with status 1.
bool runCommand(const char *program, bool quiet)
{
    void *area = calloc(1, programAreaSize);
    if (!area) {
        printf(msgNoMemory);
        return false;
    }
    GuestEntry entry;
    aout::Header header;
    exeload::Outcome loaded = exeload::loadFile(&entry, program, &area, &header);
    if (loaded.failure != exeload::Failure::none) {
        printLoadFailure(loaded, program);
        printf(msgLoadFailed);
        return false;
    }
    printf(msgAbout);
    int result = runGuest(entry, program, area, header);
    if (!quiet)
        printf(msgReturned, result);
    free(area);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    services::completeTable();

    Options o = parseOptions(argc, argv);
    if (o.usage) {
        for (const char *line : usageText)
            printf("%s", line);
        return 1;
    }
    if (o.program && !setCommand(o.program, o.parameter)) {
        printf(msgTooLong, services::commandBufferSize - 1);
        return 1;
    }
    if (!o.quiet)
        printf(msgStarting);

    bool shell = o.shell;
    FILE *source = o.program ? nullptr : openCommandSource(shell);
    if (!source) {
        if (!runCommand(o.program, o.quiet))
            return 1;
    } else {
        while (const char *program = nextCommand(source)) {
            if (!runCommand(program, o.quiet))
                return 1;
            printf(msgAnother);
        }
    }

    if (source != stdin && !shell) {
        printf(msgPause);
        fgets(lineBuffer, lineSize, stdin);
    }
    if (source && source != stdin)
        fclose(source);
    if (!o.quiet)
        printf(msgExiting);
    return 0;
}
