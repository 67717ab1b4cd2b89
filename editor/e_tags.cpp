#include "editor/e_tags.h"

int TagsAddAndLoad(const char *) {
    return 0;
}

int TagClear() {
    return 1;
}

int TagNext(EView *) {
    return 0;
}

int TagPrev(EView *) {
    return 0;
}

int TagPop(EView *) {
    return 0;
}

int TagsFind(EBuffer *, EView *, const char *) {
    return -1;
}

int TagsAddFile(const char *) {
    return 1;
}

int TagsGotoFirst(EView *, const char *) {
    return 0;
}
