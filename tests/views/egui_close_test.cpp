// Every path that removes models goes through the views first: closing all files, exit, a frame's
// close request, and lists that depend on a buffer, with two panes showing different models.
// Run under the sanitizers, a view or port left on a freed model shows as a use after free.

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "views/editor_fixture.h"
#include "views/o_buflist.h"
#include "views/o_messages.h"
#include "views/o_modemap.h"

namespace {

class CloseTest : public EditorTest {
  protected:
    CloseTest() {
        second = NewBuffer("/src/b.c", {"b"});
        first = NewBuffer("/src/a.c", {"a"});
        first->Settings.Str[bf::RoutinePattern - bf::FirstText] = "^a";
        OpenFrame(first);
        top = ActiveView;
        EXPECT_EQ(app.WinHSplit(Pane()), 1);
        bottom = ActiveView;
        bottom->ShowModel(second);
        app.doLoop = 1;
    }
    ~CloseTest() override { CloseToDirectory = 1; }

    int Run(EView *v, int command) {
        MacroCursor none;
        return app.RunCommand(v->MView->Win, command, none);
    }
    // Fills the ring with every kind of list, the routine list shown in the lower pane.
    void OpenLists() {
        ASSERT_EQ(Run(top, cmd::ViewBuffers), 1);
        ASSERT_EQ(Run(top, cmd::RunCompiler), 1);
        ASSERT_EQ(Run(top, cmd::ViewModeMap), 1);
        top->ShowModel(first);
        ASSERT_EQ(Run(top, cmd::ListRoutines), 1);
        bottom->ShowModel(first->RoutineList);
        top->ShowModel(first);
    }
    void ExpectNoLists() {
        EXPECT_EQ(TheBufferView, nullptr);
        EXPECT_EQ(CompilerMsgs, nullptr);
        EXPECT_EQ(TheEventMapView, nullptr);
    }

    EBuffer *first = nullptr, *second = nullptr;
    EView *top = nullptr, *bottom = nullptr;
};

TEST_F(CloseTest, FileCloseAllEndsInOneDirectoryView) {
    OpenLists();
    EXPECT_EQ(Run(bottom, cmd::FileCloseAll), 0) << "the directory view ends the command";
    ASSERT_NE(ActiveModel, nullptr);
    EXPECT_EQ(ActiveModel->Next, ActiveModel) << "one model is left";
    EXPECT_EQ(ActiveModel->ContextId(), 2);
    EXPECT_EQ(top->Model, ActiveModel);
    EXPECT_EQ(bottom->Model, ActiveModel);
    ExpectNoLists();
    EXPECT_EQ(app.doLoop, 1);
}

TEST_F(CloseTest, FileCloseAllWithoutDirectoryStopsTheLoop) {
    OpenLists();
    CloseToDirectory = 0;
    EXPECT_EQ(Run(top, cmd::FileCloseAll), 1);
    EXPECT_EQ(ActiveModel, nullptr);
    EXPECT_EQ(top->Model, nullptr);
    EXPECT_EQ(bottom->Model, nullptr);
    EXPECT_EQ(app.doLoop, 0);
    ExpectNoLists();
}

TEST_F(CloseTest, ClosingABufferClosesItsRoutineListInTheOtherPane) {
    OpenLists();
    EXPECT_EQ(Run(top, cmd::FileClose), 1);
    EXPECT_NE(bottom->Model, nullptr);
    EXPECT_NE(top->Model, nullptr);
    for (EModel *m = ActiveModel;;) {
        EXPECT_NE(m, first);
        EXPECT_NE(m->ContextId(), 7) << "the routine list went with its buffer";
        if ((m = m->Next) == ActiveModel) break;
    }
}

TEST_F(CloseTest, ExitClosesEveryModelThroughTheViews) {
    OpenLists();
    second->Modified = 1;      // asked about: discarding its changes lets it go
    frames->SelectNextView(0); // keys go to the pane that asks
    ASSERT_EQ(ActiveView, top);
    headless::Type("d");
    EXPECT_EQ(Run(top, cmd::ExitEditor), 1);
    EXPECT_EQ(ActiveModel, nullptr);
    EXPECT_EQ(top->Model, nullptr);
    EXPECT_EQ(bottom->Model, nullptr);
    EXPECT_EQ(app.doLoop, 0);
    ExpectNoLists();
}

TEST_F(CloseTest, TheCloseRequestOfTheOnlyFrameExitsFirst) {
    OpenLists();
    frames->SelectNextView(0); // to the pane of the buffer, whose mode has an event map
    ASSERT_EQ(ActiveView, top);
    headless::Command(EventCmdClose);
    headless::Drain();
    EXPECT_EQ(frames, nullptr);
    EXPECT_EQ(ActiveView, nullptr);
    EXPECT_EQ(ActiveModel, nullptr);
}

TEST_F(CloseTest, WinCloseOnTheLastViewExits) {
    MacroCursor none;
    EXPECT_EQ(Run(bottom, cmd::WinClose), 1);
    EXPECT_EQ(ActiveView, top);
    EXPECT_EQ(top->Next, top);
    EXPECT_EQ(Run(top, cmd::WinClose), 1);
    EXPECT_EQ(ActiveModel, nullptr);
    EXPECT_EQ(app.doLoop, 0);
}

TEST_F(CloseTest, APipeNoticeForAClosedListIsDropped) {
    ASSERT_EQ(Run(top, cmd::RunCompiler), 1);
    EModel *list = CompilerMsgs;
    top->CloseModel(list);
    GEvent notice;
    notice.What = EventNotify;
    notice.Command = NotifyPipeData;
    notice.Model = list; // queued before the list closed
    headless::Event(notice);
    headless::Drain();
    EXPECT_EQ(CompilerMsgs, nullptr);
}

} // namespace

namespace {

class RunTest : public EditorTest {};

TEST_F(RunTest, StartOpensTheFirstWindowAndStopTakesItDown) {
    ASSERT_EQ(app.Start(session.Argc, session.Argv), 0);
    ASSERT_NE(frames, nullptr);
    ASSERT_NE(SS, nullptr);
    EXPECT_EQ(SS->Next, SS) << "outside the ring of models";
    EXPECT_EQ(SS->Settings.Num[bf::Undo], 0);
    ASSERT_NE(ActiveModel, nullptr) << "with no file a directory view";
    EXPECT_EQ(ActiveModel->ContextId(), 2);
    EXPECT_EQ(ActiveView->Model, ActiveModel);
    EXPECT_EQ(app.FrameNew(), 0) << "one frame where several are not allowed";
    EXPECT_EQ(app.ExitEditor(ActiveView), 1);
    EXPECT_EQ(ActiveModel, nullptr);
    app.Stop();
    EXPECT_EQ(frames, nullptr);
    EXPECT_EQ(SS, nullptr);
    EXPECT_EQ(ActiveView, nullptr);
}

} // namespace
