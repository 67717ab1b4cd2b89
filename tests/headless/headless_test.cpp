// The headless front end itself: key names, layout of views, modal runs, pipes, dialogs.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless/headless.h"

namespace {

// The cases pin down the parser: Ctrl turns a lowercase letter into uppercase while Alt keeps it,
// a "G-" part adds no modifier, "Left2" gives its first letter and an unknown "Q+" is dropped.
TEST(HeadlessKeys, KeyNamesGiveTheFrontEndsCodes) {
    struct Case {
        const char *Name;
        TKeyCode Code;
    } cases[] = {
        {"C+F1", KeyModCtrl | KeyF1},
        {"A+G-Up", KeyModAlt | KeyUp},
        {"S+Tab", KeyModShift | KeyTab},
        {"Enter", KeyEnter},
        {"Space", 0x20},
        {"x", 'x'},
        {"C+Q", KeyModCtrl | 'Q'},
        {"C+q", KeyModCtrl | 'Q'},
        {"A+a", KeyModAlt | 'a'},
        {"G+*", KeyModGray | '*'},
        {"A+G++", KeyModAlt | KeyModGray | '+'},
        {"C+_", KeyModCtrl | '_'},
        {"Left2", 'L'},
        {"Q+F1", KeyF1},
        {"C+S+BackSp", KeyModCtrl | KeyModShift | KeyBackSp},
    };
    for (const Case &c : cases)
        EXPECT_EQ(headless::KeyCode(c.Name), c.Code) << c.Name;
}

// Members start in order, so the session has reset state to 40 by 10 before the GUI object is
// made.
class HeadlessTest : public ::testing::Test {
  protected:
    headless::Session session{40, 10};
    GUI app{session.Argc, session.Argv, -1, -1};
};

// The first view takes all 10 rows; a second one halves the frame, 5 rows each, and the first
// stays active.
TEST_F(HeadlessTest, SplitAndRemoveKeepTheBandsTogether) {
    GFrame *frame = new GFrame(-1, -1);
    GView *upper = new GView(frame, -1, -1);
    EXPECT_EQ(headless::BandOf(upper).Height, 10);
    GView *lower = new GView(frame, -1, -1);
    EXPECT_EQ(headless::BandOf(upper).Height, 5);
    EXPECT_EQ(headless::BandOf(lower).Y, 5);
    EXPECT_EQ(headless::BandOf(lower).Height, 5);
    EXPECT_EQ(frame->Active, upper);

    // Asking to shrink by 10 leaves the upper view 3 rows, so the lower band starts at row 3 with
    // 7 rows.
    EXPECT_EQ(upper->GrowHeight(-10), 0); // the upper view keeps three rows
    EXPECT_EQ(headless::BandOf(upper).Height, 3);
    EXPECT_EQ(headless::BandOf(lower).Y, 3);
    EXPECT_EQ(headless::BandOf(lower).Height, 7);
    EXPECT_EQ(lower->GrowHeight(1), -1); // the last view cannot grow

    // With the upper view gone the lower one moves up to row 0, takes all 10 rows and becomes
    // active.
    delete upper;
    EXPECT_EQ(frame->Top, lower);
    EXPECT_EQ(frame->Active, lower);
    EXPECT_EQ(headless::BandOf(lower).Y, 0);
    EXPECT_EQ(headless::BandOf(lower).Height, 10);
    delete lower; // the frame goes with its last view
    EXPECT_EQ(frames, nullptr);
}

// As in both programs: a frame deletes its views without handing the focus from one to the next.
TEST_F(HeadlessTest, AFrameDeletesItsViewsWithoutMovingTheFocus) {
    // Logs "name+" or "name-" for each Activate before passing it on, so any handing of the focus
    // would show up.
    struct Recorder : GView {
        Recorder(GFrame *frame, std::vector<std::string> &calls, const char *name)
            : GView(frame, -1, -1), Calls(calls), Name(name) {}
        void Activate(int gotFocus) override {
            Calls.push_back(Name + (gotFocus ? "+" : "-"));
            GView::Activate(gotFocus);
        }
        std::vector<std::string> &Calls;
        std::string Name;
    };
    std::vector<std::string> calls;
    // A second frame keeps the ring alive, so after the delete `frames` must be that frame, linked
    // only to itself.
    GFrame *other = new GFrame(-1, -1);
    new GView(other, -1, -1);
    GFrame *frame = new GFrame(-1, -1);
    new Recorder(frame, calls, "upper");
    new Recorder(frame, calls, "lower");
    // Activations from creating the views are cleared, so only those during the delete count; the
    // test expects none.
    calls.clear();
    delete frame;
    std::string seen;
    for (const std::string &c : calls)
        seen += c + " ";
    EXPECT_EQ(seen, "");
    EXPECT_EQ(frames, other);
    EXPECT_EQ(other->Next, other);
}

TEST_F(HeadlessTest, WritesOutsideTheViewAreRefused) {
    GFrame *frame = new GFrame(-1, -1);
    GView *view = new GView(frame, -1, -1);
    TCell cells[3] = {{U'a', 0x1F}, {U'b', 0x1F}, {U'c', 0x1F}};
    // The frame is 40 wide: three cells from column 38 would reach column 40 and are refused, as
    // is column -1; from column 37 they fit exactly.
    EXPECT_EQ(view->WriteBox(38, 0, 3, 1, cells), -1);
    EXPECT_EQ(view->WriteBox(-1, 0, 3, 1, cells), -1);
    EXPECT_EQ(view->WriteBox(37, 9, 3, 1, cells), 0);
    EXPECT_EQ(headless::Text(-1), std::string(37, ' ') + "abc");
    EXPECT_EQ(headless::AttrRuns(9), "07*37 1F*3");
    // The test expects the bottom row to end up at row 0, with the rows it left blank.
    EXPECT_EQ(view->ScrollBox(0, 0, 0, 40, 10, 0x07, 9), 0);
    EXPECT_EQ(headless::Text(0), std::string(37, ' ') + "abc");
    EXPECT_EQ(headless::Text(9), "");
}

// The outer run reaches the first Then, which queues a second one before starting an inner run;
// that run takes it next and ends with 7. The outer run is still unfinished, with Result -2, until
// it is ended with 3.
TEST_F(HeadlessTest, NestedModalRunsKeepTheirOwnResults) {
    GFrame *frame = new GFrame(-1, -1);
    GView *view = new GView(frame, -1, -1);
    int inner = 0;
    headless::Then([&] {
        headless::Then([&] { view->EndModal(7); });
        inner = view->RunModal();
        EXPECT_EQ(view->Result, -2) << "the outer run is still running";
        view->EndModal(3);
    });
    EXPECT_EQ(view->RunModal(), 3);
    EXPECT_EQ(inner, 7);
}

// While a's modal run is going, b's run is refused with -1.
TEST_F(HeadlessTest, AModalRunOfAnotherViewIsRefused) {
    GFrame *frame = new GFrame(-1, -1);
    GView *a = new GView(frame, -1, -1);
    GView *b = new GView(frame, -1, -1);
    int refused = 0;
    headless::Then([&] {
        refused = b->RunModal();
        a->EndModal(1);
    });
    EXPECT_EQ(a->RunModal(), 1);
    EXPECT_EQ(refused, -1);
}

// Slots 0 to 3 are handed out in order, then a fifth open fails. 12 bytes written are read as 8
// then 4, and once they are gone the ended pipe reads -1; closing gives the exit status 3. After
// one forced failure the next open takes slot 2, the lowest free.
TEST_F(HeadlessTest, PipesReportSilenceDataAndTheEnd) {
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(app.OpenPipe("make", nullptr), i);
    EXPECT_EQ(app.OpenPipe("make", nullptr), -1) << "only four at once";
    EXPECT_EQ(headless::PipeCommand(2), "make");
    char buf[8];
    EXPECT_EQ(app.ReadPipe(2, buf, sizeof buf), 0);
    headless::PipeWrite(2, "hello, world");
    EXPECT_EQ(headless::Pending(), 1) << "a notify event";
    EXPECT_EQ(app.ReadPipe(2, buf, sizeof buf), 8);
    EXPECT_EQ(std::string(buf, 8), "hello, w");
    headless::PipeEnd(2, 3);
    EXPECT_EQ(app.ReadPipe(2, buf, sizeof buf), 4);
    EXPECT_EQ(app.ReadPipe(2, buf, sizeof buf), -1);
    EXPECT_EQ(app.ClosePipe(2), 3);
    EXPECT_FALSE(headless::PipeInUse(2));
    headless::FailNextPipe();
    EXPECT_EQ(app.OpenPipe("x", nullptr), -1);
    EXPECT_EQ(app.OpenPipe("x", nullptr), 2);
}

// Two views split the 10 rows, 5 each, so row 7 lies in the lower one: it becomes active and sees
// the press at 7 - 5 = 2. It receives three events, the press, the release and the key, and the
// upper view receives none.
TEST_F(HeadlessTest, ScriptedMouseFindsTheViewUnderThePress) {
    GFrame *frame = new GFrame(-1, -1);
    struct Recorder : GView {
        using GView::GView;
        void HandleEvent(GEvent &e) override { Seen.push_back(e); }
        std::vector<GEvent> Seen;
    };
    auto *upper = new Recorder(frame, -1, -1);
    auto *lower = new Recorder(frame, -1, -1);
    headless::Click(3, 7);
    headless::Type("k");
    headless::Drain();
    EXPECT_EQ(frame->Active, lower);
    ASSERT_EQ(lower->Seen.size(), 3u);
    EXPECT_EQ(lower->Seen[0].What, EventMouseDown);
    EXPECT_EQ(lower->Seen[0].Y, 2) << "relative to the view";
    EXPECT_EQ(lower->Seen[2].Code, TKeyCode('k'));
    EXPECT_TRUE(upper->Seen.empty());
}

// The 6-byte buffer holds 5 characters and a terminator, so the long answer comes back as "typed";
// the buffer's earlier text is recorded as the dialog's message.
TEST_F(HeadlessTest, DialogsTakeTheQueuedAnswers) {
    GFrame *frame = new GFrame(-1, -1);
    GView *view = new GView(frame, -1, -1);
    headless::AnswerDialog(1, "typed text that is long");
    char buf[6] = "seed";
    EXPECT_EQ(DialogPrompt(view, "Name", sizeof buf, buf, 3), 1);
    EXPECT_STREQ(buf, "typed");
    ASSERT_EQ(headless::DialogCalls().size(), 1u);
    EXPECT_EQ(headless::DialogCalls()[0].Message, "seed");
    EXPECT_EQ(headless::DialogCalls()[0].HistoryId, 3);
}

} // namespace
