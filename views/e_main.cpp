#include "views/e_cmdline.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (CmdLineAsksUsage(argc, argv)) {
        Usage();
        return 1;
    }
    // The editor itself is not started yet; only the usage text is available.
    std::fputs("wib: the editor cannot start yet; see --help\n", stderr);
    return 1;
}
