// Writing a block to a file in each block mode, appending, and what a failed write leaves.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "editor/e_loadsave.h"
#include "file_fixture.h"
#include "views/s_files.h"

namespace {

// Writes fail once limit bytes went out.
class FullDisk : public EFileOps {
  public:
    // Counts the bytes that pass. A write that would take the total past Limit fails whole with
    // ENOSPC and is not counted. With a limit of 3, a 6-byte first write fails at once.
    explicit FullDisk(long long limit) : Limit(limit) {}
    ssize_t Write(int fd, const void *data, std::size_t len) override {
        if (Written + (long long)len > Limit) {
            errno = ENOSPC;
            return -1;
        }
        Written += (long long)len;
        return EFileOps::Write(fd, data, len);
    }
    // Written starts at 0 in each object, so each case builds its own.
    long long Limit, Written = 0;
};

class BlockFile : public FileTest {
  protected:
    // Rewrites the file "text" with five LF-ended lines on every call, then opens and loads it. A
    // failed load fails the test but still returns the buffer.
    EBuffer &Text() {
        std::string path = Dir.Write("text", "line0\nline1\nline2\nline3\nab\n");
        EBuffer &b = Open(path);
        EXPECT_EQ(b.LoadFrom(path.c_str()), 1);
        return b;
    }
    // Sets mode and corners directly, with no marking command.
    void Mark(EBuffer &b, int mode, EPos bb, EPos be) {
        b.BlockMode = mode;
        b.BB = bb;
        b.BE = be;
    }
};

TEST_F(BlockFile, EachModeWritesItsText) {
    struct Case {
        const char *Name;
        int Mode;
        EPos BB, BE;
        int CR;
        std::string Out;
        int Lines;
    } cases[] = {
        {"stream to column 0", 1, {1, 2}, {3, 0}, 1, "ne1\r\nline2\r\n\r\n", 3},
        {"stream in one line", 1, {0, 1}, {0, 3}, 0, "in\n", 1},
        {"lines", 0, {1, 0}, {3, 0}, 0, "line1\nline2\n", 2},
        {"columns, cut at the line end", 2, {2, 3}, {5, 9}, 0, "e2\ne3\n\n", 3},
    };
    EBuffer &b = Text();
    // One buffer writes every case to the same file without appending, so each case replaces the
    // one before.
    for (const Case &c : cases) {
        Mark(b, c.Mode, c.BB, c.BE);
        b.Settings.Num[bf::WriteCR] = c.CR;
        std::string out = Dir.File("out");
        ASSERT_EQ(b.BlockWriteTo(out.c_str(), 0), 1) << c.Name;
        EXPECT_EQ(Dir.Read("out"), c.Out) << c.Name;
        // The byte count in the message is the size of the expected output, CRs included.
        EXPECT_EQ(Message(), "Wrote " + out + ", " + std::to_string(c.Lines) + " lines, " +
                                 std::to_string(c.Out.size()) + " bytes.")
            << c.Name;
    }
    // With both corners unset there is no block, so the call fails and creates no file.
    b.BB = b.BE = EPos{-1, -1};
    EXPECT_EQ(b.BlockWriteTo(Dir.File("none").c_str(), 0), 0) << "no block";
    EXPECT_FALSE(FileExists(Dir.File("none").c_str()));
}

// Appending adds the line block to "old\n". A later replace writes only the block yet keeps the
// permission bits 0604 set beforehand.
TEST_F(BlockFile, ReplacingKeepsTheModeAndAppendingAdds) {
    EBuffer &b = Text();
    Mark(b, 0, {0, 0}, {1, 0});
    std::string out = Dir.Write("out", "old\n");
    chmod(out.c_str(), 0604);
    ASSERT_EQ(b.BlockWriteTo(out.c_str(), 1), 1);
    EXPECT_EQ(Dir.Read("out"), "old\nline0\n");
    ASSERT_EQ(b.BlockWriteTo(out.c_str(), 0), 1);
    EXPECT_EQ(Dir.Read("out"), "line0\n");
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST_F(BlockFile, AFailedWriteLeavesTheFileAsItWas) {
    EBuffer &b = Text();
    Mark(b, 0, {0, 0}, {4, 0});
    struct Case {
        const char *Name;
        bool Exists;
        int Append;
    } cases[] = {
        {"replace", true, 0}, {"append", true, 1}, {"new file", false, 0}, {"new by append", false, 1}};
    // Four cases: replacing and appending, each to an existing file and to a missing one. Each
    // case must leave the old content, or no file at all.
    for (const Case &c : cases) {
        std::string out = Dir.File("out");
        // Removes the previous case's file. The call's failure is ignored when there is none.
        unlink(out.c_str());
        if (c.Exists) Dir.Write("out", "precious\n");
        FullDisk ops(3);
        // Set before the call that shows the error box. TakeBox reads that box's text afterwards.
        headless::AnswerDialog(0);
        EXPECT_EQ(b.BlockWriteTo(out.c_str(), c.Append, ops), 0) << c.Name;
        EXPECT_EQ(TakeBox(), "Failed to write block to " + out) << c.Name;
        if (c.Exists)
            EXPECT_EQ(Dir.Read("out"), "precious\n") << c.Name;
        else
            EXPECT_FALSE(FileExists(out.c_str())) << c.Name;
        // Any name containing ".wib~" left in the directory is a temporary file the failed write
        // did not remove.
        std::string listing;
        for (const auto &e : std::filesystem::directory_iterator(Dir.Path))
            listing += e.path().filename().string() + " ";
        EXPECT_EQ(listing.find(".wib~"), std::string::npos)
            << c.Name << ": a temporary file stayed: " << listing;
    }
}

// A block is written through the name as it stands: a symbolic link stays a link and its target
// gets the text, a hard link's other name sees it too; a failed write puts the old text back in
// the same file.
TEST_F(BlockFile, WritesThroughLinks) {
    EBuffer &b = Text();
    Mark(b, 0, {0, 0}, {1, 0});
    // Both link kinds in turn. The target is rewritten to "old\n" and the link made anew on each
    // pass.
    for (bool symbolic : {true, false}) {
        const char *kind = symbolic ? "symbolic link" : "hard link";
        std::string target = Dir.Write("target", "old\n"), name = Dir.File("link");
        unlink(name.c_str());
        ASSERT_EQ(symbolic ? symlink(target.c_str(), name.c_str()) : link(target.c_str(), name.c_str()), 0);

        // The failed write comes first: through either kind of link, the target keeps its old
        // text.
        FullDisk full(3);
        headless::AnswerDialog(0);
        EXPECT_EQ(b.BlockWriteTo(name.c_str(), 0, full), 0) << kind;
        EXPECT_EQ(Dir.Read("target"), "old\n") << kind;

        ASSERT_EQ(b.BlockWriteTo(name.c_str(), 0), 1) << kind;
        EXPECT_EQ(Dir.Read("target"), "line0\n") << kind;
        EXPECT_EQ(Dir.Read("link"), "line0\n") << kind;
        struct stat st;
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), symbolic) << kind;
        // Exactly three entries: the write through a link left no extra file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), {}), 3)
            << kind << ": text, target, link";
    }
}

// A file that a buffer holds only in part (a line longer than the limit, lowered here from 2 GB)
// is never replaced by a block, by whichever buffer and through whichever of its names; appending
// cuts nothing off, so it may.
TEST_F(BlockFile, NoBlockReplacesAFileHeldOnlyInPart) {
    // Lowers LoadLineLimit to 100 for this test and restores kLoadLineLimit when the test ends,
    // early assert returns included.
    struct Limit {
        Limit() { LoadLineLimit = 100; }
        ~Limit() { LoadLineLimit = kLoadLineLimit; }
    } limit;
    // The 300-character line is past the lowered limit, so the load is partial. LoadFrom returns 0
    // and shows a box.
    const std::string path = Dir.Write("big", "first\nsecond\n" + std::string(300, 'x') + "\nlast\n");
    const std::string bytes = Dir.Read("big");
    ASSERT_EQ(symlink(path.c_str(), Dir.File("symbolic").c_str()), 0);
    ASSERT_EQ(link(path.c_str(), Dir.File("hard").c_str()), 0);
    EBuffer &part = Open(path);
    headless::AnswerDialog(0);
    ASSERT_EQ(part.LoadFrom(path.c_str()), 0);
    ASSERT_NE(TakeBox(), "");
    // With read-only off, the refusal below can only come from the partial load.
    part.Settings.Num[bf::ReadOnly] = 0; // the user turns read-only off
    Mark(part, 0, {0, 0}, {1, 0});
    // A second buffer holds a different file, to show that the refusal does not depend on which
    // buffer writes.
    EBuffer &whole = Text();
    Mark(whole, 0, {0, 0}, {1, 0});

    const std::string refused = " was not loaded whole: writing a block over it would cut it short; append "
                                "to it or use another name.";
    // Two writers times three names make six refusals. After each, the file's bytes must be
    // unchanged.
    for (EBuffer *writer : {&part, &whole}) {
        for (const char *name : {"big", "symbolic", "hard"}) {
            std::string trace =
                std::string(writer == &part ? "its own buffer" : "another buffer") + ", " + name;
            std::string to = Dir.File(name);
            view->ShowModel(writer); // where its error box shows
            headless::AnswerDialog(0);
            EXPECT_EQ(writer->BlockWriteTo(to.c_str(), 0), 0) << trace;
            EXPECT_EQ(TakeBox(), to + refused) << trace;
            EXPECT_TRUE(Dir.Read("big") == bytes)
                << trace << ": the file is " << Dir.Read("big").size() << " bytes";
        }
    }
    // Appending through the symbolic link is allowed and adds the line block "first\n".
    ASSERT_EQ(part.BlockWriteTo(Dir.File("symbolic").c_str(), 1), 1) << "appended";
    EXPECT_TRUE(Dir.Read("big") == bytes + "first\n");
    // A name that no buffer holds may be replaced.
    ASSERT_EQ(part.BlockWriteTo(Dir.File("new").c_str(), 0), 1) << "a file of no buffer";
    EXPECT_EQ(Dir.Read("new"), "first\n");
}

// Opening a FIFO that has no reader must fail at once rather than wait, and the FIFO must stay in
// place.
TEST_F(BlockFile, AFifoWithoutAReaderFailsAtOnce) {
    EBuffer &b = Text();
    Mark(b, 0, {0, 0}, {1, 0});
    ASSERT_EQ(mkfifo(Dir.File("fifo").c_str(), 0600), 0);
    headless::AnswerDialog(0);
    EXPECT_EQ(b.BlockWriteTo(Dir.File("fifo").c_str(), 0), 0);
    EXPECT_EQ(TakeBox(), "Failed to write block to " + Dir.File("fifo"));
    struct stat st;
    ASSERT_EQ(stat(Dir.File("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "never replaced by a regular file";
}

} // namespace
