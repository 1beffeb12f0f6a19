// tosk's main: options, the command source, and the load-and-run cycle.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "host/guest.h"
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

bool takeOption(int &argc, char **&argv, const char *option)
{
    if (argc <= 1 || strcmp(argv[1], option) != 0)
        return false;
    argc--;
    argv++;
    return true;
}

// The command-line program name and parameter, joined by one blank, when
// they fit the command buffer with its terminator.
bool setCommand(const char *program, const char *parameter)
{
    size_t length = strlen(program) + (parameter ? 1 + strlen(parameter) : 0);
    if (length >= services::commandBufferSize)
        return false;
    strcpy(services::commandBuffer, program);
    if (parameter) {
        strcat(services::commandBuffer, " ");
        strcat(services::commandBuffer, parameter);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    services::completeTable();

    bool quiet = false, shell = false, usage = false, commandSet = false;
    const char *program = nullptr;
    if (argc > 1) {
        quiet = takeOption(argc, argv, "-quiet");
        shell = takeOption(argc, argv, "-shell");
        quiet = takeOption(argc, argv, "-quiet") || quiet;
        if (argc == 1 || argv[1][0] == '-' || argc > 3) {
            usage = true;
        } else {
            program = argv[1];
            if (!setCommand(program, argc == 3 ? argv[2] : nullptr)) {
                printf(msgTooLong, services::commandBufferSize - 1);
                return 1;
            }
            commandSet = true;
        }
    }

    if (!quiet && !usage)
        printf(msgStarting);

    FILE *source = nullptr;
    if (!usage && !commandSet) {
        if ((source = fopen(autoCommands, "r"))) {
        } else if ((source = fopen(autoShell, "r"))) {
            shell = true;
        } else {
            source = stdin;
            printf(msgConsole);
        }
    }

    while (!usage) {
        if (source) {
            if (!fgets(lineBuffer, lineSize, source))
                break;
            if (char *newline = strchr(lineBuffer, '\n'))
                *newline = 0;
            if (lineBuffer[0] == 0) {
                if (source == stdin)
                    break;
                continue;
            }
            if (lineBuffer[0] == '#')
                continue;
            strcpy(services::commandBuffer, lineBuffer);
            if (char *blank = strchr(lineBuffer, ' '))
                *blank = 0;
            program = lineBuffer;
        }

        void *area = calloc(1, programAreaSize);
        if (!area) {
            printf(msgNoMemory);
            return 1;
        }
        GuestEntry entry;
        aout::Header header;
        if (exeloadDoload(&entry, program, &area, &header) != 0) {
            printf(msgLoadFailed);
            return 1;
        }
        printf(msgAbout);
        int result = runGuest(entry, program, area, header);
        if (!quiet)
            printf(msgReturned, result);
        free(area);

        if (!source)
            break;
        printf(msgAnother);
    }

    if (usage) {
        for (const char *line : usageText)
            printf("%s", line);
        return 1;
    }
    if (source != stdin && !shell) {
        printf(msgPause);
        fgets(lineBuffer, lineSize, stdin);
    }
    if (source && source != stdin)
        fclose(source);
    if (!quiet)
        printf(msgExiting);
    return 0;
}
