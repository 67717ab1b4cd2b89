// The buffer commands that ask for a file, on real files in a temporary directory: saving under
// another name, writing a copy, writing and reading blocks, reloading, and closing.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "config/c_commands.h"
#include "editor/e_loadsave.h"
#include "temp_dir.h"
#include "views/prompt_fixture.h"
#include "views/s_files.h"

namespace {

// Each test starts from a three-line buffer named doc.txt in its own temporary directory, with the
// cursor at row 1, column 0. Only the buffer is set up: doc.txt is never written here, and several
// tests rely on it still being absent after a refused or failed command.
class FileCommandTest : public PromptTest {
  protected:
    void SetUp() override {
        // Stops the test before any path is built from an empty directory name, which would point
        // the file commands outside the temporary directory.
        ASSERT_FALSE(Dir.Path.empty());
        Show(Dir.File("doc.txt"), {"alpha", "beta", "gamma"}, 1, 0);
        // From here on, every prompt and question goes through the headless dialog boxes. Each
        // call is recorded as a DialogCall, and each answer is one queued with
        // headless::AnswerDialog.
        UseDialogBoxes();
    }

    // The text of the buffer as a save writes it.
    std::string Saved() const { return "alpha\nbeta\ngamma"; }
    std::string Title() const { return headless::Title(); }

    // Every path in these tests is built from this directory, so no test touches a file outside
    // it.
    TempDir Dir;
};

TEST_F(FileCommandTest, SaveAsToANewFileRenamesTheBuffer) {
    // Puts ">" in front of "alpha", which marks the buffer modified and makes the expected file
    // text ">alpha\nbeta\ngamma".
    B->InsertText(0, 0, 1, ">", 0);
    ASSERT_NE(B->Modified, 0);
    std::string to = Dir.File("new.txt");
    EXPECT_EQ(Run(cmd::FileSaveAs, {to}), 1);
    EXPECT_EQ(TempDir::ReadFile(to), ">" + Saved());
    EXPECT_EQ(B->FileName, to);
    EXPECT_EQ(B->Modified, 0);
    EXPECT_EQ(Title(), to) << "the frame shows the new name";
    // doc.txt was never on disk (see SetUp), so its absence shows that the save went only to the
    // new name.
    EXPECT_FALSE(FileExists(Dir.File("doc.txt").c_str())) << "the old name was never written";
    // The name came as a macro argument and new.txt did not exist, so there was neither a prompt
    // nor an overwrite question.
    EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(FileCommandTest, SaveAsPromptsWithTheFileName) {
    std::string to = Dir.File("asked.txt");
    // Queues button 1 with the typed text `to`; the command reads it as the answer to its file
    // prompt.
    headless::AnswerDialog(1, to);
    EXPECT_EQ(Run(cmd::FileSaveAs), 1);
    const headless::DialogCall &d = LastDialog();
    EXPECT_EQ(d.Kind, "file");
    EXPECT_EQ(d.Title, "Save As");
    // The prompt's starting text is the buffer's full current name.
    EXPECT_EQ(d.Message, Dir.File("doc.txt")) << "seeded with the file name";
    EXPECT_EQ(d.BufLen, 260);
    EXPECT_EQ(d.Flags, 2);
    EXPECT_EQ(B->FileName, to);
    // A cancelled prompt must leave the name that the previous, successful Save As gave the
    // buffer.
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FileSaveAs), 0) << "cancelled";
    EXPECT_EQ(B->FileName, to);
}

// An existing file is replaced only when the user says so; Save As offers no appending.
TEST_F(FileCommandTest, SaveAsToAnExistingFile) {
    // Choice is the button index queued for the question, Result is what the command returns, and
    // Replaced says whether the file ends up holding the buffer text.
    struct Answer {
        int Choice;
        int Result;
        bool Replaced;
    };
    // Per the buttons checked below, index 0 is "&Overwrite" and 1 is "&Cancel", while -1 means
    // the box was closed without a button; only 0 replaces the file.
    const Answer answers[] = {{1, 0, false}, {-1, 0, false}, {0, 1, true}};
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.Choice);
        // Each round rewrites the target and resets the buffer's name, so that an earlier round's
        // overwrite or rename cannot decide a later one.
        std::string to = Dir.Write("there.txt", "old text\n");
        B->FileName = Dir.File("doc.txt");
        headless::AnswerDialog(a.Choice);
        std::size_t before = Dialogs();
        EXPECT_EQ(Run(cmd::FileSaveAs, {to}), a.Result);
        // ASSERT rather than EXPECT, so that LastDialog is never read when no question was asked.
        ASSERT_EQ(Dialogs(), before + 1) << "one question, and no other";
        const headless::DialogCall &d = LastDialog();
        EXPECT_EQ(d.Kind, "choice");
        EXPECT_EQ(d.Title, "File Exists");
        EXPECT_EQ(d.Message, to);
        EXPECT_EQ(d.Buttons, (std::vector<std::string>{"&Overwrite", "&Cancel"}));
        EXPECT_EQ(d.Flags, 4);
        EXPECT_EQ(TempDir::ReadFile(to), a.Replaced ? Saved() : "old text\n");
        EXPECT_EQ(B->FileName, a.Replaced ? to : Dir.File("doc.txt"));
    }
}

// A buffer loaded from one file and saved over another that exists is asked about that file only:
// what it knew of its old file says nothing about the new one.
TEST_F(FileCommandTest, SaveAsOfALoadedFileAsksOnlyWhetherToReplace) {
    std::string from = Dir.Write("loaded.txt", "one\ntwo\n");
    // The target is longer than what the buffer holds. After the overwrite it must hold exactly
    // "one\ntwo\n", with none of the old tail left behind.
    std::string to = Dir.Write("other.txt", "a much longer text than the loaded one\n");
    ASSERT_EQ(B->LoadFrom(from.c_str()), 1);
    B->FileName = from;
    // Button 0 is "&Overwrite" in the File Exists question.
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FileSaveAs, {to}), 1);
    // Exactly one dialog: the load of the other file must not add a question of its own.
    ASSERT_EQ(Dialogs(), 1u);
    EXPECT_EQ(LastDialog().Title, "File Exists");
    EXPECT_EQ(TempDir::ReadFile(to), "one\ntwo\n");
    EXPECT_EQ(B->FileName, to);
    // Saving again under the new name asks nothing: the buffer knows its file now.
    B->InsertText(0, 0, 1, "+", 0);
    // Called directly rather than through Run; the dialog count staying at 1 shows that the save
    // under the new name asked nothing.
    EXPECT_EQ(B->FileSave(), 1);
    EXPECT_EQ(Dialogs(), 1u);
}

TEST_F(FileCommandTest, SaveAsRefusesAFileBeingEdited) {
    EBuffer *other = NewBuffer(Dir.File("other.txt"), {"other"});
    struct Target {
        std::string Name;
        std::string Full;
    };
    // Name is what is typed and Full is what the error shows. The second entry runs through a sub
    // directory that does not exist and still resolves to doc.txt, so names are compared after "."
    // and ".." are taken out.
    const Target targets[] = {
        {Dir.File("doc.txt"), Dir.File("doc.txt")},
        {Dir.Path + "/./sub/../doc.txt", Dir.File("doc.txt")},
        {other->FileName, other->FileName},
    };
    for (const Target &t : targets) {
        SCOPED_TRACE(t.Name);
        // One queued answer for each error box: one here for Save As and one below for Write To.
        headless::AnswerDialog(0);
        EXPECT_EQ(Run(cmd::FileSaveAs, {t.Name}), 0);
        const headless::DialogCall &d = LastDialog();
        EXPECT_EQ(d.Title, "Error");
        EXPECT_EQ(d.Message, "Already editing '" + t.Full + ".'");
        EXPECT_EQ(d.Buttons, (std::vector<std::string>{"O&K"}));
        EXPECT_EQ(B->FileName, Dir.File("doc.txt"));
        headless::AnswerDialog(0);
        EXPECT_EQ(Run(cmd::FileWriteTo, {t.Name}), 0);
        EXPECT_EQ(LastDialog().Message, "Already editing '" + t.Full + ".'");
    }
    // Neither target existed before, and neither exists now: refusing a name writes nothing.
    EXPECT_FALSE(FileExists(Dir.File("doc.txt").c_str()));
    EXPECT_FALSE(FileExists(other->FileName.c_str()));
}

// Another name of a file being edited names the same file: a symbolic or a hard link to it is
// refused as its own name is, before anything is asked or written. The buffer holds the file whole,
// or only in part as after a line too long for the editor (the limit lowered here from 2 GB).
TEST_F(FileCommandTest, EveryNameOfAFileBeingEditedIsRefused) {
    // Lowers the line limit to 100 for this test only, and puts it back on every exit, including
    // an ASSERT that leaves early.
    struct Limit {
        Limit() { LoadLineLimit = 100; }
        ~Limit() { LoadLineLimit = kLoadLineLimit; }
    } limit;
    const std::string doc = Dir.File("doc.txt"), symbolic = Dir.File("symbolic"), hard = Dir.File("hard");
    for (bool whole : {true, false}) {
        // The in-part text is 8 + 300 + 1 + 5 = 314 bytes. Its 300-character line is over the
        // limit of 100, so the load stops with an error and the buffer holds only part of the
        // file.
        const std::string bytes = whole ? "one\ntwo\n" : "one\ntwo\n" + std::string(300, 'x') + "\nlast\n";
        // Removes the links left by the previous round so that symlink and link can create them
        // again; on the first round the calls fail and are ignored.
        unlink(symbolic.c_str());
        unlink(hard.c_str());
        Dir.Write("doc.txt", bytes);
        ASSERT_EQ(symlink(doc.c_str(), symbolic.c_str()), 0);
        ASSERT_EQ(link(doc.c_str(), hard.c_str()), 0);
        // Dismisses the error box that the partial load raises.
        if (!whole) headless::AnswerDialog(0); // "Error loading ..."
        ASSERT_EQ(B->LoadFrom(doc.c_str()), whole ? 1 : 0);
        B->Settings.Num[bf::ReadOnly] = 0; // the user turns read-only off
        // Marks rows 0 to 1, the same setup BlockWrite uses below, so that BlockWrite has a block
        // and the refusal is its only reason to fail.
        B->SetBB(EPos{0, 0});
        B->SetBE(EPos{1, 0});
        B->BlockMode = 0;
        for (const std::string &name : {doc, symbolic, hard}) {
            for (int command : {cmd::BlockWrite, cmd::FileSaveAs, cmd::FileWriteTo}) {
                SCOPED_TRACE(std::string(whole ? "whole, " : "in part, ") + CommandName(command) + " " +
                             name);
                std::size_t before = Dialogs();
                headless::AnswerDialog(0); // the one error box; a question after it is a failure
                EXPECT_EQ(Run(command, {name}), 0);
                ASSERT_EQ(Dialogs(), before + 1);
                EXPECT_EQ(LastDialog().Message, "Already editing '" + name + ".'");
                // Compared with == so a failure prints only the size instead of the whole 314-byte
                // text.
                EXPECT_TRUE(Dir.Read("doc.txt") == bytes)
                    << "the file is " << Dir.Read("doc.txt").size() << " bytes";
                EXPECT_EQ(B->FileName, doc);
            }
        }
    }
}

TEST_F(FileCommandTest, SaveAsToAnInvalidPath) {
    // Makes the buffer modified, so the end of the test can show that the changes survive the
    // failed saves.
    B->InsertText(0, 0, 1, ">", 0);
    // No name, and a directory, are no file to save to.
    for (const std::string &name : {std::string(), Dir.Path, Dir.Path + "/"}) {
        SCOPED_TRACE(name);
        headless::AnswerDialog(0);
        EXPECT_EQ(Run(cmd::FileSaveAs, {name}), 0);
        EXPECT_EQ(LastDialog().Message, "Invalid path: " + name + ".");
        EXPECT_EQ(B->FileName, Dir.File("doc.txt"));
    }
    // A directory that does not exist: the save fails and the buffer keeps the name it can be
    // saved under, unsaved changes included.
    headless::AnswerDialog(0);
    // The directory "missing" does not exist, so the name is valid but the write fails.
    std::string nowhere = Dir.File("missing/x.txt");
    EXPECT_EQ(Run(cmd::FileSaveAs, {nowhere}), 0);
    EXPECT_EQ(LastDialog().Title, "Error");
    EXPECT_EQ(B->FileName, Dir.File("doc.txt"));
    EXPECT_EQ(Title(), Dir.File("doc.txt"));
    // The failed save keeps the buffer modified, and FileSave then writes under the old name,
    // creating doc.txt with the changes.
    EXPECT_NE(B->Modified, 0);
    EXPECT_EQ(B->FileSave(), 1);
    EXPECT_EQ(Dir.Read("doc.txt"), ">" + Saved());
}

// A name from a macro is never cut: a path longer than any prompt holds reaches the file itself.
TEST_F(FileCommandTest, ANameFromAMacroMayBeOfAnyLength) {
    std::string deep = Dir.Path;
    // Fourteen levels of 40 characters plus a slash add 14 × 41 = 574 characters. With "/copy.txt"
    // the path is at least 583 long, over the 512 checked below.
    for (int i = 0; i < 14; i++) {
        deep += "/" + std::string(40, char('a' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    std::string to = deep + "/copy.txt";
    ASSERT_GT(to.size(), 512u) << "longer than the first room an argument is fetched into";
    EXPECT_EQ(Run(cmd::FileWriteTo, {to}), 1);
    EXPECT_EQ(TempDir::ReadFile(to), Saved());
    // The same through the buffer's own variables: directory and name joined by the macro.
    B->FileName = to;
    // Text variable 3 is the directory with a trailing slash (see TextVariablesOfFileNames), so
    // joining it with "again.txt" names deep + "/again.txt".
    EXPECT_EQ(Run(cmd::FileWriteTo, {Var{3}, Concat{}, std::string("again.txt")}), 1);
    EXPECT_EQ(TempDir::ReadFile(deep + "/again.txt"), Saved());
}

TEST_F(FileCommandTest, WriteToKeepsTheBufferAsItIs) {
    B->InsertText(0, 0, 1, ">", 0);
    std::string to = Dir.File("copy.txt");
    headless::AnswerDialog(1, to);
    EXPECT_EQ(Run(cmd::FileWriteTo), 1);
    // The first dialog of the test is the Write To prompt, seeded like Save As with the buffer's
    // name.
    const headless::DialogCall &d = DialogAt(0);
    EXPECT_EQ(d.Title, "Write To");
    EXPECT_EQ(d.Message, Dir.File("doc.txt"));
    EXPECT_EQ(d.Flags, 2);
    EXPECT_EQ(TempDir::ReadFile(to), ">" + Saved());
    EXPECT_EQ(B->FileName, Dir.File("doc.txt"));
    EXPECT_NE(B->Modified, 0) << "a copy saves nothing of the buffer";
    // Over an existing file only when told to.
    Dir.Write("copy.txt", "keep\n");
    // Answer 1 leaves the existing file and makes the command fail; answer 0 below replaces it.
    headless::AnswerDialog(1);
    EXPECT_EQ(Run(cmd::FileWriteTo, {to}), 0);
    EXPECT_EQ(TempDir::ReadFile(to), "keep\n");
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FileWriteTo, {to}), 1);
    EXPECT_EQ(TempDir::ReadFile(to), ">" + Saved());
}

TEST_F(FileCommandTest, BlockWrite) {
    // The block runs from row 0 to row 2 at column 0. It takes "alpha" and "beta" whole and
    // nothing of "gamma", giving "alpha\nbeta\n".
    B->SetBB(EPos{0, 0});
    B->SetBE(EPos{2, 0});
    B->BlockMode = 0;
    std::string to = Dir.File("block.txt");
    headless::AnswerDialog(1, to);
    EXPECT_EQ(Run(cmd::BlockWrite), 1);
    const headless::DialogCall &d = DialogAt(0);
    EXPECT_EQ(d.Kind, "file");
    EXPECT_EQ(d.Title, "Write block");
    // The block prompt starts from the buffer's directory with a trailing slash, not from its full
    // name.
    EXPECT_EQ(d.Message, Dir.Path + "/") << "seeded with the buffer's directory";
    EXPECT_EQ(d.BufLen, 260);
    EXPECT_EQ(d.Flags, 2);
    EXPECT_EQ(TempDir::ReadFile(to), "alpha\nbeta\n");
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::BlockWrite), 0) << "cancelled";

    // Choice indexes the three buttons checked below, Result is the command's return, and Text is
    // the file's content afterwards.
    struct Answer {
        int Choice;
        int Result;
        std::string Text;
    };
    // The rounds share one file, so their order matters. Append doubles the two lines, Overwrite
    // brings the file back to one copy, and Cancel or a closed box leave that copy.
    const Answer answers[] = {
        {1, 1, "alpha\nbeta\nalpha\nbeta\n"}, // append
        {0, 1, "alpha\nbeta\n"},              // overwrite
        {2, 0, "alpha\nbeta\n"},              // cancel
        {-1, 0, "alpha\nbeta\n"},             // the box closed
    };
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.Choice);
        headless::AnswerDialog(a.Choice);
        EXPECT_EQ(Run(cmd::BlockWrite, {to}), a.Result);
        const headless::DialogCall &q = LastDialog();
        EXPECT_EQ(q.Title, "File Exists");
        EXPECT_EQ(q.Message, to);
        EXPECT_EQ(q.Buttons, (std::vector<std::string>{"&Overwrite", "&Append", "&Cancel"}));
        EXPECT_EQ(TempDir::ReadFile(to), a.Text);
    }
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::BlockWrite, {Dir.File("doc.txt")}), 0);
    EXPECT_EQ(LastDialog().Message, "Already editing '" + Dir.File("doc.txt") + ".'");
    headless::AnswerDialog(0);
    // A directory is refused as an invalid path, as it is for Save As.
    EXPECT_EQ(Run(cmd::BlockWrite, {Dir.Path}), 0);
    EXPECT_EQ(LastDialog().Message, "Invalid path: " + Dir.Path + ".");
}

TEST_F(FileCommandTest, BlockReadInEachMode) {
    // The piece ends without a newline, so the last row of each expected text shows how the final
    // "34" is placed.
    std::string from = Dir.Write("piece.txt", "12\n34");
    struct Read {
        int Command;
        int BufferMode;
        std::string Text;
        EPos BB, BE;
    };
    // In line mode the piece becomes rows 1 to 3, before "beta". In stream mode it splits "beta"
    // at column 1 ("b" + "12", then "34" + "eta"). In column mode "12" and "34" go in at column 1
    // of rows 1 and 2. Plain BlockRead follows the buffer's BlockMode: 2 gives the column result
    // and 0 the line result.
    const Read reads[] = {
        {cmd::BlockReadLine, 1, "alpha\n12\n34\nbeta\ngamma", {1, 0}, {3, 0}},
        {cmd::BlockReadStream, 0, "alpha\nb12\n34eta\ngamma", {1, 1}, {2, 2}},
        {cmd::BlockReadColumn, 0, "alpha\nb12eta\ng34amma\n", {1, 1}, {3, 3}},
        {cmd::BlockRead, 2, "alpha\nb12eta\ng34amma\n", {1, 1}, {3, 3}},
        {cmd::BlockRead, 0, "alpha\n12\n34\nbeta\ngamma", {1, 0}, {3, 0}},
    };
    for (const Read &r : reads) {
        SCOPED_TRACE(CommandName(r.Command));
        // Rebuilds the same three lines for every round, because each read adds text. It deletes
        // down to one line, clears that line, and then inserts the three lines again.
        B->DeleteText(0, 0, 0, 0);
        while (B->RCount > 1)
            B->DeleteLine(1, 0);
        B->DeleteText(0, 0, B->LineWidth(0), 0);
        const char *lines[] = {"alpha", "beta", "gamma"};
        for (int i = 0; i < 3; i++) {
            if (i) B->InsertLine(i, 0, 0);
            B->InsertText(i, 0, int(std::strlen(lines[i])), lines[i], 0);
        }
        // Drops the previous round's block, so BB and BE show only what this read marks.
        B->BlockUnmark();
        // MoveToReal takes the column first: the cursor goes to row 1, column 1.
        B->MoveToReal(1, 1, 0);
        B->BlockMode = r.BufferMode;
        EXPECT_EQ(Run(r.Command, {from}), 1);
        EXPECT_EQ(Lines(), r.Text);
        EXPECT_EQ(B->BB, r.BB);
        EXPECT_EQ(B->BE, r.BE);
    }
}

TEST_F(FileCommandTest, BlockReadPromptAndFailures) {
    std::string from = Dir.Write("piece.txt", "xy");
    // The scrap keeps what it held.
    EBuffer *scrap = new EBuffer(0, nullptr, "Scrap");
    scrap->InsertText(0, 0, 5, "scrap", 0);
    SS = scrap;
    B->MoveToReal(0, 0, 0);
    headless::AnswerDialog(1, from);
    EXPECT_EQ(Run(cmd::BlockReadStream), 1);
    const headless::DialogCall &d = DialogAt(0);
    EXPECT_EQ(d.Kind, "file");
    EXPECT_EQ(d.Title, "Read block");
    EXPECT_EQ(d.Message, Dir.Path + "/");
    EXPECT_EQ(d.BufLen, 260);
    // The read prompt's flags differ from those of the write prompts (2), even though both are
    // seeded with the directory.
    EXPECT_EQ(d.Flags, 1);
    // The read happened at (0, 0) in stream mode, so "xy" lands in front of "alpha".
    EXPECT_EQ(Lines(), "xyalpha\nbeta\ngamma");
    EXPECT_EQ(SS, scrap);
    EXPECT_EQ(SS->RCount, 1);
    EXPECT_EQ(std::string(SS->RealLine(0)->Chars.get(), 5), "scrap");

    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::BlockReadStream), 0) << "cancelled";
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::BlockReadLine, {Dir.File("none.txt")}), 0);
    EXPECT_EQ(LastDialog().Message, "File not found: " + Dir.File("none.txt"));
    // With the buffer read-only the read fails, and the text and the scrap stay as they were.
    B->Settings.Num[bf::ReadOnly] = 1;
    EXPECT_EQ(Run(cmd::BlockReadLine, {from}), 0);
    B->Settings.Num[bf::ReadOnly] = 0;
    EXPECT_EQ(Lines(), "xyalpha\nbeta\ngamma");
    EXPECT_EQ(SS, scrap);
    EXPECT_EQ(std::string(SS->RealLine(0)->Chars.get(), 5), "scrap");
    // Clears the global pointer before deleting the scrap, so SS never points at a freed buffer.
    SS = nullptr;
    delete scrap;
}

TEST_F(FileCommandTest, FileReloadAsksOnlyWhenThereAreChanges) {
    // Gives the buffer's file on-disk content different from the buffer text, so a reload can be
    // seen.
    std::string file = Dir.Write("doc.txt", "on disk\n");
    EXPECT_EQ(Run(cmd::FileReload), 1);
    EXPECT_EQ(Lines(), "on disk\n");
    EXPECT_EQ(Dialogs(), 0u);
    B->InsertText(0, 0, 1, "+", 0);
    // The buttons are "&Reload" and "&Cancel", so answer 1 cancels and the typed "+" stays; answer
    // 0 below reloads.
    headless::AnswerDialog(1);
    EXPECT_EQ(Run(cmd::FileReload), 0);
    const headless::DialogCall &d = LastDialog();
    EXPECT_EQ(d.Title, "File Modified");
    EXPECT_EQ(d.Message, file);
    EXPECT_EQ(d.Buttons, (std::vector<std::string>{"&Reload", "&Cancel"}));
    EXPECT_EQ(Lines(), "+on disk\n");
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FileReload), 1);
    EXPECT_EQ(Lines(), "on disk\n");
}

TEST_F(FileCommandTest, AskClose) {
    GxView *pane = Pane();
    EXPECT_EQ(B->AskClose(pane, 0), 1);
    // The buffer has no changes here, so AskClose returns 1 without a question.
    EXPECT_EQ(Dialogs(), 0u) << "a buffer without changes never asks";

    struct Answer {
        int Several;
        int Choice;
        int Result;
        bool Saved;
    };
    // Without Several, the buttons are Save, As, Discard, Cancel; with Several, "A&ll" is added as
    // index 2. Only Save writes the file. All returns -2 and writes nothing here; Discard returns
    // 1; Cancel or a closed box return 0.
    const Answer answers[] = {
        {0, 0, 1, true},   // save
        {0, 2, 1, false},  // discard
        {0, 3, 0, false},  // cancel
        {0, -1, 0, false}, // the box closed
        {1, 2, -2, false}, // all
        {1, 3, 1, false},  // discard
        {1, 4, 0, false},  // cancel
    };
    for (const Answer &a : answers) {
        SCOPED_TRACE(std::to_string(a.Several) + " " + std::to_string(a.Choice));
        // Removing the file each round makes FileExists report only this round's save.
        std::remove(Dir.File("doc.txt").c_str());
        // A fresh change each round, because a Save in an earlier round cleared the modified
        // state.
        B->InsertText(0, 0, 1, "+", 0);
        headless::AnswerDialog(a.Choice);
        EXPECT_EQ(B->AskClose(pane, a.Several), a.Result);
        const headless::DialogCall &d = LastDialog();
        EXPECT_EQ(d.Title, "File Modified");
        EXPECT_EQ(d.Message, Dir.File("doc.txt"));
        EXPECT_EQ(d.Buttons, a.Several
                                 ? (std::vector<std::string>{"&Save", "&As", "A&ll", "&Discard", "&Cancel"})
                                 : (std::vector<std::string>{"&Save", "&As", "&Discard", "&Cancel"}));
        EXPECT_EQ(FileExists(Dir.File("doc.txt").c_str()), a.Saved ? 1 : 0);
    }
    // "&As" asks for the name, then saves there.
    std::string to = Dir.File("as.txt");
    // Two answers in order: button 1 ("&As") in the close question, then the accepted name for the
    // Save As prompt.
    headless::AnswerDialog(1);
    headless::AnswerDialog(1, to);
    EXPECT_EQ(B->AskClose(pane, 0), 1);
    EXPECT_EQ(LastDialog().Title, "Save As");
    EXPECT_EQ(LastDialog().Flags, 2);
    EXPECT_EQ(B->FileName, to);
    EXPECT_TRUE(FileExists(to.c_str()));
    B->InsertText(0, 0, 1, "+", 0);
    // This time the Save As prompt is cancelled, so AskClose returns 0 and nothing is closed.
    headless::AnswerDialog(1);
    headless::AnswerDialog(0);
    EXPECT_EQ(B->AskClose(pane, 0), 0) << "the name prompt cancelled";
}

} // namespace
