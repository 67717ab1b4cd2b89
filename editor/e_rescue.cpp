#include "editor/e_rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"

namespace {

// Numbered names beyond this are not tried: something else is filling the directory.
constexpr int kMaxNumber = 1000;

} // namespace

int WriteRescueCopy(EBuffer &b, std::string &copy) {
    copy.clear();
    if (b.FileName.empty()) {
        errno = ENOENT;
        return 0;
    }
    std::string base = b.FileName + ".save", name = base;
    int fd = -1;
    for (int n = 1; n <= kMaxNumber; n++) {
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) break;
        name = base + "." + std::to_string(n);
    }
    if (fd < 0) return 0;
    EFileWriter out(SystemFileOps(), fd);
    bool ok = WriteLines(b, out);
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // Half a copy could pass for the whole text.
        unlink(name.c_str());
        errno = err;
        return 0;
    }
    copy = name;
    return 1;
}

std::vector<RescueCopy> WriteRescueCopies() {
    std::vector<RescueCopy> copies;
    EModel *m = ActiveModel;
    if (!m) return copies;
    do {
        auto *b = dynamic_cast<EBuffer *>(m);
        if (b && b->Modified) {
            RescueCopy c;
            c.File = b->FileName;
            if (!WriteRescueCopy(*b, c.Copy)) c.Error = errno;
            copies.push_back(std::move(c));
        }
        m = m->Next;
    } while (m != ActiveModel);
    return copies;
}
