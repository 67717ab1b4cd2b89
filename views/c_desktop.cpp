// The least of the desktop file: nothing is written or read yet, so every call fails.
#include "views/c_desktop.h"

int SaveDesktop(const char *) {
    return 0;
}

int LoadDesktop(const char *) {
    return 0;
}
