#include "views/e_cmdline.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/e_model.h"

void Usage() {
    std::fputs("Usage: wib [-?] [-h] [--help] [-CDHTmlrt] files...\n"
               "\n"
               "Options:\n"
               "  --                End of options, only files remain.\n"
               "  -+                Next option is file.\n"
               "  -? -h --help      Display usage.\n"
               "  -!                Ignore config file, use builtin defaults (also -c).\n"
               "  -C[<.cnf>]        Use specified configuration file (no arg=builtin).\n"
               "  -D[<.dsk>]        Load/Save desktop from <.dsk> file (no arg=disable desktop).\n"
               "  -H[<.his>]        Load/Save history from <.his> file (no arg=disable history).\n"
               "  -m[<mode>]        Override mode for remaining files (no arg=no override).\n"
               "  -l<line>[,<col>]  Go to line (and column) in next file.\n"
               "  -r                Open next file as read-only.\n"
               "  -T[<tagfile>]     Load tags file at startup.\n"
               "  -t<tag>           Locate specified tag.\n",
               stdout);
}

int CmdLineAsksUsage(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strncmp(a, "-?", 2) == 0 || std::strncmp(a, "-h", 2) == 0)
            return 1;
        if (std::strncmp(a, "--", 2) == 0 || std::strcmp(a, "-+") == 0) return 0;
    }
    return 0;
}

int ModelDirectory(EModel *m, char *buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    if (m) m->PathText(buf, size);
    if (buf[0]) return 1;
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    if (ec) return 0;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::snprintf(buf, std::size_t(size), "%s", dir.c_str());
    return 1;
}

char ConfigFile[kConfigFileSize];

// The help program is not started yet, so asking for help fails.
int ShowHelp(EView *, MacroCursor &, const char *) {
    return 0;
}
