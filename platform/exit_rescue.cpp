#include "platform/exit_rescue.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/e_rescue.h"
#include "platform/pipe_slots.h"
#include "platform/utf8.h"
#include "views/e_cmdline.h"
#include "views/gui.h"

namespace {

// A size limit of the user's own (ulimit -f) is lifted as far as it may be: a copy cut at the
// limit would not be a copy, and the text would be lost.
void LiftFileSizeLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Where copies go that cannot be written beside their files, in the order they are tried; never
// the program's own folder.
std::vector<std::string> RescueFolders() {
    std::vector<std::string> folders = StateFolders();
    for (std::string &folder : folders)
        folder += "rescue";
    return folders;
}

} // namespace

int EndForExitSignal(const char *program, int sig, void (*afterCopies)()) {
    LiftFileSizeLimit();
    RescueReport report = WriteRescueCopies(RescueFolders());
    if (afterCopies) afterCopies();
    if (gui)
        for (int id = 0; id < kPipeSlots; id++)
            gui->ClosePipe(id);
    if (!report.Copies.empty()) {
        std::fprintf(stderr, "%s: ended by signal %d (%s); unsaved changes:\n", program, sig, strsignal(sig));
        for (const std::string &refused : report.Refused)
            std::fprintf(stderr, "  rescue folder not used: %s\n", EscapedForTerminal(refused).c_str());
        for (const RescueCopy &c : report.Copies) {
            std::string file = c.File.empty() ? "(unnamed)" : EscapedForTerminal(c.File);
            if (!c.Copy.empty())
                std::fprintf(stderr, "  %s written to %s\n", file.c_str(),
                             EscapedForTerminal(c.Copy).c_str());
            else
                std::fprintf(stderr, "  %s LOST: no copy could be written (%s)\n", file.c_str(),
                             EscapedForTerminal(c.Reason).c_str());
        }
    }
    std::fflush(stderr);
    return 128 + sig;
}
