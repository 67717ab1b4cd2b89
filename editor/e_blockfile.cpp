// Writing a block's text to a file, and reading a file's text in as a block. A failed write never
// costs the file what it held before: a replaced file is rewritten in place, through its links,
// and its copy set aside first is put back; an appended one is cut back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"
#include "views/s_files.h"

namespace {

// Where the text goes: always the file itself, so a symbolic link stays a link and every hard link
// sees the new text.
struct Target {
    int Fd = -1;
    std::string Aside;     // the old contents of a regular file that is replaced
    struct stat Before {}; // its status before
    bool Created = false;  // the file did not exist
    off_t OldSize = -1;    // an appended regular file's size before
};

bool OpenTarget(const char *name, int append, Target &t) {
    struct stat st;
    bool exists = stat(name, &st) == 0;
    if (!exists) {
        t.Fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        t.Created = t.Fd >= 0;
    } else if (!S_ISREG(st.st_mode)) {
        // A FIFO without a reader or a device is written as it is, never replaced; nothing waits.
        t.Fd = open(name, O_WRONLY | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0));
        if (t.Fd >= 0) fcntl(t.Fd, F_SETFL, fcntl(t.Fd, F_GETFL) & ~O_NONBLOCK);
    } else if (append) {
        t.Fd = open(name, O_WRONLY | O_APPEND | O_CLOEXEC);
        t.OldSize = st.st_size;
    } else if (CopyAside(name, t.Aside) == 0) {
        t.Before = st;
        t.Fd = open(name, O_WRONLY | O_CLOEXEC);
        if (t.Fd >= 0 && ftruncate(t.Fd, 0) != 0) {
            close(t.Fd);
            t.Fd = -1;
        }
        if (t.Fd < 0) {
            unlink(t.Aside.c_str());
            t.Aside.clear();
        }
    }
    return t.Fd >= 0;
}

// Puts the file back as it was before the write began.
void UndoTarget(const char *name, const Target &t) {
    if (!t.Aside.empty()) {
        // Should the copy back fail, the old text is still in the copy set aside.
        if (RestoreBackup(t.Aside.c_str(), name, &t.Before) == 0) unlink(t.Aside.c_str());
    } else if (t.Created)
        unlink(name);
    else if (t.OldSize >= 0) {
        // Should even the cut fail, the text that was there before is still untouched.
        int rc = truncate(name, t.OldSize);
        (void)rc;
    }
}

} // namespace

void EBuffer::BlockPieceOf(int row, int &from, int &to) const {
    const ETextLine *line = RealLine(row);
    auto offset = [&](int col) { return std::min(ColumnToOffset(line, col), line->Count); };
    switch (BlockMode) {
    case 0: from = 0, to = line->Count; return;
    case 2: from = offset(BB.Col), to = std::max(from, offset(BE.Col)); return;
    default: from = row == BB.Row ? offset(BB.Col) : 0; to = row == BE.Row ? offset(BE.Col) : line->Count;
    }
}

std::size_t EBuffer::TextLineEnd(char eol[2]) const {
    std::size_t n = 0;
    if (Flag(bf::WriteCR) == 1) eol[n++] = '\r';
    if (Flag(bf::WriteLF) == 1) eol[n++] = '\n';
    return n;
}

int EBuffer::BlockWriteTo(const char *fileName, int append) {
    return BlockWriteTo(fileName, append, SystemFileOps());
}

int EBuffer::BlockWriteTo(const char *fileName, int append, EFileOps &ops) {
    AutoExtend = 0;
    if (RCount == 0 || !CheckBlock()) return 0;
    // Replacing the text of a file held only in part loses the rest of it; appending loses nothing.
    if (!append && HeldInPart(fileName)) {
        FileErrorBox(
            *this,
            "%s was not loaded whole: writing a block over it would cut it short; append to it or use "
            "another name.",
            fileName);
        return 0;
    }
    Msg(1, "Writing %s...", fileName);
    Target target;
    if (!OpenTarget(fileName, append, target)) {
        FileErrorBox(*this, "Failed to write block to %s", fileName);
        return 0;
    }
    const int mode = BlockMode;
    char eol[2];
    const std::size_t eolLen = TextLineEnd(eol);
    EFileWriter out(ops, target.Fd);
    int lines = 0;
    long long reported = 0;
    bool ok = true;
    int last = mode == 1 ? BE.Row : BE.Row - 1;
    for (int row = BB.Row; ok && row <= last; row++) {
        int from = 0, to = 0;
        BlockPieceOf(row, from, to);
        ok = out.Put(RealLine(row)->Chars.get() + from, std::size_t(to - from)) && out.Put(eol, eolLen);
        if (Flag(bf::WriteLF) == 1) lines++;
        if (out.Written - reported > 65536) {
            Msg(1, "Writing %s, %d lines, %d bytes.", fileName, lines,
                int(std::min<long long>(out.Written, INT_MAX)));
            reported = out.Written;
        }
    }
    ok = out.Flush() && ok;
    if (ops.Close(target.Fd) != 0) ok = false;
    if (!ok) {
        UndoTarget(fileName, target);
        FileErrorBox(*this, "Failed to write block to %s", fileName);
        return 0;
    }
    if (!target.Aside.empty()) unlink(target.Aside.c_str());
    Msg(1, "Wrote %s, %d lines, %d bytes.", fileName, lines, int(std::min<long long>(out.Written, INT_MAX)));
    return 1;
}

int EBuffer::BlockReadFrom(const char *fileName, int blockMode) {
    if (!FileExists(fileName)) {
        FileErrorBox(*this, "File not found: %s", fileName);
        return 0;
    }
    // The file is read into a buffer of its own ring, which stands in for the scrap while it is
    // pasted; the scrap's own text is never touched.
    EModel *ring = nullptr;
    auto file = std::make_unique<EBuffer>(0, &ring, fileName);
    file->SetFileName(fileName, nullptr);
    int result = 0;
    if (file->Load()) {
        EBuffer *scrap = SS;
        int clipboard = SysClipboard;
        SS = file.get();
        SysClipboard = 0;
        result = blockMode == 0 ? BlockPasteLine() : blockMode == 2 ? BlockPasteColumn() : BlockPasteStream();
        SysClipboard = clipboard;
        SS = scrap;
    }
    // A file only read for its text leaves no remembered position behind.
    file->FileName.clear();
    return result;
}
