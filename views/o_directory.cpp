#include "views/o_directory.h"

#include <cstdio>

#include "config/c_bind.h"

EDirectory::EDirectory(int createFlags, EModel **root, const char *dir)
    : EList(createFlags, root, dir), Path(dir ? dir : "") {
    if (Path.empty() || Path.back() != '/') Path += '/';
}

int EDirectory::ContextId() {
    return 2;
}

EEventMap *EDirectory::KeyMap() {
    return LookupEventMap("DIRECTORY");
}

void EDirectory::NameText(char *buf, int max) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", Path.c_str());
}

void EDirectory::PathText(char *buf, int max) {
    NameText(buf, max);
}

void EDirectory::TitleText(char *title, int max, char *shortTitle, int smax) {
    NameText(title, max);
    NameText(shortTitle, smax);
}
