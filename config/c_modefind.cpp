#include "config/c_modefind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/c_globals.h"
#include "config/c_mode.h"

namespace {

constexpr int kFirstLineBytes = 80;

bool Matches(const RegexNode *pattern, const char *text, int length) {
    RegexMatch match;
    return pattern && RegexExec(pattern, text, length, text, &match, RegexOption_MatchCase) == 1;
}

// Up to 80 bytes from the start of a regular file; -1 when the file is missing, unreadable, empty
// or not a regular file. A FIFO or a device is never read, so choosing a mode cannot block on it.
int ReadFileStart(const char *fileName, char (&bytes)[kFirstLineBytes]) {
    struct stat st;
    if (!fileName[0] || stat(fileName, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // Non-blocking, and checked again once open, in case the name was replaced meanwhile.
    int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    int got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < kFirstLineBytes) {
            ssize_t n = read(fd, bytes + got, size_t(kFirstLineBytes - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += int(n);
        }
    }
    close(fd);
    return got > 0 ? got : -1;
}

EMode *OldestMode() {
    EMode *m = Modes;
    while (m && m->next)
        m = m->next;
    return m;
}

} // namespace

EMode *FindModeForFile(const char *fileName) {
    if (!fileName) fileName = "";
    const int nameLength = int(std::strlen(fileName));
    for (EMode *m = Modes; m; m = m->next)
        if (Matches(m->MatchNameRx.get(), fileName, nameLength)) return m;

    char bytes[kFirstLineBytes];
    int got = ReadFileStart(fileName, bytes);
    if (got > 0) {
        const void *lf = std::memchr(bytes, '\n', size_t(got));
        const int lineLength = lf ? int(static_cast<const char *>(lf) - bytes) : got;
        for (EMode *m = Modes; m; m = m->next)
            if (Matches(m->MatchLineRx.get(), bytes, lineLength)) return m;
    }

    if (!DefaultModeName.empty())
        if (EMode *m = LookupMode(DefaultModeName.c_str())) return m;
    return OldestMode();
}
