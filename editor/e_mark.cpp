#include "editor/e_mark.h"

EMarkTable GlobalMarks;

// No bookmark is ever attached yet.
int EMarkTable::storeForBuffer(EBuffer *) {
    return 1;
}
