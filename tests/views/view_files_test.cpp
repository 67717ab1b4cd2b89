// Files reached from a view: deferred loading (a file opened while DeferLoad is set, as the files
// after the first of a command line are, is read only when a view first shows it, once, with its
// remembered position and centred), opening, dropping and saving every file.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config/c_commands.h"
#include "views/c_history.h"
#include "views/editor_fixture.h"
#include "views/o_buffer.h"

namespace {

class ViewFilesTest : public EditorTest {
  protected:
    ViewFilesTest() {
        Dir = std::filesystem::path(testing::TempDir()) / ("wib_defer_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        Write("a.txt", "alpha\n");
        std::string many;
        for (int i = 0; i < 60; i++)
            many += "beta " + std::to_string(i) + "\n";
        Write("b.txt", many);
        OpenFrame();
    }
    ~ViewFilesTest() override {
        DeferLoad = 0;
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    void Write(const char *name, const std::string &text) { std::ofstream(Dir / name) << text; }
    std::string Path(const char *name) const { return (Dir / name).string(); }
    static std::string Line(EBuffer *b, int row) {
        const ETextLine *l = b->RealLine(row);
        return std::string(l->Chars.get(), std::size_t(l->Count));
    }

    std::filesystem::path Dir;
};

TEST_F(ViewFilesTest, TheSecondFileOfACommandLineIsReadWhenFirstShown) {
    // As the command line opens them: the first at once, the next with loading deferred.
    ASSERT_EQ(EBuffer::OpenFiles(0, Path("a.txt").c_str(), nullptr, ActiveView), 1);
    auto *first = static_cast<EBuffer *>(ActiveModel);
    EXPECT_EQ(first->Loaded, 1);
    EXPECT_EQ(Line(first, 0), "alpha");

    DeferLoad = 1;
    ASSERT_EQ(EBuffer::OpenFiles(0, Path("b.txt").c_str(), nullptr, ActiveView), 1);
    auto *second = static_cast<EBuffer *>(ActiveModel);
    ASSERT_NE(second, first);
    DeferLoad = 0;
    ActiveView->ShowModel(first);
    EXPECT_EQ(second->Loaded, 0) << "shown while loading was deferred: not read";
    EXPECT_EQ(second->RCount, 1);

    Write("b.txt", "beta 0\nbeta 1\nbeta 2\nbeta 3\nbeta 4\n"); // read at the first showing, not before
    ASSERT_EQ(UpdateFilePos(Path("b.txt").c_str(), 3, 2), 1);
    ActiveView->ShowModel(second);
    EXPECT_EQ(second->Loaded, 1);
    EXPECT_EQ(second->RCount, 6); // five lines and the empty one after the last line end
    EXPECT_EQ(Line(second, 3), "beta 3");
    EXPECT_EQ(second->Cursor, (EPos{3, 2})) << "the remembered position";
    EXPECT_EQ(ActiveView->Port->ReCenter, 1) << "the cursor row is centred at the next drawing";

    MacroCursor none;
    ASSERT_EQ(second->RunCommand(cmd::KillChar, none), 1);
    ActiveView->ShowModel(first);
    ActiveView->ShowModel(second);
    EXPECT_EQ(Line(second, 3), "bea 3") << "read once: the change in memory stays";
}

TEST_F(ViewFilesTest, OpenDropAndSaveAll) {
    MacroCursor none;
    ASSERT_EQ(app.RunMacro(Pane(), MakeMacro({{cmd::FileOpen, Path("a.txt")}})), 1);
    auto *a = static_cast<EBuffer *>(ActiveView->Model);
    ASSERT_EQ(a->ContextId(), 1);
    EXPECT_EQ(a->FileName, Path("a.txt"));
    ASSERT_EQ(app.RunMacro(Pane(), MakeMacro({{cmd::FileOpen, Dir.string()}})), 1);
    EXPECT_EQ(ActiveView->Model->ContextId(), 2) << "a directory opens a directory view";

    std::string dropped = Path("b.txt");
    headless::Command(EventCmdDroppedFile, 0, dropped.data());
    headless::Drain();
    auto *b = static_cast<EBuffer *>(ActiveView->Model);
    ASSERT_EQ(b->ContextId(), 1);
    EXPECT_EQ(b->FileName, dropped);

    ASSERT_EQ(a->RunCommand(cmd::KillChar, none), 1);
    ASSERT_EQ(b->RunCommand(cmd::KillChar, none), 1);
    EXPECT_EQ(app.RunCommand(Pane(), cmd::FileSaveAll, none), 1);
    EXPECT_EQ(a->Modified, 0);
    EXPECT_EQ(b->Modified, 0);
    std::ifstream in(Path("a.txt"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "lpha");
}

} // namespace
