#include "platform/exit_rescue.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/e_rescue.h"
#include "platform/pipe_slots.h"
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

// Where copies go that cannot be written beside their files.
std::string RescueFolder() {
    return StateDirectory(gui && gui->fArgv ? gui->fArgv[0] : nullptr) + "rescue/";
}

} // namespace

int EndForExitSignal(const char *program, int sig, void (*afterCopies)()) {
    LiftFileSizeLimit();
    std::vector<RescueCopy> copies = WriteRescueCopies(RescueFolder());
    if (afterCopies) afterCopies();
    if (gui)
        for (int id = 0; id < kPipeSlots; id++)
            gui->ClosePipe(id);
    if (!copies.empty()) {
        std::fprintf(stderr, "%s: ended by signal %d (%s); unsaved changes:\n", program, sig, strsignal(sig));
        for (const RescueCopy &c : copies) {
            const char *file = c.File.empty() ? "(unnamed)" : c.File.c_str();
            if (!c.Copy.empty())
                std::fprintf(stderr, "  %s written to %s\n", file, c.Copy.c_str());
            else
                std::fprintf(stderr, "  %s LOST: no copy could be written (%s)\n", file,
                             std::strerror(c.Error));
        }
    }
    std::fflush(stderr);
    return 128 + sig;
}
