#include "platform/exit_rescue.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/e_rescue.h"
#include "platform/pipe_slots.h"
#include "views/gui.h"

int EndForExitSignal(const char *program, int sig, void (*afterCopies)()) {
    std::vector<RescueCopy> copies = WriteRescueCopies();
    if (afterCopies) afterCopies();
    if (gui)
        for (int id = 0; id < kPipeSlots; id++)
            gui->ClosePipe(id);
    if (!copies.empty()) {
        std::fprintf(stderr, "%s: ended by signal %d (%s); unsaved changes:\n", program, sig, strsignal(sig));
        for (const RescueCopy &c : copies) {
            if (!c.Copy.empty())
                std::fprintf(stderr, "  %s written to %s\n", c.File.c_str(), c.Copy.c_str());
            else
                std::fprintf(stderr, "  %s LOST: no copy could be written (%s)\n", c.File.c_str(),
                             std::strerror(c.Error));
        }
    }
    std::fflush(stderr);
    return 128 + sig;
}
