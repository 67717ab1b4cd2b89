#include <csignal>
#include <cstdio>

#include "views/e_cmdline.h"

int main(int argc, char **argv) {
    // A child or a pipe that goes away is an error result, never the end of the editor.
    std::signal(SIGPIPE, SIG_IGN);
    argv[0] = GetProgramPath(argv[0]);
    if (!CmdLoadConfiguration(argc, argv)) return 1;
    // The application object that runs the editor is not part of the program yet.
    std::fputs("wib: the editor cannot start yet; see --help\n", stderr);
    return 1;
}
