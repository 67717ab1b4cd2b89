// The component stack of a pane: push and pop order, forwarding, closing outside a modal run, F12,
// the status-row resize, and the modal runners.

#include <cstring>

#include "config/c_globals.h"
#include "views/i_key.h"
#include "views/pane_fixture.h"

namespace {

using Log = std::vector<std::string>;

// The fixture's log records "name-" when a component is deactivated and "name+" when it is
// activated. Pushing deactivates the old top before activating the new one, and popping reverses
// this.
TEST_F(PaneTest, PushAndPopActivateInOrder) {
    EXPECT_TRUE(log.empty()) << "pushing onto an empty pane activates nothing";
    EXPECT_EQ(headless::Text(0), std::string(80, 'b'));
    EXPECT_EQ(headless::Text(-1), "base");

    auto *prompt = new Backdrop("prompt", &log);
    pane->PushView(prompt);
    EXPECT_EQ(log, (Log{"base-", "prompt+"}));
    EXPECT_EQ(headless::Text(-1), "prompt");
    EXPECT_EQ(pane->Top, prompt);
    EXPECT_EQ(pane->Bottom, bottom);

    log.clear();
    EXPECT_EQ(pane->PopView(), prompt);
    EXPECT_EQ(log, (Log{"prompt-", "base+"}));
    // PopView detaches the component, leaving its Win null, and the caller then owns it and must
    // delete it.
    EXPECT_EQ(prompt->Win, nullptr);
    EXPECT_EQ(headless::Text(-1), "base") << "the uncovered component draws again";
    delete prompt;

    log.clear();
    // Popping the last component only deactivates it, since nothing is left to activate. A pop on
    // the empty stack returns null rather than failing.
    EXPECT_EQ(pane->PopView(), bottom);
    EXPECT_EQ(log, (Log{"base-"}));
    EXPECT_EQ(pane->Top, nullptr);
    EXPECT_EQ(pane->Bottom, nullptr);
    EXPECT_EQ(pane->PopView(), nullptr);
    delete bottom;

    // With no component left, a repaint leaves all 24 rows blank in attribute 07 across the 80
    // columns.
    pane->Repaint();
    EXPECT_EQ(headless::Screen(), std::string(24, '\n'));
    EXPECT_EQ(headless::AttrRuns(0), "07*80");
}

TEST_F(PaneTest, AnEmptyStackGivesTheDefaults) {
    // Once the only component is popped and deleted, each query below falls back to its default:
    // no key map, kind 0, BeginCommand 1, no targets and no model view.
    delete pane->PopView();
    EXPECT_EQ(pane->GetKeyMap(), nullptr);
    EXPECT_EQ(pane->GetContextKind(), 0);
    EXPECT_EQ(pane->BeginCommand(), 1);
    EXPECT_EQ(pane->GetViewTarget(), nullptr);
    EXPECT_EQ(pane->GetStatusTarget(), nullptr);
    EXPECT_EQ(pane->IsModelView(), 0);
}

TEST_F(PaneTest, OutputWrappersNeedAHost) {
    // A component that was never pushed has no window, so its output wrappers return -1 and
    // IsActive gives 0. The pushed bottom reports 1.
    Backdrop loose("loose", nullptr);
    TCell cell;
    EXPECT_EQ(loose.WriteBox(0, 0, 1, 1, &cell), -1);
    EXPECT_EQ(loose.SetCaret(0, 0), -1);
    EXPECT_EQ(loose.IsActive(), 0);
    EXPECT_EQ(bottom->IsActive(), 1);
}

// A component that closes itself on a key and then goes on using its own fields.
class SelfCloser : public Backdrop {
  public:
    using Backdrop::Backdrop;
    void HandleEvent(GEvent &event) override {
        if (event.What != EventKeyDown) return;
        // EndModal outside a modal run only schedules the close. Keys++ after it shows the object
        // stays valid until HandleEvent returns, and setting EventNone consumes the key so it
        // never reaches bottom.
        EndModal(1);
        Keys++; // still alive here: the pane deletes it once this call has returned
        event.What = EventNone;
    }
};

TEST_F(PaneTest, EndModalOutsideARunClosesTheTopLater) {
    bool deleted = false;
    auto *closer = new SelfCloser("closer", &log);
    // The deletion is observed through the Deleted flag that the component is given.
    closer->Deleted = &deleted;
    pane->PushView(closer);
    headless::Type("x");
    headless::Drain();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(pane->Top, bottom);
    EXPECT_EQ(bottom->Keys, 0) << "the key was the closer's";

    // The bottom component has nothing beneath it: EndModal there changes nothing.
    bottom->EndModal(1);
    EXPECT_EQ(pane->Top, bottom);
}

TEST_F(PaneTest, EndModalOfACoveredComponentLeavesTheTopAlone) {
    auto *middle = new Backdrop("middle", &log);
    auto *top = new Backdrop("top", &log);
    pane->PushView(middle);
    pane->PushView(top);
    // EndModal from a component that is not on top leaves the stack as it was.
    middle->EndModal(0);
    EXPECT_EQ(pane->Top, top);
}

TEST_F(PaneTest, F12GoesToTheNextPaneAndOnToTheComponent) {
    // A second pane in the same frame gives F12 somewhere to move.
    auto *second = new GxView(frame);
    auto *other = new Backdrop("other", nullptr);
    second->PushView(other);
    ASSERT_EQ(frame->Active, pane);
    headless::Press("F12");
    headless::Drain();
    EXPECT_EQ(frame->Active, second);
    EXPECT_EQ(bottom->Keys, 1) << "the key is not consumed";

    // A prompt on top takes F12 as a key of its own.
    char text[16] = "";
    // The queued F12 goes to the prompt running on second, and Esc then cancels it, so
    // PromptString returns 0 and the active pane does not change.
    headless::Press("F12 Esc");
    EXPECT_EQ(second->PromptString("Name", sizeof text, text, 0), 0);
    EXPECT_EQ(frame->Active, second);
}

// Two panes split the 25 rows. The upper pane's band is 12 high, so its status row is row 11.
// Traced: a drag to row 10 leaves it 11 high, and the lower pane then starts at Y 11 with height
// 14, still 25 rows in all.
TEST_F(PaneTest, DraggingTheStatusRowMovesTheBoundary) {
    auto *second = new GxView(frame);
    second->PushView(new Backdrop("other", nullptr));
    ASSERT_EQ(headless::BandOf(pane).Height, 12);
    headless::MouseDown(5, 11); // the upper pane's status row
    headless::MouseMove(5, 12); // one row down
    // The auto-repeat and the repeated move at the same row must not shift the boundary again; the
    // check inside Then still sees 13.
    headless::MouseAuto(5, 12);
    headless::MouseMove(5, 12);
    headless::Then([&] { EXPECT_EQ(headless::BandOf(pane).Height, 13); });
    headless::MouseMove(5, 10); // back up by two rows: the status row is now row 12
    // The release point does not move the boundary: it stays where the last move put it. Capture
    // also ends, so the move to row 3 resizes nothing.
    headless::MouseUp(40, 20);
    headless::MouseMove(5, 3); // released: no more resizing
    headless::Drain();
    EXPECT_EQ(headless::BandOf(pane).Height, 11);
    EXPECT_EQ(headless::BandOf(second).Y, 11);
    EXPECT_EQ(headless::BandOf(second).Height, 14);
    EXPECT_EQ(pane->MouseCaptured, 0);
    // Row 10 is now the upper pane's status row, and row 11 is the lower pane's first view row.
    EXPECT_EQ(headless::Text(10), "base");
    EXPECT_EQ(headless::Text(11), std::string(80, 'o'));

    // The last pane has no boundary below it to move.
    headless::MouseDown(5, 24);
    // This drag starts on the last pane's status row, so no height changes.
    headless::MouseMove(5, 23);
    headless::MouseUp(5, 23);
    headless::Drain();
    EXPECT_EQ(headless::BandOf(second).Height, 14);
}

TEST_F(PaneTest, APressAboveTheStatusRowIsNoResize) {
    // Row 3 is inside the view area rather than on the status row, so the press does not capture
    // the mouse.
    headless::MouseDown(5, 3);
    headless::MouseMove(5, 2);
    headless::Drain();
    EXPECT_EQ(pane->MouseCaptured, 0);
}

TEST_F(PaneTest, StringPromptCopiesBackOnlyWhenAccepted) {
    // The buffer holds six bytes, so an accepted answer keeps at most five characters plus the
    // terminator.
    char text[6] = "seed";
    headless::Type("abc");
    headless::Press("Esc");
    // Esc cancels the prompt, leaving the buffer untouched, and the prompt is popped off the
    // stack.
    EXPECT_EQ(pane->PromptString("Name", sizeof text, text, 0), 0);
    EXPECT_STREQ(text, "seed");
    EXPECT_EQ(pane->Top, bottom);
    EXPECT_EQ(headless::Text(-1), "base") << "the pane is repainted after the run";

    // The seed is selected, so typing replaces it; the answer is cut to the buffer.
    headless::Type("abcdefgh");
    headless::Press("Enter");
    // Traced: the eight typed characters are cut to the first five, giving "abcde".
    EXPECT_EQ(pane->PromptString("Name", sizeof text, text, 0), 1);
    EXPECT_STREQ(text, "abcde");
}

// A case expects a dialog only when FrontEndCaps holds the three capability bits and UseDialogs is
// set. Otherwise the status-row prompts run and the three queued Enter keys answer them.
TEST_F(PaneTest, DialogsOnlyWhereTheFrontEndOffersThemAndTheyAreWanted) {
    struct Case {
        int Caps;
        int UseDialogs;
        bool Dialog;
    } cases[] = {{0, 1, false},
                 {kCapChoiceBox | kCapPrompt | kCapFileDialog, 1, true},
                 {kCapChoiceBox | kCapPrompt | kCapFileDialog, 0, false}};
    // UseDialogs is a global, so it is saved here and put back after the loop.
    int savedUseDialogs = UseDialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << c.Caps << " UseDialogs " << c.UseDialogs);
        FrontEndCaps = c.Caps;
        UseDialogs = c.UseDialogs;
        std::size_t before = headless::DialogCalls().size();
        char text[32] = "x";
        if (c.Dialog) {
            // The answers are queued in call order: the string prompt takes "typed", the file
            // prompt "/tmp/file" and the choice button 0.
            headless::AnswerDialog(1, "typed");
            headless::AnswerDialog(1, "/tmp/file");
            headless::AnswerDialog(0);
        } else {
            headless::Press("Enter Enter Enter");
        }
        EXPECT_EQ(pane->PromptString("Find", sizeof text, text, 2), 1);
        EXPECT_EQ(pane->PromptFileName("Open file", sizeof text, text, 1, 1), 1);
        EXPECT_EQ(pane->PromptChoice(0, "File Modified", 3, "&Save", "&As", "&Cancel", "%s modified.", "a.c"),
                  0);
        // Each dialog call is logged, so exactly three new entries show that all three prompts
        // went through dialogs.
        ASSERT_EQ(headless::DialogCalls().size(), before + (c.Dialog ? 3 : 0));
        if (c.Dialog) {
            const headless::DialogCall &choice = headless::DialogCalls().back();
            EXPECT_EQ(choice.Title, "File Modified");
            EXPECT_EQ(choice.Message, "a.c modified.");
            EXPECT_EQ(choice.Buttons, (std::vector<std::string>{"&Save", "&As", "&Cancel"}));
            // The file dialog's answer overwrote the "typed" that the string prompt had stored in
            // the same buffer.
            EXPECT_STREQ(text, "/tmp/file");
        }
    }
    UseDialogs = savedUseDialogs;
}

TEST_F(PaneTest, KeyPromptReturnsTheFullCode) {
    GEvent shiftAlone;
    shiftAlone.What = EventKeyDown;
    // A Shift-only key event does not end the key prompt, which keeps waiting. Then runs during
    // that wait and sees the status row with no prompt text, in attribute 17.
    shiftAlone.Code = KeyModifierOnly | KeyModShift | 0x301;
    headless::Event(shiftAlone);
    headless::Then([] {
        EXPECT_EQ(headless::Text(-1), "") << "the prompt text is not drawn";
        EXPECT_EQ(headless::AttrRuns(-1), "17*80");
    });
    headless::Press("S+A");
    // The result keeps the modifier bits together with the character.
    EXPECT_EQ(pane->PromptKey("Quote Char:"), KeyModShift | 'A');

    headless::Press("Esc");
    EXPECT_EQ(pane->PromptKey(nullptr), KeyEsc) << "Esc is a key like any other";
}

TEST_F(PaneTest, KeyPromptGivesZeroWhenItsRunIsRefused) {
    // While pane's string prompt is running, a key prompt on second is refused and gives 0. The
    // Esc queued afterwards then ends the outer prompt.
    auto *second = new GxView(frame);
    second->PushView(new Backdrop("other", nullptr));
    TKeyCode got = 1;
    headless::Then([&] {
        got = second->PromptKey(nullptr);
        headless::Press("Esc");
    });
    char text[4] = "";
    pane->PromptString("Name", sizeof text, text, 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(second->Top->Next, nullptr) << "nothing is left stacked on the refused pane";
}

TEST_F(PaneTest, TitlesReachTheFrameOnlyFromItsActivePane) {
    // A title set on a pane that is not active does not reach the frame. Only the active pane's
    // full and short titles do.
    auto *second = new GxView(frame);
    second->SetTitle("/src/b.c", "b.c");
    EXPECT_EQ(headless::Title(), "");
    pane->SetTitle("/src/a.c", "a.c");
    EXPECT_EQ(headless::Title(), "/src/a.c");
    EXPECT_EQ(headless::ShortTitle(), "a.c");
}

} // namespace
