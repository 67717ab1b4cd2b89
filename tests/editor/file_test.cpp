// Opening files into buffers: one buffer per full path, wildcards, and paths that cannot be had.

#include <unistd.h>

#include "file_fixture.h"

namespace {

class OpenFiles : public FileTest {
  protected:
    // The first Open call is what creates the EView and pushes it into the pane, so every test
    // here has a view to hand to OpenFile and OpenFiles.
    OpenFiles() {
        // The view shows something before the first file opens, as at start-up.
        Open(Dir.File("first"));
    }
    // Full names of the buffers in the ring, from the active model on.
    std::string Buffers() {
        // Walks the ring through Next from ActiveModel until it comes back round, casting each
        // model to EBuffer. The do-while counts a ring of one. Dir.Path.size() + 1 strips the
        // directory and its slash, so with Dir.Path "/tmp/x" the name "/tmp/x/a.c" gives "a.c".
        std::string s;
        EModel *m = ActiveModel;
        do {
            if (!s.empty()) s += ' ';
            s += static_cast<EBuffer *>(m)->FileName.substr(Dir.Path.size() + 1);
            m = m->Next;
        } while (m != ActiveModel);
        return s;
    }
};

TEST_F(OpenFiles, OneBufferPerFullPath) {
    // The directory sub is never created, yet the buffer's name comes out as a.c directly under
    // Dir: the "sub/.." step is removed from the name.
    ASSERT_EQ(EBuffer::OpenFile(0, (Dir.Path + "/sub/../a.c").c_str(), nullptr, view), 1);
    EBuffer *a = static_cast<EBuffer *>(ActiveModel);
    EXPECT_EQ(a->FileName, Dir.File("a.c"));
    EXPECT_EQ(view->Model, a);
    EXPECT_EQ(a->Loaded, 1) << "read when the view made its port";
    // A.c differs from a.c only in case, and it must still get a buffer of its own.
    ASSERT_EQ(EBuffer::OpenFile(0, Dir.File("A.c").c_str(), nullptr, view), 1);
    EXPECT_NE(ActiveModel, a) << "names are exact";
    // A doubled slash gives the same full path as a.c, so the existing buffer becomes active again
    // and no new one is made.
    ASSERT_EQ(EBuffer::OpenFile(0, (Dir.Path + "//a.c").c_str(), nullptr, view), 1);
    EXPECT_EQ(ActiveModel, a);
    // The ring as seen from the active buffer: a.c, then A.c, which was opened after it, then the
    // start-up file.
    EXPECT_EQ(Buffers(), "a.c A.c first");
    EXPECT_EQ(EBuffer::FindBufferByName(Dir.File("A.c").c_str()), a->Next);
    EXPECT_EQ(EBuffer::FindBufferByName(Dir.File("b.c").c_str()), nullptr);
}

TEST_F(OpenFiles, WildcardsOpenEveryMatchInNameOrder) {
    // The .hidden.c name checks that a leading dot still matches *, and x.h checks that the suffix
    // must match.
    for (const char *name : {"b.c", "a.c", ".hidden.c", "x.h"})
        Dir.Write(name, "");
    // A directory whose name matches *.c must be left out of the buffers.
    mkdir(Dir.File("dir.c").c_str(), 0700);
    ASSERT_EQ(EBuffer::OpenFiles(0, (Dir.Path + "/*.c").c_str(), nullptr, view), 1);
    // Names are opened in byte order: ".hidden.c", then "a.c", then "b.c". Each new buffer goes
    // before the one shown and becomes active, so the last one opened, b.c, leads the ring.
    EXPECT_EQ(Buffers(), "b.c a.c .hidden.c first") << "each opened one goes before the one shown";
}

TEST_F(OpenFiles, APatternWithoutMatchesOrANameThatExistsOpensAsGiven) {
    // With no match, the pattern itself is taken as a file name.
    ASSERT_EQ(EBuffer::OpenFiles(0, (Dir.Path + "/*.none").c_str(), nullptr, view), 1);
    EXPECT_EQ(static_cast<EBuffer *>(ActiveModel)->FileName, Dir.File("*.none"));
    Dir.Write("what?", "");
    Dir.Write("whatx", "");
    // Both "what?" and "whatx" exist, and the existing name that equals the argument wins over the
    // wildcard match.
    ASSERT_EQ(EBuffer::OpenFiles(0, Dir.File("what?").c_str(), nullptr, view), 1);
    EXPECT_EQ(Buffers(), "what? *.none first") << "the literal file, not the pattern";
    Dir.Write("[ab]", "");
    Dir.Write("a", "");
    // The file "a" would match if brackets formed a character class.
    ASSERT_EQ(EBuffer::OpenFiles(0, Dir.File("[ab]").c_str(), nullptr, view), 1);
    EXPECT_EQ(static_cast<EBuffer *>(ActiveModel)->FileName, Dir.File("[ab]"))
        << "only * and ? are wildcards";
    Dir.Write("[ab]x", "");
    // No file "[ab]?" exists, so ? is expanded, while the brackets are matched literally and the
    // pattern finds "[ab]x".
    ASSERT_EQ(EBuffer::OpenFiles(0, Dir.File("[ab]?").c_str(), nullptr, view), 1);
    EXPECT_EQ(static_cast<EBuffer *>(ActiveModel)->FileName, Dir.File("[ab]x"));
}

TEST_F(OpenFiles, ARelativePathWithoutACurrentDirectoryIsInvalid) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    std::string gone = Dir.File("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    // The current directory is removed while the process is still in it, so a relative name has no
    // base to resolve against.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    // The zero is queued as the answer to the error box that the failing open raises.
    headless::AnswerDialog(0);
    EXPECT_EQ(EBuffer::OpenFile(0, "rel.c", nullptr, view), 0);
    EXPECT_EQ(TakeBox(), "Invalid path: rel.c.");
    EXPECT_EQ(EBuffer::OpenFiles(0, "*.c", nullptr, view), 0);
    // The saved directory is restored so that later tests run from a directory that exists.
    ASSERT_EQ(chdir(old), 0);
}

} // namespace
