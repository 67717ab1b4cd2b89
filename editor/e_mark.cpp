#include "editor/e_mark.h"

EMarkTable GlobalMarks;

// No bookmark is ever attached yet.
int EMarkTable::storeForBuffer(EBuffer *) {
    return 1;
}

int EMarkTable::retrieveForBuffer(EBuffer *) {
    return 1;
}

int EMarkTable::remove(const char *) {
    return 0;
}

int EMarkTable::goTo(EView *, const char *) {
    return 0;
}

int EMarkTable::popNumbered(EView *) {
    return 0;
}
