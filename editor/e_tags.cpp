#include "editor/e_tags.h"

#include <vector>

namespace {

// The tags files in the order they were added.
std::vector<std::string> TagFiles;

} // namespace

int TagsAddAndLoad(const char *) {
    return 0;
}

int TagClear() {
    TagFiles.clear();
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

int TagsAddFile(const char *path) {
    TagFiles.emplace_back(path ? path : "");
    return 1;
}

int TagsGotoFirst(EView *, const char *) {
    return 0;
}

int TagsWriteDesktop(std::string &out) {
    for (const std::string &path : TagFiles) {
        // A name holding a line end would split into records of its own.
        if (path.empty() || path.find_first_of("\r\n") != std::string::npos) continue;
        out += "T|";
        out += path;
        out += '\n';
    }
    return 1;
}
