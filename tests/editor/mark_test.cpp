// Global bookmarks: the sorted table, the numbered stack, and bookmarks of real files that follow
// their buffer's edits, outlive the buffer and reopen the file, through the headless front end.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "editor/e_mark.h"
#include "temp_dir.h"
#include "views/editor_fixture.h"

namespace {

// Row r holds "line r+1", so the line under the cursor shows which row of the file a bookmark
// reached.
std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; i++)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The bookmark table and the dialog settings are globals, so the fixture clears the table at both
// ends and restores FrontEndCaps and UseDialogs, keeping tests from seeing each other's bookmarks.
// A has 20 numbered lines and B has 30.
class GlobalMarksTest : public EditorTest {
  protected:
    GlobalMarksTest() : SavedCaps(FrontEndCaps), SavedUseDialogs(UseDialogs) {
        GlobalMarks.Clear();
        // Error boxes go to the scripted dialogs.
        FrontEndCaps = kCapChoiceBox;
        UseDialogs = 1;
        A = Dir.Write("a.txt", Numbered(20));
        B = Dir.Write("b.txt", Numbered(30));
        OpenFrame();
    }
    ~GlobalMarksTest() override {
        GlobalMarks.Clear();
        FrontEndCaps = SavedCaps;
        UseDialogs = SavedUseDialogs;
    }

    // Opens the file in the view as FileOpen does; its buffer.
    EBuffer *Open(const std::string &path) {
        // The buffer is read back from ActiveModel, which the open is expected to have made
        // current.
        EXPECT_EQ(EBuffer::OpenFile(0, path.c_str(), nullptr, ActiveView), 1) << path;
        return dynamic_cast<EBuffer *>(ActiveModel);
    }
    int Run(int command, const std::vector<std::string> &args = {}) { return RunWithArgs(command, args); }
    EBuffer *Shown() { return dynamic_cast<EBuffer *>(ActiveView->Model); }
    // EPos holds the row first, then the column. The cursor row is a visible row, so it goes
    // through VisToReal to match bookmark places, which use real rows; MoveToReal below takes the
    // column first.
    static EPos RealCursor(const EBuffer *b) { return EPos{b->VisToReal(b->Cursor.Row), b->Cursor.Col}; }
    static std::string CursorLine(const EBuffer *b) {
        const ETextLine *l = b->RealLine(b->VisToReal(b->Cursor.Row));
        return std::string(l->Chars.get(), std::size_t(l->Count));
    }
    // Names joined by spaces in table order, used to check the sorting and the numbered stack.
    static std::string Names() {
        std::string names;
        for (int i = 0; i < GlobalMarks.Count(); i++)
            names += (i ? " " : "") + GlobalMarks.At(i)->Name;
        return names;
    }

    TempDir Dir;
    std::string A, B;
    int SavedCaps, SavedUseDialogs;
};

// A taken name, an empty name and an empty file name are each refused with null, and the first
// holder of a name keeps it. The order is by byte value: '#' < 'M' < 'b' < 'm'.
TEST_F(GlobalMarksTest, NamesAreUniqueCaseSensitiveAndInByteOrder) {
    for (const char *name : {"mark", "Mark", "b", "#0"})
        ASSERT_NE(GlobalMarks.insert(name, A.c_str(), EPos{12, 4}), nullptr) << name;
    EXPECT_EQ(GlobalMarks.insert("Mark", B.c_str(), EPos{1, 1}), nullptr) << "a taken name";
    EXPECT_EQ(GlobalMarks.insert("", B.c_str(), EPos{1, 1}), nullptr);
    EXPECT_EQ(GlobalMarks.insert("x", "", EPos{1, 1}), nullptr);
    EXPECT_EQ(Names(), "#0 Mark b mark");
    EXPECT_EQ(GlobalMarks.find("Mark")->FileName, A) << "the old bookmark stays";
    EXPECT_EQ(GlobalMarks.find("MARK"), nullptr);
    EXPECT_EQ(GlobalMarks.find("Mark")->Buffer, nullptr) << "its file is not loaded";

    // Each desktop line is M|row|column|name|file, in table order.
    std::string desktop;
    EXPECT_EQ(GlobalMarks.saveToDesktop(desktop), 1);
    EXPECT_EQ(desktop,
              "M|12|4|#0|" + A + "\nM|12|4|Mark|" + A + "\nM|12|4|b|" + A + "\nM|12|4|mark|" + A + "\n");

    EXPECT_EQ(GlobalMarks.remove("Mark"), 1);
    EXPECT_EQ(GlobalMarks.remove("Mark"), 0);
    EXPECT_EQ(Names(), "#0 b mark");
}

TEST_F(GlobalMarksTest, FollowsEditsOutlivesItsBufferAndReopensTheFile) {
    EBuffer *b = Open(B);
    EBuffer *a = Open(A);
    ASSERT_TRUE(a && b && a != b);
    a->MoveToReal(2, 5, 0);
    ASSERT_EQ(Run(cmd::PlaceGlobalBookmark, {"here"}), 1);
    ASSERT_NE(GlobalMarks.insertForBuffer("also", a, EPos{19, 0}), nullptr);
    EMark *here = GlobalMarks.find("here");
    EXPECT_EQ(here->Buffer, a);
    EXPECT_EQ(Run(cmd::PlaceGlobalBookmark, {"here"}), 1) << "reported, not failed";
    EXPECT_EQ(Message(ActiveView), "Error placing global bookmark here.");

    // Ten lines inserted at the top shift "here" from row 5 to 15 and "also" from 19 to 29.
    // Closing the buffer detaches both but keeps the shifted places.
    a->MoveToReal(0, 0, 0);
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(Run(cmd::LineInsert), 1);
    EXPECT_EQ(here->getPoint(), (EPos{15, 2})) << "it moved with its text";
    ASSERT_EQ(Run(cmd::FileSave), 1);
    ASSERT_EQ(Run(cmd::FileClose), 1);
    ASSERT_EQ(EBuffer::FindBufferByName(A.c_str()), nullptr);
    EXPECT_EQ(here->Buffer, nullptr) << "no bookmark keeps the buffer that went";
    EXPECT_EQ(here->getPoint(), (EPos{15, 2}));
    EXPECT_EQ(GlobalMarks.find("also")->getPoint(), (EPos{29, 0}));

    ASSERT_EQ(Shown(), b);
    ASSERT_EQ(Run(cmd::GotoGlobalBookmark, {"here"}), 1);
    EBuffer *reopened = Shown();
    ASSERT_NE(reopened, b);
    EXPECT_EQ(reopened->FileName, A);
    EXPECT_EQ(RealCursor(reopened), (EPos{15, 2}));
    EXPECT_EQ(CursorLine(reopened), "line 6");
    EXPECT_EQ(here->Buffer, reopened);
    EXPECT_EQ(GlobalMarks.find("also")->Buffer, reopened) << "every bookmark of the file attaches";

    // An unknown name fails with 0. Removing an existing name also drops the buffer's own
    // bookmark, leaving only "also".
    EXPECT_EQ(Run(cmd::GotoGlobalBookmark, {"nowhere"}), 0);
    EXPECT_EQ(Message(ActiveView), "Error locating global bookmark nowhere.");
    EXPECT_EQ(Run(cmd::RemoveGlobalBookmark, {"here"}), 1);
    EXPECT_EQ(reopened->BookmarkCount(), 1) << "its place in the buffer goes with it";
    EXPECT_EQ(Run(cmd::RemoveGlobalBookmark, {"here"}), 0);
    EXPECT_EQ(Message(ActiveView), "Error removing global bookmark here.");
}

// Three pushes take #0, #1 and #2. Popping #2 returns to row 20, column 0, and the next push
// reuses #2. With A closed, popping #1 goes to B at row 7, column 4, popping #0 reopens A at row
// 3, column 1, and a further pop finds the stack empty.
TEST_F(GlobalMarksTest, PushAndPopAcrossTwoFiles) {
    EBuffer *a = Open(A);
    a->MoveToReal(1, 3, 0);
    ASSERT_EQ(Run(cmd::PushGlobalBookmark), 1);
    EBuffer *b = Open(B);
    b->MoveToReal(4, 7, 0);
    ASSERT_EQ(Run(cmd::PushGlobalBookmark), 1);
    b->MoveToReal(0, 20, 0);
    ASSERT_EQ(Run(cmd::PushGlobalBookmark), 1);
    EXPECT_EQ(Names(), "#0 #1 #2");
    EXPECT_EQ(Message(ActiveView), "Placed bookmark #2");

    ASSERT_EQ(Run(cmd::PopGlobalBookmark), 1);
    EXPECT_EQ(RealCursor(b), (EPos{20, 0}));
    EXPECT_EQ(Names(), "#0 #1");
    ASSERT_EQ(Run(cmd::PushGlobalBookmark), 1);
    EXPECT_EQ(Names(), "#0 #1 #2") << "the number popped comes back";
    ASSERT_EQ(Run(cmd::PopGlobalBookmark), 1);

    // The first file is closed in between: popping its bookmark opens it again.
    ActiveView->ShowModel(a);
    ASSERT_EQ(Run(cmd::FileClose), 1);
    ASSERT_EQ(Run(cmd::PopGlobalBookmark), 1);
    EXPECT_EQ(Shown(), b);
    EXPECT_EQ(RealCursor(b), (EPos{7, 4}));
    ASSERT_EQ(Run(cmd::PopGlobalBookmark), 1);
    ASSERT_NE(Shown(), b);
    EXPECT_EQ(Shown()->FileName, A);
    EXPECT_EQ(RealCursor(Shown()), (EPos{3, 1}));
    EXPECT_EQ(Run(cmd::PopGlobalBookmark), 0);
    EXPECT_EQ(Message(ActiveView), "Bookmark stack empty.");
}

TEST_F(GlobalMarksTest, OnlyHashAndADigitMakeANumber) {
    EBuffer *a = Open(A);
    for (const char *name : {"#x", "#", "#07", "#-3", "x#9"})
        ASSERT_NE(GlobalMarks.insertForBuffer(name, a, EPos{0, 0}), nullptr) << name;
    // "#07" reads as the number 7, so the push takes #8. The two pops remove #8 and #07, and no
    // other name counts as numbered, so the third pop returns 0.
    ASSERT_NE(GlobalMarks.pushNumbered(a, EPos{2, 0}), nullptr);
    EXPECT_EQ(Names(), "# #-3 #07 #8 #x x#9");
    EXPECT_EQ(GlobalMarks.popNumbered(ActiveView), 1);
    EXPECT_EQ(GlobalMarks.popNumbered(ActiveView), 1);
    EXPECT_EQ(GlobalMarks.popNumbered(ActiveView), 0);
    EXPECT_EQ(Names(), "# #-3 #x x#9");
}

TEST_F(GlobalMarksTest, PlacesPastTheEndOrInAFileThatWentAreReachedSafely) {
    struct Case {
        const char *name;
        std::string fileText; // what the file holds when the bookmark is reached; none: deleted
        bool deleted;
        EPos point;
        EPos at; // where the cursor and the bookmark end up
    };
    // Traced: "one\ntwo\nthree" puts row 15 on the last row, 2, and keeps column 2. For
    // Numbered(3) the row goes to 3; a column 200 past the end is kept, while 1 << 20 becomes that
    // row's end, 0. Negative values go to 0, and a deleted file opens empty at row 0 with column 2
    // kept.
    const Case cases[] = {
        {"the file was shortened", "one\ntwo\nthree", false, EPos{15, 2}, EPos{2, 2}},
        // A column far past its line's end (more than a screen's width) is the line's end.
        {"far past the end", Numbered(3), false, EPos{1 << 30, 1 << 20}, EPos{3, 0}},
        {"a screen's width past the end", Numbered(3), false, EPos{1 << 30, 200}, EPos{3, 200}},
        {"a negative place", Numbered(3), false, EPos{-5, -5}, EPos{0, 0}},
        {"the file was deleted", "", true, EPos{15, 2}, EPos{0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlobalMarks.Clear();
        // Each case gets its own file from its index, c0.txt to c4.txt; Write takes a name
        // relative to Dir, so the directory prefix is cut off.
        std::string file = Dir.File(std::string("c") + std::to_string(&c - cases) + ".txt");
        if (c.deleted)
            std::remove(file.c_str());
        else
            Dir.Write(file.substr(Dir.Path.size() + 1), c.fileText);
        ASSERT_NE(GlobalMarks.insert("m", file.c_str(), c.point), nullptr);
        ASSERT_EQ(Run(cmd::GotoGlobalBookmark, {"m"}), 1);
        ASSERT_EQ(Shown()->FileName, file);
        EXPECT_EQ(RealCursor(Shown()), c.at);
        EXPECT_EQ(GlobalMarks.find("m")->getPoint(), c.at);
    }
}

// An insert at the top moves the bookmark from row 4 to 5. After the buffer removes its bookmark,
// edits no longer move it, but the goto places it in the buffer again, and the next insert moves
// it to 6.
TEST_F(GlobalMarksTest, ABookmarkTheBufferRemovedKeepsItsLastPlace) {
    EBuffer *a = Open(A);
    ASSERT_NE(GlobalMarks.insertForBuffer("g", a, EPos{4, 1}), nullptr);
    a->MoveToReal(0, 0, 0);
    ASSERT_EQ(Run(cmd::LineInsert), 1);
    EXPECT_EQ(GlobalMarks.find("g")->getPoint(), (EPos{5, 1}));
    ASSERT_EQ(a->RemoveBookmark("g"), 1) << "the buffer's own command";
    ASSERT_EQ(Run(cmd::LineInsert), 1);
    EXPECT_EQ(GlobalMarks.find("g")->getPoint(), (EPos{5, 1})) << "the place last known stays";
    EXPECT_EQ(GlobalMarks.find("g")->Buffer, nullptr);
    a->MoveToReal(0, 0, 0);
    ASSERT_EQ(Run(cmd::GotoGlobalBookmark, {"g"}), 1);
    EXPECT_EQ(RealCursor(a), (EPos{5, 1}));
    EXPECT_EQ(GlobalMarks.find("g")->Buffer, a) << "placed in the buffer again";
    ASSERT_EQ(Run(cmd::LineInsert), 1);
    EXPECT_EQ(GlobalMarks.find("g")->getPoint(), (EPos{6, 1}));
}

TEST_F(GlobalMarksTest, BookmarksOfABufferSavedUnderAnotherNameFollowIt) {
    ASSERT_NE(Open(B), nullptr);
    EBuffer *a = Open(A);
    ASSERT_NE(GlobalMarks.insertForBuffer("g", a, EPos{5, 2}), nullptr);
    a->MoveToReal(0, 0, 0);
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(Run(cmd::LineInsert), 1);

    // A save that fails keeps the buffer, and its bookmarks, on the old file.
    headless::AnswerDialog(0);
    // The target directory does not exist, so the save fails after the scripted error box is
    // answered.
    ASSERT_EQ(Run(cmd::FileSaveAs, {Dir.File("none/c.txt")}), 0);
    ASSERT_EQ(a->FileName, A);
    EXPECT_EQ(GlobalMarks.find("g")->FileName, A);

    const std::string c = Dir.File("c.txt");
    // Once the save succeeds, the bookmark's file name becomes c.txt, so the goto after closing
    // opens c.txt.
    ASSERT_EQ(Run(cmd::FileSaveAs, {c}), 1);
    ASSERT_EQ(a->FileName, c);
    EXPECT_EQ(GlobalMarks.find("g")->FileName, c) << "the place is in the text now saved there";
    ASSERT_EQ(Run(cmd::FileClose), 1);
    EXPECT_EQ(GlobalMarks.find("g")->getPoint(), (EPos{15, 2}));

    ASSERT_EQ(Run(cmd::GotoGlobalBookmark, {"g"}), 1);
    EXPECT_EQ(Shown()->FileName, c);
    EXPECT_EQ(CursorLine(Shown()), "line 6");
}

TEST_F(GlobalMarksTest, PoppingABookmarkWhoseFileCannotBeOpenedIsNoEmptyStack) {
    // A relative name, as a desktop file may hold, has no full form once the current directory
    // is gone.
    const std::filesystem::path cwd = std::filesystem::current_path();
    const std::string gone = Dir.File("gone");
    // The directory is entered and then removed, so the current directory no longer exists when
    // the relative name is resolved.
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    ASSERT_NE(GlobalMarks.insert("#0", "a.txt", EPos{1, 0}), nullptr);
    // Answers the error box shown by the failed open.
    headless::AnswerDialog(0);
    const int popped = Run(cmd::PopGlobalBookmark);
    // The old directory is restored before the checks, so later tests do not run in a removed
    // directory.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(popped, 0);
    EXPECT_EQ(Message(ActiveView), "Error locating global bookmark #0.");
    EXPECT_EQ(Names(), "#0") << "a bookmark not reached stays";
}

} // namespace
