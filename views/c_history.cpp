#include "views/c_history.h"

// Positions are not kept until the history file is read and written.
int UpdateFilePos(const char *, int, int) {
    return 1;
}
