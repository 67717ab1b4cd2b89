// Loading files into buffers and saving them again: line ends, fold markers, odd contents, the
// backup and what a failing read or write leaves behind.

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "child_figure.h"
#include "editor/e_loadsave.h"
#include "file_fixture.h"
#include "views/e_signals.h"
#include "views/s_files.h"

namespace {

// System calls that fail on demand: a write once limit bytes went out, the close, or a read once
// limit bytes came in.
class FailingOps : public EFileOps {
  public:
    // A limit below zero turns the failure off, since both checks need it to be at least 0; the
    // tests set one per case.
    long long WriteLimit = -1, ReadLimit = -1;
    // Set, every close still goes through to the real close before the failure is reported, so no
    // descriptor is left open while the caller sees EIO.
    bool FailClose = false;
    // The errno a refused write leaves; with the default, the new-file case expects "errno=28" in
    // its message box.
    int WriteErrno = ENOSPC;

    // A write fails whole when the bytes already passed on plus this one would go past WriteLimit.
    // With a limit of 40000 and 32768 already written, a second write of 32768 fails and passes
    // none of its bytes. With a limit of 0, the first write of any length fails.
    ssize_t Write(int fd, const void *data, std::size_t len) override {
        if (WriteLimit >= 0 && Written + (long long)len > WriteLimit) {
            errno = WriteErrno;
            return -1;
        }
        // Only writes let through are counted, so Written is what reached the real write and the
        // next check measures against that.
        Written += (long long)len;
        return EFileOps::Write(fd, data, len);
    }
    // The check comes before the read, so the read that carries the count past ReadLimit still
    // succeeds and only the next one fails. With ReadLimit 32768 and 32 KB pieces, exactly one
    // piece comes in.
    ssize_t Read(int fd, void *data, std::size_t len) override {
        if (ReadLimit >= 0 && ReadBytes >= ReadLimit) {
            errno = EIO;
            return -1;
        }
        ssize_t n = EFileOps::Read(fd, data, len);
        // End of file (0) and errors (-1) leave the count as it is; only bytes actually read move
        // it toward the limit.
        if (n > 0) ReadBytes += n;
        return n;
    }
    int Close(int fd) override {
        int rc = EFileOps::Close(fd);
        if (FailClose) {
            errno = EIO;
            return -1;
        }
        return rc;
    }
    // Public so a test can see how far a save or a load got.
    long long Written = 0, ReadBytes = 0;
};

// Each row is followed by '|', so an empty last row shows as a doubled bar. For example, "a\nb\n"
// loads as three rows and reads "a|b||", and an empty buffer reads "|".
std::string Lines(const EBuffer &b) {
    std::string s;
    for (const std::string &line : TextOf(b))
        s += line + "|";
    return s;
}

// The same seed always gives the same bytes. char(gen()) keeps only the low 8 bits, so NUL, CR, LF
// and high bytes all turn up among them.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = char(gen());
    return s;
}

// Every test here works through what FileTest provides: a directory of its own, buffers opened in
// a view, and the message line and the message box.
class LoadSave : public FileTest {};

// Runs body in a forked child, so that what it does to memory and limits stays there; the child's
// status is body's result, which must be 0.
void ExpectInChild(const std::function<int()> &body) {
    // Flushed before the fork so that output still buffered is not written twice, once by each
    // process.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit skips the atexit handlers and the stdio flush, so the child leaves the test
    // framework's state alone; only the low 8 bits of body's result reach the status.
    if (pid == 0) _exit(body());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A crash is reported by its signal, apart from a plain nonzero exit.
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << WEXITSTATUS(status);
}

// Each case is loaded, marked changed and saved over its own name. The file must come back
// identical, and the backup must hold the bytes it had before the save.
TEST_F(LoadSave, ContentsRoundTripByteForByte) {
    std::string longLine(100000, 'x');
    // Each pair ends a 14-byte line. The loop stops at exactly 5000 lines, or 70000 bytes, which
    // spans three 32 KB pieces, and the line ends fall at a different place within each piece.
    std::string crlfAcross; // CR LF pairs on both sides of the 32 KB piece boundary
    while (crlfAcross.size() < 70000)
        crlfAcross += "line of text\r\n";
    // Lines counts the empty row that a final line end leaves, so "one\ntwo\n" has 3 rows and ""
    // has 1; -1 skips the count for random contents, where it is not known ahead.
    struct Case {
        const char *Name;
        std::string Bytes;
        int Lines;
    } cases[] = {
        {"LF", "one\ntwo\n", 3},
        {"CR LF", "one\r\ntwo\r\n", 3},
        {"CR", "one\rtwo\r", 3},
        {"no final line end", "one\ntwo", 2},
        {"0 bytes", "", 1},
        {"one line end", "\n", 2},
        {"NUL bytes", std::string("a\0b\n\0\n", 6), 3},
        {"CR inside LF lines", "a\nb\rc\r\r\n", 3},
        {"random bytes", "random\n" + RandomBytes(200000, 7), -1},
        {"random bytes with CR first", "\r\r" + RandomBytes(100000, 8), -1},
        {"a line longer than a piece", longLine + "\n" + longLine, 2},
        {"CR LF across pieces", crlfAcross, -1},
        {"tabs and high bytes", "\tx\xff\xfe\n\x80", 2},
    };
    for (const Case &c : cases) {
        std::string path = Dir.Write("file", c.Bytes);
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1) << c.Name;
        if (c.Lines >= 0) {
            EXPECT_EQ(b.RCount, c.Lines) << c.Name;
        }
        // No fold markers are read by default, so every row is visible.
        EXPECT_EQ(b.VCount, b.RCount) << c.Name;
        EXPECT_EQ(Message(), "Loaded " + path + ".") << c.Name;
        // Marked changed so that the save must write, and then must clear the mark.
        b.Modified = 1;
        ASSERT_EQ(b.SaveTo(path.c_str()), 1) << c.Name;
        EXPECT_EQ(b.Modified, 0) << c.Name;
        EXPECT_EQ(Message(), "Wrote " + path + ".") << c.Name;
        std::string back = Dir.Read("file");
        // The strings are compared with == inside EXPECT_TRUE, so a failure prints the sizes and
        // not 200000 random bytes.
        EXPECT_TRUE(back == c.Bytes) << c.Name << ": " << Dir.Read("file~").size() << ": " << back.size()
                                     << " bytes written back, " << c.Bytes.size() << " read";
        EXPECT_EQ(Dir.Read("file~"), c.Bytes) << c.Name << ": the backup holds the old contents";
        view->CloseModel(&b);
    }
    // No box came up for any case: each load and save went through without an error to report.
    EXPECT_EQ(TakeBox(), "");
}

// Any file whose line ends are all of one kind comes back byte for byte, whatever its line lengths:
// the lengths lie around the 32 KB read size so that line ends, and the two bytes of CR LF, fall on
// both sides of a piece boundary.
TEST_F(LoadSave, UniformLineEndsRoundTripAcrossPieceBoundaries) {
    // Every round uses one kind of line end, so that detection picks it and the save writes it
    // back the same way.
    const char *kinds[] = {"\n", "\r\n", "\r"};
    // The lengths lie at and around 32768, 65536 and 98304 (one, two and three pieces), plus 0, 1,
    // 2 and 100000. A line of 32767 bytes followed by CR LF splits the pair across the first
    // boundary.
    const int lengths[] = {0, 1, 2, 32765, 32766, 32767, 32768, 32769, 65534, 65535, 65536, 98303, 100000};
    std::mt19937 gen(1234);
    // One buffer for every round: each load starts it afresh with the default settings.
    EBuffer &b = Open(Dir.File("file"));
    for (int round = 0; round < 120; round++) {
        // Random kind of line end, 1 to 4 lines, and a final line end half the time.
        std::string eol = kinds[gen() % 3];
        int count = 1 + int(gen() % 4);
        bool finalEnd = gen() % 2 == 0;
        std::string bytes, shape;
        for (int i = 0; i < count; i++) {
            int len = lengths[gen() % std::size(lengths)];
            // One length in four is moved by -32 to +31. The max that follows keeps 0 + (-20) from
            // going below 0.
            if (gen() % 4 == 0) len += int(gen() % 64) - 32;
            len = std::max(len, 0);
            for (int j = 0; j < len; j++) {
                char c = char(gen());
                // A random CR or LF would make a mixed file, so both become 'x' and only the
                // chosen line end ends lines.
                bytes += c == '\r' || c == '\n' ? 'x' : c;
            }
            // The line end goes between lines, and after the last only when finalEnd is set.
            if (i < count - 1 || finalEnd) bytes += eol;
            shape += std::to_string(len) + " ";
        }
        // The name holds the line-end size and the line lengths, so a failing round can be written
        // down as a fixed case, as in the next test.
        std::string name = "eol " + std::to_string(eol.size()) + (eol == "\r" ? " CR" : "") + ", lines " +
                           shape + (finalEnd ? "with" : "without") + " a final line end";
        std::string path = Dir.Write("file", bytes);
        // Detection writes the separator and the strip setting into Settings, so the settings are
        // reset here. Without the reset, a CR round would carry its separator into a later LF
        // round.
        b.Settings = DefaultModeFlags();
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1) << name;
        // A final line end leaves an empty last row, so 3 lines with one make 4 rows.
        EXPECT_EQ(b.RCount, count + (finalEnd ? 1 : 0)) << name;
        b.Modified = 1;
        ASSERT_EQ(b.SaveTo(path.c_str()), 1) << name;
        std::string back = Dir.Read("file");
        ASSERT_TRUE(back == bytes) << name << ": " << back.size() << " bytes written back, " << bytes.size()
                                   << " read";
    }
}

// The cases the round trip above found, by name.
TEST_F(LoadSave, LineEndsBeyondTheFirstPiece) {
    // With 32767 'a's, the CR of "\r\n" is the last byte of the first 32768-byte piece and the LF
    // is the first byte of the second.
    std::string piece(32767, 'a'), longer(40000, 'b');
    struct Case {
        const char *Name;
        std::string Bytes;
        // The separator and strip setting that detection must choose; -1 for Strip means nothing
        // is taken off the end of a line.
        int Separator, Strip;
        int Lines;
    } cases[] = {
        {"CR LF cut by the piece boundary", piece + "\r\nx\r\n", '\n', '\r', 3},
        {"CR LF after a first line longer than a piece", longer + "\r\nx\r\n", '\n', '\r', 3},
        {"CR after a first line longer than a piece", longer + "\rx\ry", '\r', -1, 3},
        {"one CR and no LF in the whole file", longer + "\r" + longer, '\r', -1, 2},
        {"a lone CR ends a CR LF file", "a\r\nb\r", '\n', '\r', 2},
    };
    // The detected settings are checked, and then the save must restore each file exactly,
    // including the lone CR at the end of a CR LF file.
    for (const Case &c : cases) {
        std::string path = Dir.Write("file", c.Bytes);
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1) << c.Name;
        EXPECT_EQ(b.Settings.Num[bf::LineSeparator], c.Separator) << c.Name;
        EXPECT_EQ(b.Settings.Num[bf::StripTrailingChar], c.Strip) << c.Name;
        EXPECT_EQ(b.RCount, c.Lines) << c.Name;
        b.Modified = 1;
        ASSERT_EQ(b.SaveTo(path.c_str()), 1) << c.Name;
        EXPECT_TRUE(Dir.Read("file") == c.Bytes) << c.Name;
        view->CloseModel(&b);
    }
}

// Loaded lines share large chunks with their neighbours: each one edited, split, joined or deleted
// must leave every other intact, undo must bring them back, and closing the buffer frees them all
// (the sanitizer build checks the freeing).
TEST_F(LoadSave, LinesLoadedTogetherAreEditedOneByOne) {
    std::string bytes;
    std::vector<std::string> lines;
    std::mt19937 gen(99);
    for (int i = 0; i < 40000; i++) {
        // Mostly short lines, so that several chunks fill; now and then an empty or a long one.
        int len = i % 1000 == 0 ? 70000 : i % 97 == 0 ? 0 : int(gen() % 20);
        std::string line(std::size_t(len), char('a' + i % 26));
        lines.push_back(line);
        bytes += line + "\n";
    }
    // The final LF leaves an empty last row, which the model needs as well.
    lines.push_back("");
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    ASSERT_EQ(TextOf(b), lines);
    // Undo is turned on only after the load, so the loaded text is where the undo walk back has to
    // end.
    b.Settings.Num[bf::Undo] = 1;
    std::vector<std::string> edited = lines;
    for (int step = 0; step < 1000; step++) {
        // The last row is never picked, so JoinLine always has a next row to join.
        int row = int(gen() % std::uint32_t(b.RCount - 1));
        int len = int(edited[std::size_t(row)].size());
        // A column inside the line, or 0 on an empty line.
        int col = len ? int(gen() % std::uint32_t(len)) : 0;
        switch (gen() % 5) {
        case 0:
            ASSERT_EQ(b.InsertText(row, col, 3, "XYZ", 0), 1);
            edited[std::size_t(row)].insert(std::size_t(col), "XYZ");
            break;
        case 1:
            ASSERT_EQ(b.DeleteText(row, col, 1, 0), 1);
            // On an empty line col equals len and there is nothing to take out, so the model stays
            // as it is, but the call must still succeed.
            if (col < len) edited[std::size_t(row)].erase(std::size_t(col), 1);
            break;
        case 2:
            ASSERT_EQ(b.DeleteLine(row, 0), 1);
            edited.erase(edited.begin() + row);
            break;
        case 3:
            ASSERT_EQ(b.SplitLine(row, col), 1);
            // The tail from col becomes a new row after this one, and the head stays in place.
            edited.insert(edited.begin() + row + 1, edited[std::size_t(row)].substr(std::size_t(col)));
            edited[std::size_t(row)].resize(std::size_t(col));
            break;
        default:
            // Joining at the line's own length appends the next row to this one.
            ASSERT_EQ(b.JoinLine(row, len), 1);
            edited[std::size_t(row)] += edited[std::size_t(row) + 1];
            edited.erase(edited.begin() + row + 1);
        }
    }
    // Compared with == so that a failure does not print 40000 lines.
    ASSERT_TRUE(TextOf(b) == edited) << "the edits changed other lines";
    // Undo is repeated until it stops returning 1, which takes the buffer back over all 1000
    // edits.
    while (b.Undo() == 1) {
    }
    EXPECT_TRUE(TextOf(b) == lines) << "undo did not bring the loaded text back";
    // The text brought back by undo must save to the very bytes of the file.
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_TRUE(Dir.Read("file") == bytes);
    view->CloseModel(&b);
}

// Random commands over lines loaded together (two chunks of text, long lines of their own, empty
// ones), each undone and redone in turn against snapshots of a model, then the text saved: every
// state the undo history leads through must be the model's, byte for byte on disk at the end.
TEST_F(LoadSave, UndoAndRedoOverLoadedLinesFollowAModel) {
    using Text = std::vector<std::shared_ptr<const std::string>>; // a snapshot shares unchanged lines
    std::mt19937 gen(5);
    // n at or below 0 gives 0 rather than taking a modulo by zero.
    auto pick = [&gen](int n) { return n <= 0 ? 0 : int(gen() % std::uint32_t(n)); };
    Text model;
    std::string bytes;
    for (int i = 0; i < 1600; i++) {
        // Rows 300 and 1000 are 70000 bytes, every 50th row is empty, and the others are 0 to 1499
        // random bytes.
        int len = i == 300 || i == 1000 ? 70000 : i % 50 == 0 ? 0 : pick(1500);
        auto line = std::make_shared<const std::string>(RandomBytes(std::size_t(len), unsigned(i)));
        std::string clean = *line;
        // Only LF is replaced, so CR and every other byte stay inside the lines; this is why
        // detection and stripping are turned off below.
        std::replace(clean.begin(), clean.end(), '\n', '.');
        model.push_back(std::make_shared<const std::string>(clean));
        bytes += clean + "\n";
    }
    model.push_back(std::make_shared<const std::string>());
    // The two long lines add 140000 bytes, so this check holds only when the short lines alone
    // take more than a chunk.
    ASSERT_GT(bytes.size(), ELineCarver::kChunkSize + 140000) << "the text should fill more than a chunk";
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    // The bytes are taken as they are: LF ends lines, nothing is stripped or expanded.
    b.Settings.Num[bf::DetectLineEnds] = 0;
    b.Settings.Num[bf::LineSeparator] = '\n';
    b.Settings.Num[bf::StripTrailingChar] = -1;
    b.Settings.Num[bf::WriteCR] = 0;
    b.Settings.Num[bf::WriteLF] = 1;
    b.Settings.Num[bf::TabSize] = 1;
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    // Undo is turned on after the load, so the loaded text is snapshot 0. The walk back undoes
    // every command group, up to 400, so the history has to keep all of them.
    b.Settings.Num[bf::Undo] = 1;
    b.Settings.Num[bf::UndoLimit] = -1;
    // The row count is checked first; then every row is compared as a string_view over the line's
    // own characters, without a copy.
    auto same = [&b](const Text &t) {
        if (b.RCount != int(t.size())) return false;
        for (int row = 0; row < b.RCount; row++) {
            const ETextLine *line = b.RealLine(row);
            if (std::string_view(line->Chars.get(), std::size_t(line->Count)) != *t[std::size_t(row)])
                return false;
        }
        return true;
    };
    // LF goes between rows and none after the last, so the empty last row gives the file its final
    // LF, as WriteLF 1 and WriteCR 0 write it.
    auto joined = [](const Text &t) {
        std::string s;
        for (std::size_t i = 0; i < t.size(); i++)
            s += *t[i] + (i + 1 < t.size() ? "\n" : "");
        return s;
    };
    ASSERT_TRUE(same(model));
    // snaps[0] is the text as loaded. Steps that continue push nothing, so snaps[i] is the text
    // after the i-th command actually run.
    std::vector<Text> snaps{model};
    std::string last;
    for (int step = 0; step < 400; step++) {
        // Each command is its own group, so one Undo or Redo moves exactly one snapshot.
        b.BeginCommandGroup();
        int row = pick(b.RCount);
        // Copied, because the model's strings are shared with earlier snapshots. Each edit builds
        // a new string and leaves the snapshots as they were.
        std::string line = *model[std::size_t(row)];
        int len = int(line.size());
        // col may equal len, the place after the last character.
        int col = pick(len + 1);
        switch (pick(7)) {
        case 0:
            last = "InsertText";
            ASSERT_EQ(b.InsertText(row, col, 3, "abc", 1), 1);
            model[std::size_t(row)] =
                std::make_shared<const std::string>(line.insert(std::size_t(col), "abc"));
            break;
        case 1:
            // Nothing follows col on the line, so there is nothing to delete.
            if (col == len) continue;
            last = "DeleteText";
            {
                // Deletes 1 to len - col characters, never going past the line's end.
                int n = 1 + pick(len - col);
                ASSERT_EQ(b.DeleteText(row, col, n, 1), 1);
                model[std::size_t(row)] =
                    std::make_shared<const std::string>(line.erase(std::size_t(col), std::size_t(n)));
            }
            break;
        case 2:
            last = "SplitLine";
            ASSERT_EQ(b.SplitLine(row, col), 1);
            model[std::size_t(row)] = std::make_shared<const std::string>(line.substr(0, std::size_t(col)));
            model.insert(model.begin() + row + 1,
                         std::make_shared<const std::string>(line.substr(std::size_t(col))));
            break;
        case 3:
            // The last row has no next row to join.
            if (row + 1 >= b.RCount) continue;
            last = "JoinLine";
            ASSERT_EQ(b.JoinLine(row, len), 1);
            model[std::size_t(row)] =
                std::make_shared<const std::string>(line + *model[std::size_t(row) + 1]);
            model.erase(model.begin() + row + 1);
            break;
        case 4:
            // At least one row must be left in the buffer.
            if (b.RCount < 2) continue;
            last = "DeleteLine";
            ASSERT_EQ(b.DeleteLine(row, 1), 1);
            model.erase(model.begin() + row);
            break;
        case 5:
            last = "InsertLine";
            // A new empty row goes in before row, and row moves down by one.
            ASSERT_EQ(b.InsertLine(row, 0, 1), 1);
            model.insert(model.begin() + row, std::make_shared<const std::string>());
            break;
        default:
            if (len == 0) continue;
            last = "a character changed in place";
            // pick(len + 1) can give len, which is past the last character.
            col = std::min(col, len - 1);
            // The change is recorded while the byte still holds its old value. Undo has to bring
            // back the snapshot from before the 'Q', so the record must be taken before the write
            // below.
            ASSERT_EQ(b.RecordCharsChange(row, col, 1), 1);
            b.RealLine(row)->Chars[std::size_t(col)] = 'Q';
            line[std::size_t(col)] = 'Q';
            model[std::size_t(row)] = std::make_shared<const std::string>(line);
        }
        ASSERT_TRUE(same(model)) << "step " << step << ": " << last << " at row " << row;
        snaps.push_back(model);
    }
    // Starting at the snapshot before the last, each Undo must land on the one before it, all the
    // way to the loaded text.
    for (int i = int(snaps.size()) - 2; i >= 0; i--) {
        b.BeginCommandGroup();
        ASSERT_EQ(b.Undo(), 1) << "undo to " << i;
        ASSERT_TRUE(same(snaps[std::size_t(i)])) << "undo to " << i;
    }
    // Redo then goes forward one snapshot at a time, back to the last.
    for (std::size_t i = 1; i < snaps.size(); i++) {
        b.BeginCommandGroup();
        ASSERT_EQ(b.Redo(), 1) << "redo to " << i;
        ASSERT_TRUE(same(snaps[i])) << "redo to " << i;
    }
    // With 381 snapshots, half is 190, and the loop undoes from 380 down to 191, leaving the
    // buffer at snaps[190].
    std::size_t half = snaps.size() / 2;
    for (std::size_t i = snaps.size() - 1; i > half; i--) {
        b.BeginCommandGroup();
        ASSERT_EQ(b.Undo(), 1);
    }
    ASSERT_TRUE(same(snaps[half]));
    // The saved file must be the text of the state undone to, as joined gives it, and not any
    // later state.
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_TRUE(Dir.Read("file") == joined(snaps[half])) << "the saved text is not the text undone to";
    view->CloseModel(&b);
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory a load takes at its peak, in times the file's size, measured in a child whose peak is its
// own; -1 when the load failed.
double PeakOfLoad(EBuffer &b, const std::string &path, std::size_t size, int lines) {
    // The child's own peak resident size minus what it held before the load, turned from KiB to
    // bytes, per byte of the file.
    return InChild([&] {
        long long before = StatusKiB("VmRSS:");
        int loaded = b.LoadFrom(path.c_str());
        // -1 when the load failed or gave another row count, so a broken load cannot pass as a
        // small peak.
        return loaded == 1 && b.RCount == lines ? double(StatusKiB("VmHWM:") - before) * 1024 / double(size)
                                                : -1;
    });
}

#endif

// The lines of a loaded file take little more room than the file: no heap block of its own for
// each line's record and text (two blocks a line took over 1.55 times the file). What remains is
// the text, 16 bytes of record, and the line and row arrays (12 bytes a line, and the old line
// array while it doubles).
TEST_F(LoadSave, LoadedLinesTakeLittleMoreThanTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap counts differently";
#else
    // 131000 lines of 100 bytes make a 13.1 MB file.
    std::string bytes;
    std::string line(99, 'x');
    for (int i = 0; i < 131000; i++) // just under a power of two: the line array is nearly full
        bytes += line + "\n";
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    // 131001 rows: the 131000 lines and the empty row after the final LF.
    double peak = PeakOfLoad(b, path, bytes.size(), 131001);
    EXPECT_GT(peak, 0);
    // Per 100 file bytes that is 99 bytes of text, 16 of record and 12 of arrays, about 1.27. The
    // bound leaves room for the old array while it doubles and for a partly filled chunk.
    EXPECT_LE(peak, 1.45) << "the lines take " << peak << " times the file's size";
    view->CloseModel(&b);
#endif
}

// A line longer than the read pieces is built once, in the block it keeps: loading a file of one
// 20 MB line never holds the text twice.
TEST_F(LoadSave, ALongLineIsBuiltOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap counts differently";
#else
    // 20 MiB of 'x' with no line end: one row.
    const std::size_t size = 20 << 20;
    std::string path = Dir.Write("file", std::string(size, 'x'));
    EBuffer &b = Open(path);
    double peak = PeakOfLoad(b, path, size, 1);
    EXPECT_GT(peak, 0);
    // A text held twice would take at least 2.0 times the line, far over this bound.
    EXPECT_LE(peak, 1.3) << "the load took " << peak << " times the line";
    view->CloseModel(&b);
#endif
}

TEST_F(LoadSave, LineEndsAreDetectedFromTheStart) {
    // The first line ends decide the settings. "a\nb\r\n" starts with LF, so nothing is stripped
    // and "b\r" keeps its CR. "a\rb\r\nc" has two CRs before any LF, so CR separates lines and the
    // LF stays at the start of "\nc". A file with no line end keeps the mode's own settings.
    struct Case {
        const char *Name;
        std::string Bytes;
        int Separator, Strip, WriteCR, WriteLF;
        const char *Lines;
    } cases[] = {
        {"LF", "a\nb\r\n", '\n', -1, 0, 1, "a|b\r||"},
        {"CR LF", "a\r\nb\n", '\n', '\r', 1, 1, "a|b||"},
        {"CR: two CRs before any LF", "a\rb\r\nc", '\r', -1, 1, 0, "a|b|\nc|"},
        {"one CR before the LF", "a\rb\nc", '\n', '\r', 1, 1, "a\rb|c|"},
        {"neither: the mode's own", "abc", '\n', '\r', 0, 1, "abc|"},
    };
    for (const Case &c : cases) {
        std::string path = Dir.Write("file", c.Bytes);
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
        EXPECT_EQ(b.Settings.Num[bf::LineSeparator], c.Separator) << c.Name;
        EXPECT_EQ(b.Settings.Num[bf::StripTrailingChar], c.Strip) << c.Name;
        EXPECT_EQ(b.Settings.Num[bf::WriteCR], c.WriteCR) << c.Name;
        EXPECT_EQ(b.Settings.Num[bf::WriteLF], c.WriteLF) << c.Name;
        EXPECT_EQ(Lines(b), c.Lines) << c.Name;
        view->CloseModel(&b);
    }
}

TEST_F(LoadSave, SettingsWithoutDetection) {
    // With detection off, the settings are used as given. A fixed length of 4 over 10 bytes gives
    // "abcd|efgh|ij"; 4 bytes in lines of 2 end exactly and leave an empty last row. The strip
    // character goes only just before a separator, so "c." keeps its dot at the end of the file.
    struct Case {
        const char *Name;
        int Separator, Strip, Fixed, NewlineAtEnd;
        std::string Bytes;
        const char *Lines;
    } cases[] = {
        {"NewlineAtEnd adds no empty last line", '\n', -1, -1, 1, "a\nb\n", "a|b|"},
        {"NewlineAtEnd keeps a last line", '\n', -1, -1, 1, "a\nb", "a|b|"},
        {"NewlineAtEnd on an empty file", '\n', -1, -1, 1, "", "|"},
        {"fixed length", -1, -1, 4, 0, "abcdefghij", "abcd|efgh|ij|"},
        {"fixed length, exact", -1, -1, 2, 0, "abcd", "ab|cd||"},
        {"no separator at all", -1, -1, -1, 0, "ab\ncd", "ab\ncd|"},
        {"strip any character", ';', '.', -1, 0, "a.;b;c.;", "a|b|c||"},
        {"no strip without a line end after it", ';', '.', -1, 0, "a.;c.", "a|c.|"},
    };
    for (const Case &c : cases) {
        std::string path = Dir.Write("file", c.Bytes);
        EBuffer &b = Open(path);
        int *n = b.Settings.Num;
        n[bf::DetectLineEnds] = 0;
        n[bf::LineSeparator] = c.Separator;
        n[bf::StripTrailingChar] = c.Strip;
        n[bf::FixedLineLength] = c.Fixed;
        n[bf::NewlineAtEnd] = c.NewlineAtEnd;
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
        EXPECT_EQ(Lines(b), c.Lines) << c.Name;
        view->CloseModel(&b);
    }
}

TEST_F(LoadSave, FixedLengthLinesAcrossPieces) {
    // 70000 bytes of letters with no line end at all, so fixed-length lines alone split the file.
    std::string bytes;
    for (int i = 0; bytes.size() < 70000; i++)
        bytes += char('a' + i % 26);
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    b.Settings.Num[bf::DetectLineEnds] = 0;
    b.Settings.Num[bf::LineSeparator] = -1;
    // 32768 is not a multiple of 300, so lines cross the piece boundaries: 70000 bytes give 233
    // full lines and one of 100.
    b.Settings.Num[bf::FixedLineLength] = 300;
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    for (int row = 0; row < b.RCount - 1; row++)
        ASSERT_EQ(b.LineCharCount(row), 300) << "row " << row;
    // The last row holds what is left over: 70000 % 300 = 100.
    EXPECT_EQ(b.LineCharCount(b.RCount - 1), int(bytes.size() % 300));
}

TEST_F(LoadSave, ANewFileIsWrittenWithLineFeeds) {
    std::string path = Dir.File("new.txt");
    EBuffer &b = Open(path);
    // There is nothing to read, so LoadFrom returns 0, yet the buffer counts as loaded with one
    // empty row.
    EXPECT_EQ(b.LoadFrom(path.c_str()), 0);
    EXPECT_EQ(Message(), "New file " + path + ".");
    EXPECT_EQ(b.Loaded, 1);
    EXPECT_EQ(Lines(b), "|");
    ASSERT_EQ(b.InsertText(0, 0, 3, "one", 0), 1);
    // A second row is added, so the save writes one LF between the rows and none after "two".
    ASSERT_EQ(b.InsertLine(1, 0, 0), 1);
    ASSERT_EQ(b.InsertText(1, 0, 3, "two", 0), 1);
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_EQ(Dir.Read("new.txt"), "one\ntwo");
    // The file did not exist before, so no backup is made.
    EXPECT_FALSE(FileExists((path + "~").c_str())) << "nothing to back up";
    EXPECT_EQ(b.FileStatValid, 1);
    EXPECT_EQ(b.Modified, 0);
}

TEST_F(LoadSave, FoldMarkersAtTheEndWithPrefixAndSuffix) {
    std::string bytes = "int f() /*FOLD01*/\n{\nx /*fold03*/\ny\n}\nz /*FOLD1*/\n";
    std::string path = Dir.Write("f.c", bytes);
    EBuffer &b = Open(path);
    b.Settings.Num[bf::FoldMarkers] = 2;
    b.Settings.Str[bf::FoldMarkerPrefix - bf::FirstText] = "/*";
    b.Settings.Str[bf::FoldMarkerSuffix - bf::FirstText] = "*/";
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    EXPECT_EQ(Lines(b), "int f() |{|x |y|}|z /*FOLD1*/||");
    ASSERT_EQ(b.FoldCount(), 2);
    EXPECT_EQ(b.FF[0].Line, 0);
    EXPECT_EQ(b.FF[0].Level, 1);
    EXPECT_EQ(b.FF[0].Open, 1);
    EXPECT_EQ(b.FF[1].Line, 2);
    EXPECT_EQ(b.FF[1].Level, 3);
    EXPECT_EQ(b.FF[1].Open, 0);
    // The closed level-3 fold at row 2 hides rows 3 to 6, so only rows 0 to 2 are visible.
    EXPECT_EQ(b.RealToVis(3), -1) << "the closed fold hides the rest of the file";
    EXPECT_EQ(b.VCount, 3);
    b.Modified = 1;
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    // The save writes each marker back, so the file comes back byte for byte.
    EXPECT_EQ(Dir.Read("f.c"), bytes);
}

TEST_F(LoadSave, FoldMarkersAtTheStartNestAndHide) {
    // Rows: 0 a, 1 closed level 0, 2, 3 open level 1 (inside), 4, 5 closed level 2 inside 3, 6,
    // 7 a new level-0 fold that ends the first one, 8.
    std::string bytes = "a\nfold00b\nc\nFOLD01d\ne\nfold02f\ng\nFOLD00h\ni";
    std::string path = Dir.Write("f", bytes);
    EBuffer &b = Open(path);
    b.Settings.Num[bf::FoldMarkers] = 1;
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    EXPECT_EQ(Lines(b), "a|b|c|d|e|f|g|h|i|");
    ASSERT_EQ(b.FoldCount(), 4);
    std::string visible;
    for (int v = 0; v < b.VCount; v++)
        visible += std::to_string(b.VisToReal(v));
    // The closed fold at row 1 hides rows 2 to 6 until row 7's level-0 fold ends it, so rows 0, 1,
    // 7 and 8 are visible.
    EXPECT_EQ(visible, "0178");
    // The folds work as folds made one by one would.
    ASSERT_EQ(b.FoldOpen(1), 1);
    visible.clear();
    for (int v = 0; v < b.VCount; v++)
        visible += std::to_string(b.VisToReal(v));
    EXPECT_EQ(visible, "01234578");
    // Closed again, so the save writes the lower-case marker it read.
    ASSERT_EQ(b.FoldClose(1), 1);
    b.Modified = 1;
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_EQ(Dir.Read("f"), bytes);
}

// Folds made, nested, closed and opened at random are written as markers and read back as the same
// folds over the same text, with the same rows hidden, for markers at either end of a line, with
// and without a prefix and a suffix.
TEST_F(LoadSave, RandomFoldsComeBackFromTheirMarkers) {
    struct Case {
        int Where;
        // Where 1 puts markers at the start of a line and 2 at the end, with and without a prefix
        // or a suffix.
        const char *Prefix, *Suffix;
    } cases[] = {{1, "", ""}, {2, "", ""}, {2, " /*", "*/"}, {1, "#", ""}, {2, "", "}}}"}};
    std::mt19937 gen(3);
    auto pick = [&gen](int n) { return n <= 0 ? 0 : int(gen() % std::uint32_t(n)); };
    auto rows = [](const EBuffer &b) {
        std::vector<int> v;
        for (int i = 0; i < b.VCount; i++)
            v.push_back(b.VisToReal(i));
        return v;
    };
    auto folds = [](const EBuffer &b) {
        std::vector<std::array<int, 3>> v;
        for (const EFoldEntry &f : b.FF)
            v.push_back({f.Line, f.Level, f.Open});
        return v;
    };
    for (const Case &c : cases) {
        for (int round = 0; round < 20; round++) {
            SCOPED_TRACE("markers " + std::to_string(c.Where) + " '" + c.Prefix + "' '" + c.Suffix +
                         "' round " + std::to_string(round));
            std::string bytes;
            for (int i = 0; i < 40; i++)
                bytes += "line " + std::to_string(i) + (i % 7 == 0 ? " FOLD" : "") + "\n";
            std::string path = Dir.Write("f", bytes);
            EBuffer &b = Open(path);
            // Markers are off for the first load, so the folds come only from the random commands
            // below.
            b.Settings.Num[bf::FoldMarkers] = 0;
            ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
            for (int step = 0; step < 60; step++) {
                int row = pick(b.RCount);
                // Results are not checked: a command may do nothing, and the folds left at the end
                // are taken as they are.
                switch (pick(5)) {
                case 0:
                case 1: b.FoldCreate(row); break;
                case 2: b.FoldClose(row); break;
                case 3: b.FoldOpen(row); break;
                default: pick(2) ? b.FoldDemote(row) : b.FoldPromote(row);
                }
            }
            std::vector<std::string> text = TextOf(b);
            auto shown = rows(b);
            auto made = folds(b);
            // Markers are set only for the save and the second load, so the folds have to travel
            // through the file.
            b.Settings.Num[bf::FoldMarkers] = c.Where;
            b.Settings.Str[bf::FoldMarkerPrefix - bf::FirstText] = c.Prefix;
            b.Settings.Str[bf::FoldMarkerSuffix - bf::FirstText] = c.Suffix;
            ASSERT_EQ(b.SaveTo(path.c_str()), 1);
            view->CloseModel(&b);
            EBuffer &again = Open(path);
            again.Settings.Num[bf::FoldMarkers] = c.Where;
            again.Settings.Str[bf::FoldMarkerPrefix - bf::FirstText] = c.Prefix;
            again.Settings.Str[bf::FoldMarkerSuffix - bf::FirstText] = c.Suffix;
            ASSERT_EQ(again.LoadFrom(path.c_str()), 1);
            EXPECT_EQ(TextOf(again), text);
            EXPECT_EQ(folds(again), made);
            EXPECT_EQ(rows(again), shown);
            view->CloseModel(&again);
            // Removes the backup the save left, so every round starts with the same files.
            unlink((path + "~").c_str());
        }
    }
}

TEST_F(LoadSave, AFoldIsWrittenAsItsMarker) {
    std::string path = Dir.Write("f", "text\nmore");
    EBuffer &b = Open(path);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    // The expected output shows an open fold of level 7 on row 1.
    b.FF.push_back(EFoldEntry{1, 7, 1, 0});
    b.Settings.Num[bf::FoldMarkers] = 1;
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    // Open and at the start: "FOLD" and two digits before the text. Closed and at the end: the
    // prefix, then "fold07", with no suffix since none is set.
    EXPECT_EQ(Dir.Read("f"), "text\nFOLD07more");
    b.FF[0].Open = 0;
    b.Settings.Num[bf::FoldMarkers] = 2;
    b.Settings.Str[bf::FoldMarkerPrefix - bf::FirstText] = " // ";
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_EQ(Dir.Read("f"), "text\nmore // fold07");
    b.Settings.Num[bf::FoldMarkers] = 0;
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    // With markers off, no marker is written, even though the fold is still in FF.
    EXPECT_EQ(Dir.Read("f"), "text\nmore");
}

TEST_F(LoadSave, AFileWithoutWritePermissionLoadsReadOnly) {
    std::string path = Dir.Write("ro", "text\n");
    chmod(path.c_str(), 0444);
    EBuffer &b = Open(path);
    ASSERT_EQ(b.Settings.Num[bf::ReadOnly], 0);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    // Write permission is checked at load time and turns on ReadOnly, so the save is refused.
    EXPECT_EQ(b.Settings.Num[bf::ReadOnly], 1);
    EXPECT_EQ(b.FileSave(), 0);
    EXPECT_EQ(Message(), "File is read-only.");
    chmod(path.c_str(), 0644);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    // Each load sets ReadOnly anew from the file's permissions.
    EXPECT_EQ(b.Settings.Num[bf::ReadOnly], 0) << "whatever the last load said";
}

TEST_F(LoadSave, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkfifo(Dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string Path;
        int Errno;
    } cases[] = {{Dir.File("fifo"), 0}, {Dir.Path, EISDIR}, {"/dev/null", 0}};
    for (const Case &c : cases) {
        EBuffer &b = Open(c.Path);
        EXPECT_EQ(b.LoadFrom(c.Path.c_str()), 0) << c.Path;
        if (c.Errno == 0)
            EXPECT_EQ(Message(), "Could not open file " + c.Path + ": not a regular file.");
        else
            EXPECT_EQ(Message(), "Could not open file " + c.Path + " (errno=" + std::to_string(c.Errno) +
                                     ", " + std::strerror(c.Errno) + ") .");
        // Even a refused file leaves the buffer loaded and unchanged.
        EXPECT_EQ(b.Loaded, 1);
        EXPECT_EQ(b.Modified, 0);
        view->CloseModel(&b);
    }
}

TEST_F(LoadSave, AFailedSaveRestoresTheOldFileAndKeepsTheBufferModified) {
    std::string old(100000, 'o');
    struct Case {
        const char *Name;
        long long WriteLimit;
        bool FailClose;
    } cases[] = {
        {"full disk at the start", 0, false},
        {"full disk part way", 40000, false},
        {"failed close", -1, true},
    };
    for (const Case &c : cases) {
        std::string path = Dir.Write("file", old);
        // An unusual mode, so that the check below shows the restored file was not made with a
        // default mode.
        chmod(path.c_str(), 0640);
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
        ASSERT_EQ(b.InsertText(0, 0, 3, "new", 0), 1);
        // An odd value, so the check shows the failed save left Modified alone instead of setting
        // it again.
        b.Modified = 5;
        FailingOps ops;
        ops.WriteLimit = c.WriteLimit;
        ops.FailClose = c.FailClose;
        // Answers the error box that the failed save brings up.
        headless::AnswerDialog(0);
        EXPECT_EQ(b.SaveTo(path.c_str(), ops), 0) << c.Name;
        EXPECT_EQ(TakeBox(), "Error writing file, backup restored.") << c.Name;
        EXPECT_TRUE(Dir.Read("file") == old) << c.Name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.Name << ": the restored file keeps its mode";
        EXPECT_EQ(b.Modified, 5) << c.Name;
        view->CloseModel(&b);
    }
}

// A failed save puts the old bytes back through the file it rewrote: a symbolic link stays a link,
// every hard link holds the old text, the file keeps its time so the next save asks nothing about
// the editor's own restore, and the message line tells of the failure.
TEST_F(LoadSave, AFailedSaveWritesTheOldTextBackThroughEveryName) {
    std::string old(100000, 'o');
    enum class Name { Itself, SymbolicLink, HardLink };
    struct Case {
        const char *Title;
        Name Kind;
        int KeepBackups;
    } cases[] = {
        {"the file itself", Name::Itself, 1},
        {"a symbolic link", Name::SymbolicLink, 0},
        {"a hard link", Name::HardLink, 1},
    };
    for (const Case &c : cases) {
        std::string target = Dir.Write("target", old);
        std::string name = target;
        if (c.Kind != Name::Itself) name = Dir.File("link");
        int linked = c.Kind == Name::SymbolicLink ? symlink(target.c_str(), name.c_str())
                     : c.Kind == Name::HardLink   ? link(target.c_str(), name.c_str())
                                                  : 0;
        ASSERT_EQ(linked, 0) << c.Title;
        // A fixed time far in the past, nanoseconds included, so any write by the restore would
        // show in the file's time.
        struct timespec past[2] = {{1000000000, 5}, {1000000000, 5}};
        ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), past, 0), 0);
        EBuffer &b = Open(name);
        ASSERT_EQ(b.LoadFrom(name.c_str()), 1) << c.Title;
        b.Settings.Num[bf::KeepBackups] = c.KeepBackups;
        ASSERT_EQ(b.InsertText(0, 0, 3, "new", 0), 1);
        FailingOps ops;
        ops.WriteLimit = 40000;
        headless::AnswerDialog(0);
        EXPECT_EQ(b.SaveTo(name.c_str(), ops), 0) << c.Title;
        EXPECT_EQ(TakeBox(), "Error writing file, backup restored.") << c.Title;
        EXPECT_EQ(Message(), "Error writing file, backup restored.") << c.Title;
        struct stat st;
        // lstat looks at the name itself, so a link replaced by a plain file would show here.
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.Kind == Name::SymbolicLink) << c.Title;
        EXPECT_TRUE(Dir.Read("target") == old) << c.Title;
        // Read through the name given, which for a link reaches the target.
        EXPECT_TRUE(TempDir::ReadFile(name) == old) << c.Title;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, past[1].tv_sec) << c.Title << ": the restored file keeps its time";
        EXPECT_EQ(FileExists((name + "~").c_str()), c.KeepBackups == 1) << c.Title;

        // With the time kept, the next save finds the file as loaded, brings up no dialog, and
        // writes "new" before the old text.
        std::size_t asked = headless::DialogCalls().size();
        EXPECT_EQ(b.SaveTo(name.c_str()), 1) << c.Title;
        EXPECT_EQ(headless::DialogCalls().size(), asked) << c.Title << ": nothing to ask after the restore";
        EXPECT_EQ(Dir.Read("target").substr(0, 4), "newo") << c.Title;
        view->CloseModel(&b);
        // Removes the link and backups so that the next case starts from the target alone.
        unlink(Dir.File("link").c_str());
        unlink(Dir.File("link~").c_str());
        unlink(Dir.File("target~").c_str());
    }
}

// A file-size limit (ulimit -f) makes the writes fail with EFBIG, as the programs ignore SIGXFSZ:
// the save takes its failure path instead of ending the editor with the file cut at the limit.
TEST_F(LoadSave, AFileSizeLimitFailsTheSaveAndLosesNothing) {
    std::string old(100000, 'o');
    struct Case {
        const char *Title;
        rlim_t Limit;
        const char *Box;
    } cases[] = {
        {"the new text passes the limit", 150000, "Error writing file, backup restored."},
        {"the backup passes the limit", 50000, "Could not create backup file."},
    };
    for (const Case &c : cases) {
        std::string path = Dir.Write("file", old);
        Dir.Write("file~", "the earlier backup");
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
        // The new text is 200000 bytes. A limit of 150000 lets the 100000-byte backup through but
        // stops the new text. A limit of 50000 stops the backup itself, so the file is never
        // touched.
        ASSERT_EQ(b.InsertText(0, 0, 100000, std::string(100000, 'n').c_str(), 0), 1);
        headless::AnswerDialog(0);
        // Flushed before the fork so that buffered output is not written twice.
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The signal setting and the limit are changed in the child only, so the test process
            // keeps its own.
            IgnoreWriteSignals();
            struct rlimit limit = {c.Limit, c.Limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            int saved = b.SaveTo(path.c_str());
            const auto &calls = headless::DialogCalls();
            // The save must fail with this message both in the last box and on the message line.
            bool boxed = !calls.empty() && calls.back().Message == c.Box && Message() == c.Box;
            _exit(saved == 0 && boxed ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_FALSE(WIFSIGNALED(status)) << c.Title << ": ended by signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.Title << ": the save did not fail with " << c.Box;
        EXPECT_TRUE(Dir.Read("file") == old) << c.Title << ": " << Dir.Read("file").size() << " bytes left";
        // Only when the backup could not be written: the earlier backup is then still there,
        // unchanged.
        if (c.Limit < old.size()) {
            EXPECT_TRUE(Dir.Read("file~") == "the earlier backup")
                << c.Title << ": the earlier backup is kept";
        }
        view->CloseModel(&b);
    }
}

// A new file that cannot be written goes again; named through a symbolic link whose target did not
// exist, the link stays and only the file the save made behind it goes.
TEST_F(LoadSave, AFailedSaveOfANewFileLeavesNoFile) {
    struct Case {
        const char *Title;
        bool Linked;
    } cases[] = {
        {"a new name", false},
        {"a link to a file not there yet", true},
    };
    for (const Case &c : cases) {
        std::string target = Dir.File("new");
        std::string path = target;
        if (c.Linked) {
            path = Dir.File("link");
            // A relative link to "new", which does not exist yet, so the save creates the file
            // behind the link.
            ASSERT_EQ(symlink("new", path.c_str()), 0);
        }
        EBuffer &b = Open(path);
        // A new name: the load returns 0 with an empty buffer, which is why its result is not
        // checked.
        b.LoadFrom(path.c_str());
        ASSERT_EQ(b.InsertText(0, 0, 3, "new", 0), 1);
        FailingOps ops;
        ops.WriteLimit = 0;
        headless::AnswerDialog(0);
        EXPECT_EQ(b.SaveTo(path.c_str(), ops), 0) << c.Title;
        // No backup exists for a new file, so the box gives the errno of the refused write.
        EXPECT_EQ(TakeBox(), "Error writing " + path + " (errno=28).") << c.Title;
        EXPECT_FALSE(FileExists(target.c_str())) << c.Title << ": the half-written file is left";
        struct stat st;
        EXPECT_EQ(lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode), c.Linked)
            << c.Title << ": the name given is not as it was";
        EXPECT_NE(b.Modified, 0) << c.Title;
        view->CloseModel(&b);
        // Clears the link, or whatever the save left under the name, for the next case.
        unlink(path.c_str());
    }
}

TEST_F(LoadSave, WritingElsewhereNeitherMarksSavedNorDeletesThatFile) {
    std::string own = Dir.Write("own", "own\n");
    std::string other = Dir.Write("other", "other text");
    EBuffer &b = Open(own);
    ASSERT_EQ(b.LoadFrom(own.c_str()), 1);
    struct stat loaded = b.FileStat;
    ASSERT_EQ(b.InsertText(0, 0, 1, "x", 0), 1);
    int modified = b.Modified;

    FailingOps ops;
    // Two bytes pass, and then the write fails partway through the other file.
    ops.WriteLimit = 2;
    headless::AnswerDialog(0);
    EXPECT_EQ(b.SaveTo(other.c_str(), ops), 0);
    EXPECT_EQ(Dir.Read("other"), "other text") << "a failed write to another file puts it back";
    EXPECT_EQ(TakeBox(), "Error writing file, backup restored.");

    // A good save elsewhere writes the buffer's text there but leaves its own file, its changed
    // mark and its stat as they were.
    ASSERT_EQ(b.SaveTo(other.c_str()), 1);
    EXPECT_EQ(Dir.Read("other"), "xown\n");
    EXPECT_EQ(Dir.Read("own"), "own\n");
    EXPECT_EQ(b.Modified, modified) << "the buffer's own file was not saved";
    EXPECT_EQ(b.FileStat.st_ino, loaded.st_ino);
    EXPECT_EQ(b.FileStatValid, 1);

    // A copy elsewhere does not ask about the buffer's own file changing on disk.
    Dir.Write("own", "changed on disk, longer");
    ASSERT_EQ(b.SaveTo(Dir.File("third").c_str()), 1);
    EXPECT_EQ(TakeBox(), "");
}

TEST_F(LoadSave, BackupsAreKeptOrRemoved) {
    std::string path = Dir.Write("file", "old");
    EBuffer &b = Open(path);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    // With KeepBackups 0, no backup is left after the save; with 1, it holds the text from before.
    b.Settings.Num[bf::KeepBackups] = 0;
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_FALSE(FileExists((path + "~").c_str()));
    b.Settings.Num[bf::KeepBackups] = 1;
    ASSERT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_EQ(Dir.Read("file~"), "old");

    // No backup can be made: nothing is written.
    ASSERT_EQ(unlink((path + "~").c_str()), 0);
    // "file~" becomes a directory, with a non-empty directory "fil~" beside it; the save must then
    // refuse and leave "old".
    mkdir((path + "~").c_str(), 0700);
    mkdir(Dir.File("fil~").c_str(), 0700);
    Dir.Write("fil~/x", "");
    ASSERT_EQ(b.InsertText(0, 0, 1, "!", 0), 1);
    headless::AnswerDialog(0);
    EXPECT_EQ(b.SaveTo(path.c_str()), 0);
    EXPECT_EQ(TakeBox(), "Could not create backup file.");
    EXPECT_EQ(Dir.Read("file"), "old");
}

TEST_F(LoadSave, AFileChangedOnDiskAsksBeforeItIsOverwritten) {
    std::string path = Dir.Write("file", "old");
    EBuffer &b = Open(path);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    // The file changes on disk after the load, so the next save asks first.
    Dir.Write("file", "changed elsewhere");
    headless::AnswerDialog(1); // "&Cancel"
    EXPECT_EQ(b.SaveTo(path.c_str()), 0);
    const headless::DialogCall &ask = headless::DialogCalls().back();
    EXPECT_EQ(ask.Title, "File Changed on Disk");
    EXPECT_EQ(ask.Message, path);
    EXPECT_EQ(ask.Buttons, (std::vector<std::string>{"&Save", "&Cancel"}));
    // The dialog's title, message, buttons and flags are checked as they are given.
    EXPECT_EQ(ask.Flags, 4);
    EXPECT_EQ(Dir.Read("file"), "changed elsewhere");
    headless::AnswerDialog(0); // "&Save"
    // Answered Save, the buffer's text overwrites the change on disk, and the next save has
    // nothing to ask.
    EXPECT_EQ(b.SaveTo(path.c_str()), 1);
    EXPECT_EQ(Dir.Read("file"), "old");
    EXPECT_EQ(b.SaveTo(path.c_str()), 1) << "saved: nothing to ask any more";
}

TEST_F(LoadSave, ALoadThatFailsPartWayCannotBeSavedOverTheFile) {
    std::string bytes;
    while (bytes.size() < 100000)
        bytes += "some line\n";
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    FailingOps ops;
    // The first 32 KB piece comes in, about 3276 lines of 10 bytes; the next read fails with EIO.
    ops.ReadLimit = 32768;
    headless::AnswerDialog(0);
    EXPECT_EQ(b.LoadFrom(path.c_str(), ops), 0);
    EXPECT_EQ(TakeBox(), "Error loading " + path + ": " + std::strerror(EIO) + ".");
    EXPECT_GT(b.RCount, 1000);
    EXPECT_LT(b.RCount, 5000) << "the lines read so far";
    EXPECT_EQ(b.VCount, b.RCount);
    // The partial text is made read-only and unchanged, so neither an edit nor a save can put it
    // over the file.
    EXPECT_EQ(b.Modified, 0) << "nothing asks to save it at exit";
    EXPECT_EQ(b.Settings.Num[bf::ReadOnly], 1);
    EXPECT_EQ(b.InsertText(0, 0, 1, "x", 0), 0);
    EXPECT_EQ(b.FileSave(), 0);
    EXPECT_TRUE(Dir.Read("file") == bytes);
    // A reload with real reads gets all 100000 bytes: 10000 lines and the empty last row.
    ASSERT_EQ(b.Reload(), 1) << "a good load ends it";
    EXPECT_EQ(b.Settings.Num[bf::ReadOnly], 0);
    EXPECT_EQ(b.RCount, 10001);
}

// A file with a line longer than the editor can hold (a limit lowered from 2 GB, and a sparse file
// for the gigabytes): the load stops at that line and says so once, also when a view shows the
// buffer again, and what was read is never saved over the file, whatever the read-only setting.
TEST_F(LoadSave, AFileWithALineTooLongIsReadOnceAndNeverSavedOverItself) {
    // Lowers the line limit to 100000 for this test only, and puts back kLoadLineLimit when it
    // ends, even when an ASSERT returns early.
    struct Limit {
        Limit() { LoadLineLimit = 100000; }
        ~Limit() { LoadLineLimit = kLoadLineLimit; }
    } limit;
    std::string path = Dir.Write("file", "first\n");
    // Extended to 1 MiB: "first\n" followed by zero bytes with no line end, a second line far over
    // the limit.
    ASSERT_EQ(truncate(path.c_str(), 1 << 20), 0);
    const std::string bytes = Dir.Read("file");
    ASSERT_EQ(symlink(path.c_str(), Dir.File("link").c_str()), 0);
    EBuffer &b = Open(path);
    EBuffer &other = Open(Dir.Write("other", "text"));
    headless::AnswerDialog(0);
    view->ShowModel(&b); // shown first: read now
    EXPECT_EQ(TakeBox(),
              "Error loading " + path + ": a line is longer than the editor can hold (100000 bytes).");
    EXPECT_EQ(b.Loaded, 1);
    // Row 0 holds "first"; row 1 holds the long line, cut at or before the limit.
    ASSERT_EQ(b.RCount, 2);
    EXPECT_EQ(b.RealLine(0)->Count, 5);
    EXPECT_GT(b.RealLine(1)->Count, 0);
    EXPECT_LE(b.RealLine(1)->Count, 100000) << "the line up to the limit";
    view->ShowModel(&other);
    // Shown again after another buffer, it must not be read again or bring up the box a second
    // time.
    view->ShowModel(&b);
    EXPECT_EQ(TakeBox(), "") << "shown again, the file is not read again";

    // The refusal must hold even with read-only off and the text changed.
    b.Settings.Num[bf::ReadOnly] = 0; // the user turns read-only off
    ASSERT_EQ(b.InsertText(0, 0, 3, "new", 0), 1);
    const std::string refused =
        " was not loaded whole: saving over it would cut it short; use Save As with another name.";
    headless::AnswerDialog(0);
    EXPECT_EQ(b.FileSave(), 0);
    EXPECT_EQ(TakeBox(), path + refused);
    headless::AnswerDialog(0);
    // The refusal follows the file and not the name: the symbolic link to it is refused as well.
    EXPECT_EQ(b.SaveTo(Dir.File("link").c_str()), 0) << "nor through another name of the file";
    EXPECT_EQ(TakeBox(), Dir.File("link") + refused);
    view->ShowModel(&other);
    headless::AnswerDialog(0);
    EXPECT_EQ(other.SaveTo(Dir.File("link").c_str()), 0) << "nor by another buffer";
    EXPECT_EQ(TakeBox(), Dir.File("link") + refused);
    view->ShowModel(&b);
    EXPECT_TRUE(Dir.Read("file") == bytes);
    EXPECT_FALSE(FileExists((path + "~").c_str())) << "not even a backup was made";

    std::string copy = Dir.File("copy");
    // Save As to another name writes what was read, and the buffer then takes that name, so
    // FileSave works.
    ASSERT_EQ(b.SaveAsFile(copy.c_str()), 1) << "another name takes what was read";
    EXPECT_EQ(Dir.Read("copy").substr(0, 9), "newfirst\n");
    EXPECT_EQ(b.Modified, 0);
    ASSERT_EQ(b.InsertText(0, 0, 1, "x", 0), 1);
    EXPECT_EQ(b.FileSave(), 1) << "and keeps it";
    // Two answers are queued: one for the overwrite question and one for the refusal box.
    headless::AnswerDialog(0); // "&Overwrite"
    headless::AnswerDialog(0);
    EXPECT_EQ(b.SaveAsFile(path.c_str()), 0) << "Save As back to the file";
    EXPECT_EQ(TakeBox(), path + refused);
    // The refused Save As leaves the buffer under the name it had.
    EXPECT_EQ(b.FileName, copy);
    EXPECT_TRUE(Dir.Read("file") == bytes);

    LoadLineLimit = kLoadLineLimit;
    // With the real limit, the whole file loads, and nothing is refused any more.
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    EXPECT_FALSE(b.WouldCutShort(path.c_str())) << "a whole load ends it";
}

// A file far larger than memory whose first line is long (a disk image, a sparse file): the room
// taken ahead for that line is what the system can give, so the load goes on (here until a read
// fails) and the editor, with the work in its other buffers, lives. The child's address space is
// limited, so that no machine grants the room (the sanitizers need theirs unlimited).
TEST_F(LoadSave, AFileLargerThanMemoryDoesNotEndTheEditor) {
    std::string path = Dir.File("huge");
    // off_t(100) << 30 is 100 GiB, a sparse file with no line end: one line as long as the file.
    ASSERT_EQ(truncate(Dir.Write("huge", "").c_str(), off_t(100) << 30), 0) << "a sparse file of 100 GB";
    EBuffer &b = Open(path);
    headless::AnswerDialog(0);
    ExpectInChild([&] {
#if !defined(__SANITIZE_ADDRESS__)
        // 3 GiB of address space: room for a 100 GB line cannot be given, so the load has to carry
        // on with less.
        struct rlimit limit = {rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        FailingOps ops;
        // After 4 MiB the reads fail with EIO, which is the error the box must show.
        ops.ReadLimit = 4 << 20;
        int loaded = b.LoadFrom(path.c_str(), ops);
        const auto &calls = headless::DialogCalls();
        bool boxed = !calls.empty() &&
                     calls.back().Message == "Error loading " + path + ": " + std::strerror(EIO) + ".";
        // The child exits with 0 only when the load failed, the box showed EIO and one row is
        // left.
        return loaded == 0 && boxed && b.RCount == 1 ? 0 : 1;
    });
}

// Short lines, endlessly, as a file far larger than memory would give them.
class EndlessLines : public EFileOps {
  public:
    // The text repeats 100-byte lines and is at least two buffers long. Starting at At % 100 keeps
    // each read in step with the last, and len is capped at one buffer, so the copy never runs
    // past the text. No read ever returns 0, so the file never ends.
    ssize_t Read(int, void *data, std::size_t len) override {
        static const std::string lines = [] {
            std::string s;
            while (s.size() < 2 * kFileBufferSize)
                s += std::string(99, 'x') + "\n";
            return s;
        }();
        len = std::min(len, std::size_t(kFileBufferSize));
        std::memcpy(data, lines.data() + At % 100, len);
        At += len;
        return ssize_t(len);
    }
    std::size_t At = 0;
};

// A file of short lines larger than memory: the records and the line array run out, not a single
// line. The load fails as a load, gives its memory back, and the editor and its other buffers go
// on (another buffer loads). The child may map only a little more than it already has.
TEST_F(LoadSave, AFileOfShortLinesLargerThanMemoryDoesNotEndTheEditor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers cannot run in a limited address space";
#endif
    std::string path = Dir.Write("huge", "x\n");
    std::string small = Dir.Write("small", "one\ntwo\n");
    EBuffer &other = Open(small);
    ASSERT_EQ(other.LoadFrom(small.c_str()), 1);
    ASSERT_EQ(other.InsertText(0, 0, 3, "new", 0), 1);
    EBuffer &b = Open(path);
    headless::AnswerDialog(0);
    ExpectInChild([&] {
        long pages = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // The child may map what it already has (the first field of statm, in pages) plus 96 MiB.
        rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(96) << 20);
        struct rlimit limit = {room, room};
        // 2 marks a child that could not set its limit, apart from a load that went wrong.
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 2;
        EndlessLines ops;
        int loaded = b.LoadFrom(path.c_str(), ops);
        const auto &calls = headless::DialogCalls();
        bool boxed = !calls.empty() && calls.back().Message == "Error loading " + path + ": out of memory.";
        // After the failure, the buffer holds one empty row and is not marked changed.
        bool emptied = b.RCount == 1 && b.VCount == 1 && b.RealLine(0)->Count == 0 && b.Modified == 0;
        // More than 32 MiB read, over 335000 lines of 100 bytes, so the lines and their records
        // used up the memory.
        bool reads = ops.At > (std::size_t(32) << 20); // the limit was reached by the lines
        // A later load into the same buffer must work, and the other buffer must keep its edit:
        // "newone" is 6 characters.
        bool again = b.LoadFrom(small.c_str()) == 1 && b.RCount == 3;
        bool kept = other.Modified != 0 && other.RCount == 3 && other.RealLine(0)->Count == 6;
        return loaded == 0 && boxed && emptied && reads && again && kept ? 0 : 1;
    });
}

TEST_F(LoadSave, ReloadKeepsTheCursorAndFileSaveTrims) {
    std::string path = Dir.Write("file", "a  \nb\t\nc\nd\n");
    EBuffer &b = Open(path);
    // MoveToReal(1, 2, 0) gives the cursor that must be at row 2, column 1 after the reload.
    ASSERT_EQ(b.Load(), 1);
    ASSERT_EQ(b.MoveToReal(1, 2, 0), 1);
    Dir.Write("file", "1\n2\n3\n4\n5");
    // The reload reads the new text and keeps the cursor where it was, since row 2 exists in the
    // new text too.
    ASSERT_EQ(b.Reload(), 1);
    EXPECT_EQ(Lines(b), "1|2|3|4|5|");
    EXPECT_EQ(b.Cursor.Row, 2);
    EXPECT_EQ(b.Cursor.Col, 1);
    Dir.Write("file", "a  \nb\t\n");
    ASSERT_EQ(b.Reload(), 1);
    // TrimOnSave takes trailing blanks off on FileSave, so "a  " is written as "a" and "b\t" as
    // "b".
    b.Settings.Num[bf::TrimOnSave] = 1;
    ASSERT_EQ(b.FileSave(), 1);
    EXPECT_EQ(Dir.Read("file"), "a\nb\n");
}

} // namespace
