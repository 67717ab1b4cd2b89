// Undo and redo across a save, driven by keys: the buffer is unmodified exactly when it holds the
// text last saved or loaded, so the exit asks whenever the disk would keep another text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "temp_dir.h"
#include "views/editor_fixture.h"

namespace {

class UndoSaveTest : public EditorTest {
  protected:
    UndoSaveTest() {
        FrontEndCaps = kCapChoiceBox;
        DesktopAutoSave = DesktopLocation = 0;
        Bind(Map.get(), "F2", MakeMacro({{cmd::FileSave, ""}}));
        Bind(Map.get(), "F5", MakeMacro({{cmd::Undo, ""}}));
        Bind(Map.get(), "F6", MakeMacro({{cmd::Redo, ""}}));
        Bind(Map.get(), "F10", MakeMacro({{cmd::ExitEditor, ""}}));
        Path = Dir.Write("f.txt", "old\n");
        B = NewBuffer(Path, {});
        EXPECT_EQ(B->LoadFrom(Path.c_str()), 1);
        B->Settings.Num[bf::Undo] = 1;
        OpenFrame(B);
        app.doLoop = 1;
    }
    ~UndoSaveTest() override { FrontEndCaps = 0; }

    // Queues the keys: "a" is typed, "disk" changes the file behind the editor's back, the rest
    // are bound keys.
    void Keys(const std::string &keys) {
        for (std::size_t at = 0; at < keys.size();) {
            std::size_t end = std::min(keys.find(' ', at), keys.size());
            std::string key = keys.substr(at, end - at);
            if (key == "a")
                headless::Type("a");
            else if (key == "disk")
                headless::Then([this] { Dir.Write("f.txt", "changed elsewhere\n"); });
            else if (key == "recreate")
                headless::Then([this] { Recreate(); });
            else
                headless::Press(key);
            at = end + 1;
        }
        headless::Drain();
    }
    // Another program puts a new file in place of the one on disk, with the same size and times
    // (as a copy that keeps them would).
    void Recreate() {
        struct stat st;
        ASSERT_EQ(stat(Path.c_str(), &st), 0);
        std::string text = TempDir::ReadFile(Path);
        for (char &c : text)
            c = c == '\n' ? c : '#';
        ASSERT_EQ(unlink(Path.c_str()), 0);
        Dir.Write("f.txt", text);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
    }
    std::size_t CountAsked(const char *title, std::size_t from) {
        std::size_t n = 0;
        for (std::size_t i = from; i < headless::DialogCalls().size(); i++)
            n += headless::DialogCalls()[i].Title == title;
        return n;
    }
    bool Asked(const char *title, std::size_t from) {
        for (std::size_t i = from; i < headless::DialogCalls().size(); i++)
            if (headless::DialogCalls()[i].Title == title) return true;
        return false;
    }

    TempDir Dir;
    std::string Path;
    EBuffer *B = nullptr;
};

TEST_F(UndoSaveTest, ModifiedExactlyWhenTheTextShownIsNotTheTextSaved) {
    struct Case {
        const char *keys;
        bool modified;
    } cases[] = {
        {"a F5", false},                 // back to the text loaded
        {"a F2 F5", true},               // the disk keeps "a", the buffer shows the old text
        {"a F2 F5 F6", false},           // redone to what was saved
        {"a F2 F5 F2 F6", true},         // the redone "a" was never saved
        {"a F2 F5 F2 F6 F5", false},     // undone again to the second save
        {"a a F2 F5 a F5", true},        // a new change after an undo, undone
        {"a a F2 F5 a F5 F5", false},    // one step further the saved text is back
        {"a a F5 F2 a F5 F5 F5", false}, // saved after an undo, reached again past the redo
        {"a a F5 F2 a F5 F5", true},     //  one step short of it
    };
    for (const Case &c : cases) {
        Dir.Write("f.txt", "old\n");
        ASSERT_EQ(B->LoadFrom(Path.c_str()), 1);
        B->Settings.Num[bf::Undo] = 1;
        Keys(c.keys);
        EXPECT_EQ(B->Modified != 0, c.modified) << c.keys;
        EXPECT_EQ(B->MayClose(), c.modified ? 0 : 1) << c.keys;
    }
}

TEST_F(UndoSaveTest, ASavedTextTrimmedOffTheHistoryIsNeverReachedAgain) {
    struct Case {
        const char *keys;
        bool modified;
    } cases[] = {
        {"a F2 a F5", false},          // within the two groups kept
        {"a F2 a a a F5 F5", true},    // the saved text's group is gone
        {"a F2 a a a F5 F5 F5", true}, // and Undo has nothing more
    };
    for (const Case &c : cases) {
        Dir.Write("f.txt", "old\n");
        ASSERT_EQ(B->LoadFrom(Path.c_str()), 1);
        B->Settings.Num[bf::Undo] = 1;
        B->Settings.Num[bf::UndoLimit] = 2;
        Keys(c.keys);
        EXPECT_EQ(B->Modified != 0, c.modified) << c.keys;
    }
}

TEST_F(UndoSaveTest, ExitAsksAfterUndoPastASave) {
    std::size_t from = headless::DialogCalls().size();
    headless::AnswerDialog(-1); // Esc to "File Modified"
    Keys("a F2 F5 F10");
    EXPECT_TRUE(Asked("File Modified", from));
    EXPECT_EQ(ActiveModel, B) << "Esc keeps the editor";
    EXPECT_EQ(TempDir::ReadFile(Path), "aold\n");
}

TEST_F(UndoSaveTest, ModifyOnAChangedDiskLeavesTheFlagToTheText) {
    // The question comes when the undo first changes the text after the save.
    std::size_t from = headless::DialogCalls().size();
    headless::AnswerDialog(0); // "Warning! Press Esc!"
    headless::AnswerDialog(0); // "&Modify"
    Keys("a F2 disk F5");
    EXPECT_TRUE(Asked("File Changed on Disk", from));
    EXPECT_NE(B->Modified, 0);
    EXPECT_EQ(TempDir::ReadFile(Path), "changed elsewhere\n");
}

// The file on disk is not the one the buffer last read or wrote: a file made where the load found
// none, or one put in the place of the old one with its size and times. The save asks first, and
// "&Cancel" leaves the other program's file alone.
TEST_F(UndoSaveTest, ASaveAsksBeforeWritingOverAnotherProgramsFile) {
    struct Case {
        const char *name;
        bool missing; // no file when the buffer is loaded
        const char *keys;
        int answer; // to "File Changed on Disk": 0 "&Save", 1 "&Cancel"
        std::size_t asked;
        bool saved; // the buffer's text is on disk
    } cases[] = {
        {"created after New file", true, "a disk F2", 1, 1, false},
        {"created after New file, saved", true, "a disk F2", 0, 1, true},
        {"new file, nobody else", true, "a F2", 1, 0, true},
        {"replaced with the same size and times", false, "a recreate F2", 1, 1, false},
        {"saved new file, then replaced", true, "a F2 a recreate F2", 1, 1, false},
        {"saved twice", true, "a F2 a F2", 1, 0, true},
    };
    for (const Case &c : cases) {
        if (c.missing)
            unlink(Path.c_str());
        else
            Dir.Write("f.txt", "old\n");
        EXPECT_EQ(B->LoadFrom(Path.c_str()), c.missing ? 0 : 1) << c.name;
        B->Settings.Num[bf::Undo] = 1;
        headless::ForgetAnswers();
        headless::AnswerDialog(c.answer);
        std::size_t from = headless::DialogCalls().size();
        Keys(c.keys);
        EXPECT_EQ(CountAsked("File Changed on Disk", from), c.asked) << c.name;
        EXPECT_EQ(B->Modified == 0, c.saved) << c.name;
        std::string disk = TempDir::ReadFile(Path);
        bool others = disk.find('#') != std::string::npos || disk.find("elsewhere") != std::string::npos;
        EXPECT_EQ(!others && disk.rfind("a", 0) == 0, c.saved) << c.name << ": " << disk;
    }
}

} // namespace
