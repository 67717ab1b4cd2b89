// Reading a file into a buffer's lines and writing them back: line ends, fold markers, the backup
// copy and its restoration when a write fails.
#include "editor/e_loadsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_format.h"
#include "editor/e_gap.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/s_files.h"

char FileBuffer[kFileBufferSize];
int LoadLineLimit = kLoadLineLimit;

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

// The line ends of a file, found from its start: decided at the first LF or the second CR, which
// may lie beyond the first piece (a first line longer than a piece, a CR LF pair cut by the piece
// boundary); until then the bytes are held.
class LineEndScan {
  public:
    // false while the bytes seen so far leave the line ends open.
    bool Scan(const char *data, int len) {
        for (int i = 0; i < len && !Done; i++) {
            if (data[i] == '\n') {
                Lf = true;
                Done = true;
            } else if (data[i] == '\r' && ++Crs == 2) {
                Done = true;
            }
        }
        return Done;
    }

    // LF, CR LF or CR override the mode's settings; a file with neither keeps them.
    void Apply(EBuffer &b, LineEnds &ends) const {
        if (!Lf && Crs == 0) return;
        int *n = b.Settings.Num;
        n[bf::StripTrailingChar] = n[bf::FixedLineLength] = -1;
        n[bf::WriteLF] = n[bf::WriteCR] = 0;
        if (Lf) {
            n[bf::LineSeparator] = '\n';
            n[bf::WriteLF] = 1;
            if (Crs > 0) {
                n[bf::StripTrailingChar] = '\r';
                n[bf::WriteCR] = 1;
            }
        } else {
            n[bf::LineSeparator] = '\r';
            n[bf::WriteCR] = 1;
        }
        ends = {n[bf::LineSeparator], n[bf::StripTrailingChar], n[bf::FixedLineLength]};
    }

  private:
    int Crs = 0;
    bool Lf = false;
    bool Done = false;
};

// Builds line records as the bytes of a file arrive piece by piece. A line within one piece is
// copied once, into the chunks of the carver; a line that runs on into later pieces is built in
// one block that grows in place and becomes the line's own.
class LineBuilder {
  public:
    LineBuilder(EBuffer &b, const LineEnds &ends) : B(b), Ends(ends) {}
    ~LineBuilder() { FreeLineBlock(Pending); }
    LineBuilder(const LineBuilder &) = delete;
    LineBuilder &operator=(const LineBuilder &) = delete;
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
                int room = Ends.Fixed - int(PendingSize);
                if (room <= avail) {
                    take = room;
                    ended = true;
                }
            }
            if (ended) {
                if (!EndLine(start, take, true)) return false;
            } else if (!Hold(start, take)) {
                return false;
            }
            pos += take + skip;
        }
        return true;
    }

    // Bytes kept whole in the pending line: the start of a line, or the file while its line
    // ends are not known yet.
    bool Hold(const char *data, int len) {
        if (PendingSize + std::size_t(len) > std::size_t(LoadLineLimit)) return Long();
        if (!Reserve(PendingSize + std::size_t(len))) return false;
        std::memcpy(Pending + PendingSize, data, std::size_t(len));
        PendingSize += std::size_t(len);
        Bytes += len;
        return true;
    }

    // The held bytes cut into lines by the line ends now known.
    bool Recut() {
        // Mostly the held bytes are one unfinished line: they stay where they are.
        if (PendingSize == 0 || (Ends.Separator != -1 && !std::memchr(Pending, Ends.Separator, PendingSize)))
            return true;
        std::unique_ptr<char, decltype(&FreeLineBlock)> held(Pending, FreeLineBlock);
        std::size_t size = PendingSize;
        Pending = nullptr;
        PendingSize = PendingRoom = 0;
        Bytes -= (long long)size;
        return Feed(held.get(), int(size));
    }

    // The pending bytes become the last line (an empty one unless the file ended with a line end
    // and NewlineAtEnd says that ends the text). No line end follows it, so nothing is stripped:
    // a CR that ends the file is text.
    bool Finish() {
        if (PendingSize > 0 || B.RCount == 0 || !B.Settings.Num[bf::NewlineAtEnd])
            return EndLine(nullptr, 0, false);
        return true;
    }

    long long Bytes = 0;      // text bytes, separators not counted
    std::size_t SizeHint = 0; // the file's size when the load began
    bool OutOfMemory = false; // what failed was the memory for the lines
    bool TooLong = false;     // what failed was a line longer than LoadLineLimit
    bool HasPending() const { return PendingSize > 0; }

  private:
    bool EndLine(const char *tail, int len, bool ended) {
        if (PendingSize + std::size_t(len) > std::size_t(LoadLineLimit)) return Long();
        int count = int(PendingSize) + len;
        if (ended && Ends.Strip != -1 && count > 0) {
            char last = len > 0 ? tail[len - 1] : Pending[PendingSize - 1];
            if (last == char(Ends.Strip)) {
                // The stripped character is not part of the text.
                count--;
                if (len > 0)
                    len--;
                else
                    PendingSize--;
            }
        }
        Bytes += len;
        if (PendingSize == 0) return Append(Carver.Copy(tail, len));
        // The block built so far becomes the line's, cut to the line's capacity.
        char *block = TryGrowLineBlock(Pending, std::size_t(ETextLine::Capacity(count)));
        if (!block) return Short();
        if (len > 0) std::memcpy(block + PendingSize, tail, std::size_t(len));
        Pending = block;
        PendingSize = std::size_t(count);
        PendingRoom = std::size_t(ETextLine::Capacity(count));
        ETextLine *line = Carver.Adopt(block, count);
        if (!line) return Short();
        Pending = nullptr;
        PendingSize = PendingRoom = 0;
        return Append(line);
    }

    bool Short() {
        OutOfMemory = true;
        return false;
    }

    bool Long() {
        TooLong = true;
        return false;
    }

    // Room for n pending bytes, doubling; a line past 1 MB gets room for the rest of the file at
    // once, so that it is never moved (pages not written take no memory) and is cut down at its end.
    // That room is never more than a line can hold, and only taken where the system grants it: a
    // file larger than memory (a disk image, a sparse file) must not end the editor.
    bool Reserve(std::size_t n) {
        if (n <= PendingRoom) return true;
        std::size_t room = std::max({n, 2 * PendingRoom, std::size_t(256)});
        // With the room a line of the whole file would have, the block is only ever cut at its
        // end, never moved: a block from the heap may be copied when it grows.
        std::size_t whole =
            std::size_t(ETextLine::Capacity(int(std::min(SizeHint, std::size_t(LoadLineLimit)))));
        if (room > (std::size_t(1) << 20) && whole > room) {
            if (char *p = TryGrowLineBlock(Pending, whole)) {
                Pending = p;
                PendingRoom = whole;
                return true;
            }
        }
        char *p = TryGrowLineBlock(Pending, room);
        if (!p) return Short();
        Pending = p;
        PendingRoom = room;
        return true;
    }

    // The gap of the line array stays at its end while loading.
    bool Append(ETextLine *line) {
        if (!line) return Short();
        if (B.RCount == B.RAllocated &&
            !gap::TryResize(B.Lines, B.RAllocated, B.RCount == 0 ? 1 : 2 * B.RCount)) {
            delete line;
            return Short();
        }
        B.Lines[B.RCount] = line;
        B.RCount++;
        B.RGap = B.RCount;
        return true;
    }

    EBuffer &B;
    LineEnds Ends;
    ELineCarver Carver;
    char *Pending = nullptr; // the line not ended yet, on the C heap
    std::size_t PendingSize = 0, PendingRoom = 0;
};

// Every row visible: the visible-row array as a load leaves it before folds close. false when
// the memory for it is not there.
bool ShowAllRows(EBuffer &b) {
    b.VisDeltas.reset();
    b.VAllocated = b.VGap = b.VCount = b.VTailShift = 0;
    if (!gap::TryResize(b.VisDeltas, b.VAllocated, b.RCount > 0 ? b.RCount : 1)) return false;
    for (int i = 0; i < b.RCount; i++)
        b.VisDeltas[i] = 0;
    b.VCount = b.VGap = b.RCount;
    return true;
}

// After a load that ran out of memory: the lines read so far are given back, so that the editor
// and the work in its other buffers go on; the buffer holds one empty line.
void DropLoadedLines(EBuffer &b) {
    b.Clear();
    gap::Resize(b.Lines, b.RAllocated, 1);
    b.Lines[0] = new ETextLine(0, nullptr);
    b.RCount = b.RGap = 1;
    ShowAllRows(b);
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
        line->EraseChars(at, total);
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

namespace {

// Where the old bytes cannot be copied back (the file is larger than the user's size limit), the
// backup itself takes the name, as long as no other name shares the file: a symbolic link or a
// hard link would then hold the cut text.
bool RenameBackOver(const std::string &backup, const char *path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
           rename(backup.c_str(), path) == 0;
}

// The file a failed save created under path, through any symbolic links, when it is still the one
// the save wrote.
void RemoveCreated(const char *path, const struct stat &made) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path, nullptr), std::free);
    struct stat st;
    if (real && lstat(real.get(), &st) == 0 && st.st_dev == made.st_dev && st.st_ino == made.st_ino)
        unlink(real.get());
}

} // namespace

void FileErrorBox(const EBuffer &b, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    // The message line no longer says what was being tried ("Writing ...").
    if (b.View) b.View->ShowMessage(text.c_str());
    if (GxView *pane = b.Pane()) pane->PromptChoice(4, "Error", 1, "O&K", "%s", text.c_str());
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
    if (FileName.empty() || stat(FileName.c_str(), &now) != 0) return 0;
    if (FileAbsent) return 1;
    if (!FileStatValid) return 0;
    // A file put in its place (removed and made again, renamed over it) may have the size and
    // times of the old one and even its inode number; the time of its last status change it
    // cannot fake. A change of permissions or links changes that time too, and so asks as well.
    auto same = [](const struct timespec &a, const struct timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return now.st_dev != FileStat.st_dev || now.st_ino != FileStat.st_ino ||
           now.st_size != FileStat.st_size || !same(now.st_mtim, FileStat.st_mtim) ||
           !same(now.st_ctim, FileStat.st_ctim);
}

int EBuffer::Load() {
    return LoadFrom(FileName.c_str());
}

int EBuffer::LoadFrom(const char *path) {
    return LoadFrom(path, SystemFileOps());
}

int EBuffer::LoadFrom(const char *path, EFileOps &ops) {
    FileStatValid = FileAbsent = 0;
    LineEnds ends{Settings.Num[bf::LineSeparator], Settings.Num[bf::StripTrailingChar],
                  Settings.Num[bf::FixedLineLength]};
    int fd = OpenRegularFile(path);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) {
            FileAbsent = 1;
            Msg(1, "New file %s.", path);
        } else if (struct stat st; err == EINVAL && stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
            // A FIFO or a device: "Invalid argument" would not say why.
            Msg(1, "Could not open file %s: not a regular file.", path);
        } else {
            Msg(1, "Could not open file %s (errno=%d, %s) .", path, err, std::strerror(err));
        }
        Loaded = 1;
        return 0;
    }
    LoadingFile = 1;
    BlockUnmark();
    Clear();
    int undo = Settings.Num[bf::Undo];
    Settings.Num[bf::Undo] = 0;
    Settings.Num[bf::ReadOnly] = 0;

    bool ok = true, memory = true, tooLong = false;
    int err = 0; // the error of a failing system call
    struct stat start;
    bool started = fstat(fd, &start) == 0;
    {
        LineBuilder lines(*this, ends);
        if (started && start.st_size > 0) lines.SizeHint = std::size_t(start.st_size);
        LineEndScan scan;
        bool detecting = Settings.Num[bf::DetectLineEnds] != 0;
        for (;;) {
            ssize_t n = ops.Read(fd, FileBuffer, sizeof FileBuffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                ok = false;
                break;
            }
            if (n == 0) break;
            if (detecting && !scan.Scan(FileBuffer, int(n))) {
                ok = lines.Hold(FileBuffer, int(n));
            } else {
                if (detecting) {
                    detecting = false;
                    scan.Apply(*this, ends);
                    lines.SetEnds(ends);
                    ok = lines.Recut();
                }
                ok = ok && lines.Feed(FileBuffer, int(n));
            }
            if (!ok) break;
            if (lines.HasPending()) Msg(1, "Loading: %d lines, %d bytes.", RCount, Clamped(lines.Bytes));
        }
        if (ok && detecting) {
            // The whole file was read without deciding: one CR and no LF still means CR line ends.
            scan.Apply(*this, ends);
            lines.SetEnds(ends);
            ok = lines.Recut();
        }
        // What was read stays, with its rows, so the buffer is whole even after a failed read.
        if (!lines.OutOfMemory) ok = lines.Finish() && ok;
        memory = !lines.OutOfMemory;
        tooLong = lines.TooLong;
    }

    if (memory && !ShowAllRows(*this)) ok = memory = false;
    if (!memory) DropLoadedLines(*this);
    PullBackMarks();
    if (ok) {
        ReadFoldMarkers(*this);
        if (FoldCount() > 0) HideClosedFolds(*this);
    }
    MoveToReal(0, 0, 0);
    Settings.Num[bf::Undo] = undo;
    struct stat st;
    if (ok && fstat(fd, &st) != 0) {
        err = errno;
        FileStat = {};
        ok = false;
    }
    if (ops.Close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    LoadingFile = 0;
    // Read once, whole or not: a view that shows the buffer later must not read it again.
    Loaded = 1;
    InvalidateRows(0, -1);
    if (!ok) {
        // Only part of the file is here: saving it would cut the file short, so the buffer is
        // read-only and unmodified until the user decides otherwise, and never saved over it.
        Settings.Num[bf::ReadOnly] = 1;
        MarkSaved();
        CutShort = CutShortFile{path, started ? start.st_dev : 0, started ? start.st_ino : 0, started};
        if (tooLong)
            FileErrorBox(*this, "Error loading %s: a line is longer than the editor can hold (%d bytes).",
                         path, LoadLineLimit);
        else if (!memory || err)
            FileErrorBox(*this, "Error loading %s: %s.", path, memory ? std::strerror(err) : "out of memory");
        else
            FileErrorBox(*this, "Error loading %s.", path);
        return 0;
    }
    CutShort.reset();
    FileStat = st;
    Settings.Num[bf::ReadOnly] = (st.st_mode & 0222) == 0 ? 1 : 0;
    FileStatValid = 1;
    MarkSaved();
    Msg(1, "Loaded %s.", path);
    return 1;
}

bool EBuffer::WouldCutShort(const char *path) const {
    if (!CutShort) return false;
    if (SameFile(path, CutShort->Name.c_str()) == 1) return true;
    // Another name for the same file: a link, or a path through a linked folder.
    struct stat st;
    return CutShort->Known && stat(path, &st) == 0 && st.st_dev == CutShort->Dev &&
           st.st_ino == CutShort->Ino;
}

bool EBuffer::HeldInPart(const char *path) const {
    return WouldCutShort(path) ||
           FindBuffer([path](const EBuffer &b) { return b.WouldCutShort(path); }) != nullptr;
}

int EBuffer::SaveTo(const char *path) {
    return SaveTo(path, SystemFileOps());
}

int EBuffer::SaveTo(const char *path, EFileOps &ops) {
    // Only the buffer's own file is compared with what was loaded and marked as saved; writing a
    // copy elsewhere leaves the buffer as it is.
    bool own = SameFile(path, FileName.c_str()) == 1;
    if (HeldInPart(path)) {
        FileErrorBox(
            *this,
            "%s was not loaded whole: saving over it would cut it short; use Save As with another name.",
            path);
        return 0;
    }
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
    struct stat before;
    if (fd < 0 || fstat(fd, &before) != 0 || ftruncate(fd, 0) != 0) {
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
            // Nothing was there before: the half-written file goes, not a link that named it.
            RemoveCreated(path, before);
            FileErrorBox(*this, "Error writing %s (errno=%d).", path, err);
        } else if (RestoreBackup(backup.c_str(), path, &before) == 0 || RenameBackOver(backup, path)) {
            // The file on disk is again the one the buffer knew: the next save has nothing to ask.
            if (own && FileStatValid && stat(path, &st) == 0) FileStat = st;
            if (Settings.Num[bf::KeepBackups] == 0) unlink(backup.c_str());
            FileErrorBox(*this, "Error writing file, backup restored.");
        } else {
            // The backup stays: it holds the only whole copy of the old text.
            FileErrorBox(*this, "Error renaming backup file to original!");
        }
        return 0;
    }
    if (own) {
        FileStat = st;
        FileStatValid = 1;
        FileAbsent = 0;
        MarkSaved();
    }
    Msg(1, "Wrote %s.", path);
    if (Settings.Num[bf::KeepBackups] == 0 && existed) unlink(backup.c_str());
    return 1;
}
