// Reading a file into a buffer's lines and writing them back: line ends, fold markers, the backup
// copy and its restoration when a write fails.
#include "editor/e_loadsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/gx_view.h"
#include "views/s_files.h"

char FileBuffer[kFileBufferSize];

ssize_t EFileOps::Read(int fd, void *data, std::size_t len) {
    return read(fd, data, len);
}

ssize_t EFileOps::Write(int fd, const void *data, std::size_t len) {
    return write(fd, data, len);
}

int EFileOps::Close(int fd) {
    return close(fd);
}

EFileOps &SystemFileOps() {
    static EFileOps ops;
    return ops;
}

namespace {

constexpr int kMarkerLength = 6; // "FOLD" or "fold" and two digits

int Clamped(long long n) {
    return n > INT_MAX ? INT_MAX : int(n);
}

std::string_view SettingText(const EBuffer &b, int id) {
    const char *s = b.Settings.Text(id);
    return s ? s : "";
}

// The settings that decide how a file is cut into lines, as the load uses them.
struct LineEnds {
    int Separator;
    int Strip;
    int Fixed;
};

// The line ends found at the start of a file override the mode's: LF, CR LF or CR.
void DetectLineEnds(EBuffer &b, const char *data, int len, LineEnds &ends) {
    int crs = 0;
    bool lf = false;
    for (int i = 0; i < len; i++) {
        if (data[i] == '\n') {
            lf = true;
            break;
        }
        if (data[i] == '\r' && ++crs == 2) break;
    }
    if (!lf && crs == 0) return;
    int *n = b.Settings.Num;
    n[bf::StripTrailingChar] = n[bf::FixedLineLength] = -1;
    n[bf::WriteLF] = n[bf::WriteCR] = 0;
    if (lf) {
        n[bf::LineSeparator] = '\n';
        n[bf::WriteLF] = 1;
        if (crs > 0) {
            n[bf::StripTrailingChar] = '\r';
            n[bf::WriteCR] = 1;
        }
    } else {
        n[bf::LineSeparator] = '\r';
        n[bf::WriteCR] = 1;
    }
    ends = {n[bf::LineSeparator], n[bf::StripTrailingChar], n[bf::FixedLineLength]};
}

// Builds line records as the bytes of a file arrive piece by piece.
class LineBuilder {
  public:
    LineBuilder(EBuffer &b, const LineEnds &ends) : B(b), Ends(ends) {}
    void SetEnds(const LineEnds &ends) { Ends = ends; }

    // Cuts one piece into lines; a line not ended in it stays pending. false when a line would
    // grow past what a line can hold.
    bool Feed(const char *data, int len) {
        int pos = 0;
        while (pos < len) {
            const char *start = data + pos;
            int avail = len - pos;
            int take = avail;
            bool ended = false;
            int skip = 0;
            if (Ends.Separator != -1) {
                const void *sep = std::memchr(start, Ends.Separator, std::size_t(avail));
                if (sep) {
                    take = int(static_cast<const char *>(sep) - start);
                    ended = true;
                    skip = 1;
                }
            } else if (Ends.Fixed > 0) {
                // Every line is FixedLineLength bytes, also across the pieces.
                int room = Ends.Fixed - int(Pending.size());
                if (room <= avail) {
                    take = room;
                    ended = true;
                }
            }
            if (ended) {
                if (!EndLine(start, take)) return false;
            } else {
                if (Pending.size() + std::size_t(take) > std::size_t(INT_MAX - 3)) return false;
                Pending.append(start, std::size_t(take));
                Bytes += take;
            }
            pos += take + skip;
        }
        return true;
    }

    // The pending bytes become the last line (an empty one unless the file ended with a line end
    // and NewlineAtEnd says that ends the text).
    bool Finish() {
        if (!Pending.empty() || B.RCount == 0 || !B.Settings.Num[bf::NewlineAtEnd])
            return EndLine(nullptr, 0);
        return true;
    }

    long long Bytes = 0; // text bytes, separators not counted
    bool HasPending() const { return !Pending.empty(); }

  private:
    bool EndLine(const char *tail, int len) {
        if (Pending.size() + std::size_t(len) > std::size_t(INT_MAX - 3)) return false;
        int count = int(Pending.size()) + len;
        if (Ends.Strip != -1 && count > 0) {
            char last = len > 0 ? tail[len - 1] : Pending.back();
            if (last == char(Ends.Strip)) {
                // The stripped character is not part of the text.
                count--;
                if (len > 0)
                    len--;
                else
                    Pending.pop_back();
            }
        }
        auto chars = NewArray<char>(std::size_t(ETextLine::Capacity(count)));
        if (!Pending.empty()) std::memcpy(chars.get(), Pending.data(), Pending.size());
        if (len > 0) std::memcpy(chars.get() + Pending.size(), tail, std::size_t(len));
        Bytes += len;
        Pending.clear();
        Append(ETextLine::Adopt(std::move(chars), count).release());
        return true;
    }

    void Append(ETextLine *line) {
        if (B.RCount == B.RAllocated) B.AllocRealLines(B.RCount == 0 ? 1 : 2 * B.RCount);
        B.Lines[B.RCount] = line;
        B.RCount++;
        B.RGap = B.RCount;
    }

    EBuffer &B;
    LineEnds Ends;
    std::string Pending;
};

// Every row visible: the visible-row array as a load leaves it before folds close.
void ShowAllRows(EBuffer &b) {
    b.VisDeltas.reset();
    b.VAllocated = b.VGap = b.VCount = b.VTailShift = 0;
    b.AllocVisRows(b.RCount > 0 ? b.RCount : 1);
    for (int i = 0; i < b.RCount; i++)
        b.VisDeltas[i] = 0;
    b.VCount = b.VGap = b.RCount;
}

// The visible rows once the folds are set: every row that no closed fold hides. One pass over the
// rows, since a closed fold hides the rows after its first up to its last.
void HideClosedFolds(EBuffer &b) {
    int n = b.FoldCount();
    std::vector<int> last(std::size_t(n), b.RCount - 1);
    std::vector<int> open; // folds whose end is not found yet, levels rising
    for (int i = 0; i < n; i++) {
        while (!open.empty() && b.FF[open.back()].Level >= b.FF[i].Level) {
            last[open.back()] = b.FF[i].Line - 1;
            open.pop_back();
        }
        open.push_back(i);
    }
    int v = 0, hiddenTo = -1, f = 0;
    for (int row = 0; row < b.RCount; row++) {
        if (row > hiddenTo) b.VisDeltas[v++] = row;
        if (f < n && b.FF[f].Line == row) {
            if (!b.FF[f].Open && last[f] > hiddenTo) hiddenTo = last[f];
            f++;
        }
    }
    for (int i = 0; i < v; i++)
        b.VisDeltas[i] -= i;
    b.VCount = b.VGap = v;
}

// Turns the fold markers of the lines into folds, removing them from the text. The lines are read
// from the last up, as creating and closing each fold in turn would; the table is built at once.
void ReadFoldMarkers(EBuffer &b) {
    int where = b.Settings.Num[bf::FoldMarkers];
    if (where != 1 && where != 2) return;
    std::string_view prefix = SettingText(b, bf::FoldMarkerPrefix);
    std::string_view suffix = SettingText(b, bf::FoldMarkerSuffix);
    int total = int(prefix.size() + suffix.size()) + kMarkerLength;
    std::vector<EFoldEntry> found;
    for (int row = b.RCount - 1; row >= 0; row--) {
        ETextLine *line = b.RealLine(row);
        if (line->Count < total) continue;
        char *p = line->Chars.get();
        int at = where == 1 ? 0 : line->Count - total;
        std::string_view text(p + at, std::size_t(total));
        if (text.substr(0, prefix.size()) != prefix || text.substr(total - suffix.size()) != suffix) continue;
        std::string_view mark = text.substr(prefix.size(), kMarkerLength);
        bool open = mark.substr(0, 4) == "FOLD";
        if (!open && mark.substr(0, 4) != "fold") continue;
        if (mark[4] < '0' || mark[4] > '9' || mark[5] < '0' || mark[5] > '9') continue;
        EFoldEntry f;
        f.Line = row;
        f.Level = (unsigned char)((mark[4] - '0') * 10 + (mark[5] - '0'));
        f.Open = open ? 1 : 0;
        found.push_back(f);
        std::memmove(p + at, p + at + total, std::size_t(line->Count - at - total));
        line->Count -= total;
    }
    b.FF.assign(found.rbegin(), found.rend());
}

} // namespace

bool WriteLines(EBuffer &b, EFileWriter &out) {
    int where = b.Settings.Num[bf::FoldMarkers];
    std::string prefix(SettingText(b, bf::FoldMarkerPrefix)), suffix(SettingText(b, bf::FoldMarkerSuffix));
    char eol[2];
    std::size_t eolLen = 0;
    if (b.Settings.Num[bf::WriteCR] == 1) eol[eolLen++] = '\r';
    if (b.Settings.Num[bf::WriteLF] == 1) eol[eolLen++] = '\n';
    bool lastEnds = b.Settings.Num[bf::NewlineAtEnd] != 0;
    long long reported = 0;
    int f = 0;
    std::string marker;
    for (int row = 0; row < b.RCount; row++) {
        const ETextLine *line = b.RealLine(row);
        while (f < b.FoldCount() && b.FF[f].Line < row)
            f++;
        bool folded = f < b.FoldCount() && b.FF[f].Line == row && (where == 1 || where == 2);
        if (folded) {
            char digits[8];
            std::snprintf(digits, sizeof digits, b.FF[f].Open ? "FOLD%02d" : "fold%02d", b.FF[f].Level % 100);
            marker = prefix + digits + suffix;
        }
        if (folded && where == 1 && !out.Put(marker.data(), marker.size())) return false;
        if (!out.Put(line->Chars.get(), std::size_t(line->Count))) return false;
        if (folded && where == 2 && !out.Put(marker.data(), marker.size())) return false;
        if ((row < b.RCount - 1 || lastEnds) && !out.Put(eol, eolLen)) return false;
        if (out.Written - reported > 65536) {
            b.Msg(1, "Saving: %d lines, %d bytes.", row, Clamped(out.Written));
            reported = out.Written;
        }
    }
    return out.Flush();
}

void FileErrorBox(const EBuffer &b, const char *format, ...) {
    GxView *pane = b.Pane();
    if (!pane) return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text(std::size_t(n > 0 ? n : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    pane->PromptChoice(4, "Error", 1, "O&K", "%s", text.c_str());
}

bool EFileWriter::Put(const char *data, std::size_t len) {
    Written += (long long)len;
    if (Used + len <= sizeof FileBuffer) {
        std::memcpy(FileBuffer + Used, data, len);
        Used += len;
        return true;
    }
    if (!Flush()) return false;
    if (len >= sizeof FileBuffer) return WriteAll(data, len);
    std::memcpy(FileBuffer, data, len);
    Used = len;
    return true;
}

bool EFileWriter::Flush() {
    bool ok = WriteAll(FileBuffer, Used);
    Used = 0;
    return ok;
}

bool EFileWriter::WriteAll(const char *data, std::size_t len) {
    while (len > 0) {
        ssize_t n = Ops.Write(Fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        len -= std::size_t(n);
    }
    return true;
}

int EBuffer::FileChangedOnDisk() const {
    struct stat now;
    if (FileName.empty() || !FileStatValid || stat(FileName.c_str(), &now) != 0) return 0;
    return now.st_size != FileStat.st_size || now.st_mtim.tv_sec != FileStat.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != FileStat.st_mtim.tv_nsec;
}

int EBuffer::Load() {
    return LoadFrom(FileName.c_str());
}

int EBuffer::LoadFrom(const char *path) {
    return LoadFrom(path, SystemFileOps());
}

int EBuffer::LoadFrom(const char *path, EFileOps &ops) {
    FileStatValid = 0;
    LineEnds ends{Settings.Num[bf::LineSeparator], Settings.Num[bf::StripTrailingChar],
                  Settings.Num[bf::FixedLineLength]};
    int fd = OpenRegularFile(path);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT)
            Msg(1, "New file %s.", path);
        else
            Msg(1, "Could not open file %s (errno=%d, %s) .", path, err, std::strerror(err));
        Loaded = 1;
        return 0;
    }
    LoadingFile = 1;
    BlockUnmark();
    Clear();
    int undo = Settings.Num[bf::Undo];
    Settings.Num[bf::Undo] = 0;
    Settings.Num[bf::ReadOnly] = 0;

    LineBuilder lines(*this, ends);
    bool ok = true, first = true;
    for (;;) {
        ssize_t n = ops.Read(fd, FileBuffer, sizeof FileBuffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (first && Settings.Num[bf::DetectLineEnds]) {
            DetectLineEnds(*this, FileBuffer, int(n), ends);
            lines.SetEnds(ends);
        }
        first = false;
        if (!lines.Feed(FileBuffer, int(n))) {
            ok = false;
            break;
        }
        if (lines.HasPending()) Msg(1, "Loading: %d lines, %d bytes.", RCount, Clamped(lines.Bytes));
    }
    // What was read stays, with its rows, so the buffer is whole even after a failed read.
    ok = lines.Finish() && ok;
    ShowAllRows(*this);
    if (ok) {
        ReadFoldMarkers(*this);
        if (FoldCount() > 0) HideClosedFolds(*this);
    }
    MoveToReal(0, 0, 0);
    Settings.Num[bf::Undo] = undo;
    struct stat st;
    if (ok && fstat(fd, &st) != 0) {
        FileStat = {};
        ok = false;
    }
    if (ops.Close(fd) != 0 && ok) ok = false;
    LoadingFile = 0;
    InvalidateRows(0, -1);
    if (!ok) {
        // Only part of the file is here: saving it would cut the file short, so the buffer is
        // read-only and unmodified until the user decides otherwise.
        Settings.Num[bf::ReadOnly] = 1;
        Modified = 0;
        FileErrorBox(*this, "Error loading %s.", path);
        return 0;
    }
    FileStat = st;
    Settings.Num[bf::ReadOnly] = (st.st_mode & 0222) == 0 ? 1 : 0;
    FileStatValid = 1;
    Modified = 0;
    Loaded = 1;
    Msg(1, "Loaded %s.", path);
    return 1;
}

int EBuffer::SaveTo(const char *path) {
    return SaveTo(path, SystemFileOps());
}

int EBuffer::SaveTo(const char *path, EFileOps &ops) {
    // Only the buffer's own file is compared with what was loaded and marked as saved; writing a
    // copy elsewhere leaves the buffer as it is.
    bool own = SameFile(path, FileName.c_str()) == 1;
    if (own && FileChangedOnDisk()) {
        GxView *pane = Pane();
        if (!pane ||
            pane->PromptChoice(4, "File Changed on Disk", 2, "&Save", "&Cancel", "%s", FileName.c_str()) != 0)
            return 0;
    }
    Msg(1, "Backing up %s...", path);
    bool existed = FileExists(path);
    std::string backup;
    if (!MakeBackup(path, backup)) {
        FileErrorBox(*this, "Could not create backup file.");
        return 0;
    }
    Msg(1, "Writing %s...", path);
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ftruncate(fd, 0) != 0) {
        int err = errno;
        if (fd >= 0) ops.Close(fd);
        FileErrorBox(*this, "Error writing %s (errno=%d).", path, err);
        return 0;
    }
    EFileWriter out(ops, fd);
    bool ok = WriteLines(*this, out);
    int err = errno;
    if (ops.Close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    struct stat st;
    if (ok && own && stat(FileName.c_str(), &st) != 0) {
        FileStat = {};
        FileStatValid = 0;
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (!existed) {
            // Nothing was there before: the half-written file goes.
            unlink(path);
            FileErrorBox(*this, "Error writing %s (errno=%d).", path, err);
        } else if (rename(backup.c_str(), path) == 0) {
            // The old contents come back in one step, never by deleting the file first.
            FileErrorBox(*this, "Error writing file, backup restored.");
        } else {
            FileErrorBox(*this, "Error renaming backup file to original!");
        }
        return 0;
    }
    if (own) {
        FileStat = st;
        FileStatValid = 1;
        Modified = 0;
    }
    Msg(1, "Wrote %s.", path);
    if (Settings.Num[bf::KeepBackups] == 0 && existed) unlink(backup.c_str());
    return 1;
}
