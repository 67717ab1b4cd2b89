#include "config/c_modefind.h"

#include "config/c_mode.h"

// Until match expressions are compiled every file gets the first mode the configuration defined.
EMode *FindModeForFile(const char *) {
    EMode *oldest = Modes;
    while (oldest && oldest->next)
        oldest = oldest->next;
    return oldest;
}
