// The console's event loop on a pseudo-terminal: keys and mouse reports typed on the terminal reach
// the right view as the right events; scroll bars, the wheel, resizes, modal loops and waiting.

#include <chrono>
#include <thread>

#include "console/console_fixture.h"
#include "platform/pipe_slots.h"

namespace {

// G is short for the gray-key modifier that the decoder adds to Ctrl-Up.
constexpr TKeyCode G = KeyModGray;

// Sgr builds an SGR mouse report, ending in "M" for a press and "m" for a release. The report
// counts from 1, so x and y are given from 0 and 1 is added to each. For example, Sgr(0, 10, 15)
// gives "\x1b[<0;11;16M".
std::string Sgr(int button, int x, int y, bool release = false) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) +
           (release ? "m" : "M");
}

// Two views split the frame. Each fills its cells with its own character, 'u' or 'l'. The repaint
// request makes the first Show draw both views.
class Loop : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        Frame = new GFrame(-1, -1);
        Upper = new RecordingView(Frame, U'u');
        Lower = new RecordingView(Frame, U'l');
        Frame->Repaint();
    }
    GFrame *Frame = nullptr;
    RecordingView *Upper = nullptr; // rows 1 to 11, its bar row 12
    RecordingView *Lower = nullptr; // rows 13 to 23, its bar row 24
};

TEST_F(Loop, KeysGoToTheActiveView) {
    // The typed keys are a plain 'a', CSI 1;5A (Ctrl-Up), ESC x (Alt-x) and CSI 27;5;9~
    // (Ctrl-Tab). The Alt key arrives with an upper-case 'X'. All four must go to Upper, the
    // active view, in the order they were typed.
    Term.Type("a\x1b[1;5A\x1bx\x1b[27;5;9~");
    RunUntil(Upper, 4);
    const TKeyCode want[] = {'a', KeyModCtrl | G | KeyUp, KeyModAlt | 'X', KeyModCtrl | KeyTab};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Upper->Events[std::size_t(i)].What, EventKeyDown);
        EXPECT_EQ(Upper->Events[std::size_t(i)].Code, want[i]) << "key " << i;
    }
    EXPECT_TRUE(Lower->Events.empty());
}

TEST_F(Loop, ALoneEscArrivesAfterTheTimeout) {
    auto start = std::chrono::steady_clock::now();
    Term.Type("\x1b");
    RunUntil(Upper, 1);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Upper->Events[0].Code, KeyEsc);
    // The decoder holds a lone ESC for kEscTimeoutMs in case more bytes of a sequence follow. The
    // check allows 5 ms of slack below that and up to one second above it.
    EXPECT_GE(waited, std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs - 5));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST_F(Loop, APressSelectsTheViewUnderItWithCoordinatesInTheView) {
    Term.Type(Sgr(0, 10, 15) + Sgr(0, 10, 15, true));
    RunUntil(Lower, 2);
    EXPECT_EQ(frames->Active, Lower);
    const GEvent &down = Lower->Events[0];
    EXPECT_EQ(down.What, EventMouseDown);
    EXPECT_EQ(down.X, 10);
    EXPECT_EQ(down.Y, 2) << "row 15 of the screen is row 2 of the view that starts at row 13";
    EXPECT_EQ(down.View, Lower);
    EXPECT_EQ(Lower->Events[1].What, EventMouseUp);
    EXPECT_TRUE(Upper->Events.empty());

    // The upper view's bar row belongs to its band.
    Term.Type(Sgr(0, 3, 12) + Sgr(0, 3, 12, true));
    RunUntil(Upper, 1);
    EXPECT_EQ(frames->Active, Upper);
}

TEST_F(Loop, MovesAreMergedAndTheNewestPositionWins) {
    // Button 32 reports a move with the left button held. The three moves merge into one event at
    // screen row 6, which is view row 5 because the upper view starts at row 1. The release still
    // comes after that move.
    Term.Type(Sgr(0, 5, 5) + Sgr(32, 6, 5) + Sgr(32, 7, 5) + Sgr(32, 8, 6) + Sgr(0, 8, 6, true));
    RunUntil(Upper, 3);
    EXPECT_EQ(Upper->Events[0].What, EventMouseDown);
    EXPECT_EQ(Upper->Events[1].What, EventMouseMove);
    EXPECT_EQ(Upper->Events[1].X, 8);
    EXPECT_EQ(Upper->Events[1].Y, 5);
    EXPECT_EQ(Upper->Events[2].What, EventMouseUp) << "the event behind the moves keeps its turn";
}

TEST_F(Loop, ScrollBarArrowsTrackAndThumb) {
    // Eleven rows minus the two arrows leave a track of 9 cells. The thumb ends at 9*20/100 = 1,
    // so it covers cells 0 and 1, which are screen rows 2 and 3.
    Upper->SetVScroll(0, 20, 100); // 11 rows: a track of 9, the thumb cells 0 and 1
    Show();
    ASSERT_EQ(Upper->Peer->VThumbEnd, 1);
    // The up arrow (row 1), pressed and released.
    Term.Type(Sgr(0, 79, 1) + Sgr(0, 79, 1, true));
    RunUntil(Upper, 1);
    EXPECT_EQ(Upper->Events[0].What, EventCommand);
    EXPECT_EQ(Upper->Events[0].Command, EventCmdVScrollUp);
    // The track below the thumb, then the down arrow.
    Term.Type(Sgr(0, 79, 8) + Sgr(0, 79, 8, true) + Sgr(0, 79, 11) + Sgr(0, 79, 11, true));
    RunUntil(Upper, 3);
    EXPECT_EQ(Upper->Events[1].Command, EventCmdVScrollPgDn);
    EXPECT_EQ(Upper->Events[2].Command, EventCmdVScrollDown);
    // The thumb (its second cell, row 3), dragged two rows down.
    Term.Type(Sgr(0, 79, 3) + Sgr(32, 79, 5) + Sgr(0, 79, 5, true));
    RunUntil(Upper, 5);
    EXPECT_EQ(Upper->Events[3].Command, EventCmdVScrollMove);
    EXPECT_EQ(Upper->Events[3].Param1, 0) << "a press without a move stays where the thumb is";
    EXPECT_EQ(Upper->Events[4].Command, EventCmdVScrollMove);
    // Dragging the thumb two cells on a track of 9 with a total of 100 gives 2*100/9 = 22.
    EXPECT_EQ(Upper->Events[4].Param1, 2 * 100 / 9);
    EXPECT_EQ(Upper->Events.size(), 5u) << "the release ends the tracking and is not dispatched";
    // The horizontal bar row of the lower view: its left arrow.
    Term.Type(Sgr(0, 0, 24) + Sgr(0, 0, 24, true));
    RunUntil(Lower, 1);
    EXPECT_EQ(Lower->Events[0].Command, EventCmdHScrollLeft);
    EXPECT_EQ(frames->Active, Lower);
}

TEST_F(Loop, TheWheelScrollsTheViewUnderThePointer) {
    // Button 65 is the wheel turned down, at row 20 over the lower view. Button 64 is the wheel
    // turned up, at row 3 over the upper view. Each notch gives its view three scroll commands.
    Term.Type(Sgr(65, 10, 20) + Sgr(64, 10, 3));
    RunUntil(Lower, 3);
    RunUntil(Upper, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Lower->Events[std::size_t(i)].Command, EventCmdVScrollDown);
        EXPECT_EQ(Upper->Events[std::size_t(i)].Command, EventCmdVScrollUp);
    }
    EXPECT_EQ(frames->Active, Upper) << "the wheel selects nothing";
}

TEST_F(Loop, AResizeLaysTheFrameOutAgain) {
    Term.Resize(100, 30);
    RunUntil(Upper, 1);
    EXPECT_EQ(Upper->Events[0].What, EventCommand);
    EXPECT_EQ(Upper->Events[0].Command, CmdScreenResized);
    EXPECT_EQ(Lower->Peer->Width, 99);
    // The upper view keeps its 11 rows, so the lower view starts at row 13. On 30 rows with a bar
    // row at the bottom, its height is 30 - 13 - 1 = 16.
    EXPECT_EQ(Lower->Peer->Height, 16);
    Show();
    // Every cell of the bar row is a three-byte UTF-8 character, so 99 columns come to 297 bytes.
    EXPECT_EQ(Term.Row(29).size(), 99u * 3) << "the bottom bar row is drawn across the new width";
    Term.Resize(5, 3);
    RunUntil(Upper, 2);
    Show();
    EXPECT_EQ(ScreenShadow().Width(), 5);
    EXPECT_EQ(Lower->Peer->Width, 99) << "too small to lay out: the views stay, clipped";
    EXPECT_EQ(Term.Row(1), "uuuuu");
}

TEST_F(Loop, WaitingForAnEventEndsAfterTheWaitTime) {
    GEvent event;
    auto start = std::chrono::steady_clock::now();
    // Waiting 12 ms with nothing typed returns -1 once the wait is over. One ms of slack is
    // allowed below the wait.
    EXPECT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, 12, 1), -1);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(11));
    EXPECT_LT(waited, std::chrono::milliseconds(500));
    EXPECT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, 0, 1), -1);
}

TEST_F(Loop, AnEventLeftInPlaceAndAnEventPutBack) {
    Term.Type("q");
    GEvent event;
    // A last argument of 0 leaves the event in the queue, so the next call returns the same 'q'
    // again. Because that call passes 1, it takes the event out.
    ASSERT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, -1, 0), 0);
    EXPECT_EQ(event.Code, TKeyCode('q'));
    ASSERT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, 0, 1), 0) << "not removed: given again";
    EXPECT_EQ(event.Code, TKeyCode('q'));
    EXPECT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, 0, 1), -1);
    GEvent put;
    put.What = EventKeyDown;
    put.Code = 'z';
    ConsolePutEvent(put);
    ASSERT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, 0, 1), 0);
    EXPECT_EQ(event.Code, TKeyCode('z'));
}

TEST_F(Loop, ModalLoopsNest) {
    int inner = 0;
    // Typing 'a' opens an inner modal loop on Upper while the outer one is still running. Lower
    // cannot go modal at the same time. 'b' ends the inner loop with 7 and 'c' ends the outer loop
    // with 5. After both loops end, Result is back to its value from before them and the focus
    // grab is cleared.
    Upper->OnEvent = [&](GEvent &e) {
        if (e.What != EventKeyDown) return;
        switch (e.Code) {
        case 'a':
            EXPECT_EQ(Lower->RunModal(), -1) << "another view is modal";
            inner = Upper->RunModal();
            EXPECT_EQ(Upper->Result, -2) << "the outer loop's result is back";
            break;
        case 'b': Upper->EndModal(7); break;
        case 'c': Upper->EndModal(5); break;
        }
    };
    Term.Type("abc");
    Upper->Result = 0;
    EXPECT_EQ(Upper->RunModal(), 5);
    EXPECT_EQ(inner, 7);
    EXPECT_EQ(Upper->Result, 0);
    EXPECT_EQ(FocusGrabView, nullptr);
}

// A paste comes as one command holding its text, between the keys typed before and after it; one
// whose end never comes is given once the input has paused, with no other key to wake the loop.
TEST_F(Loop, APasteIsOneCommandWithItsText) {
    std::vector<std::string> texts;
    Upper->OnEvent = [&](GEvent &e) {
        if (e.What == EventCommand && e.Command == EventCmdPaste) texts.emplace_back(PastedText(e));
    };
    // Everything between ESC[200~ and ESC[201~ is kept as text. That includes the ESC[A, which is
    // not decoded as a key.
    Term.Type("a\x1b[200~if x:\r    a\r\tc\x1b[A\x1b[201~b");
    RunUntil(Upper, 3);
    EXPECT_EQ(Upper->Events[0].Code, TKeyCode('a'));
    EXPECT_EQ(Upper->Events[1].What, EventCommand);
    EXPECT_EQ(Upper->Events[2].Code, TKeyCode('b'));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "if x:\r    a\r\tc\x1b[A");
    auto start = std::chrono::steady_clock::now();
    // This paste has no end marker. The text is delivered once the input has been quiet for
    // kPasteTimeoutMs.
    Term.Type("\x1b[200~no end");
    RunUntil(Upper, 4);
    auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "no end");
    EXPECT_GE(waited, std::chrono::milliseconds(KeyDecoder::kPasteTimeoutMs - 5));
    EXPECT_LT(waited, std::chrono::milliseconds(KeyDecoder::kPasteTimeoutMs + 2000));
}

TEST_F(Loop, AKeyTypedWhileAScrollBarIsDraggedIsLost) {
    // The press on the track at row 8 starts tracking the scroll bar. The 'k' typed before the
    // release is dropped, and only the 'm' typed after it arrives.
    Term.Type(Sgr(0, 79, 8) + "k" + Sgr(0, 79, 8, true) + "m");
    RunUntil(Upper, 2);
    EXPECT_EQ(Upper->Events[0].What, EventCommand);
    EXPECT_EQ(Upper->Events[1].Code, TKeyCode('m'));
}

// While the user screen is shown a key ends it; notifications of child programs that come
// meanwhile are kept for the loop.
TEST_F(Loop, TheUserScreenKeepsNotifications) {
    Show();
    Term.TakeRaw();
    int model = 0;
    PipeSlot &slot = PipeSlotAt(1);
    // Slot 1 is marked as used. The address of an int serves as its model, and that address is
    // only compared against, never read through.
    slot.Used = 1;
    slot.NotifyModel = reinterpret_cast<EModel *>(&model);
    std::thread child([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The data notification arrives while the user screen is shown. It has to wait for the
        // loop, and a typed key is what ends the user screen.
        RepostPipeData(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Term.Type(Sgr(0, 1, 1) + "x");
    });
    int repaints = Upper->Repaints;
    EXPECT_EQ(gui->ShowUserScreen(), 1);
    child.join();
    EXPECT_GT(Upper->Repaints, repaints);
    GEvent event;
    ASSERT_EQ(ConsoleGetEvent(kMaskMainLoop, &event, 200, 1), 0);
    EXPECT_EQ(event.What, EventNotify);
    EXPECT_EQ(event.Param1, 1);
    EXPECT_EQ(event.Model, slot.NotifyModel);
    // The slot is cleared so that no later test sees it still in use.
    slot.Used = 0;
    slot.NotifyModel = nullptr;
    Show();
    std::string raw = Term.TakeRaw();
    std::size_t left = raw.find("\x1b[?1049l"), back = raw.find("\x1b[?1049h");
    EXPECT_NE(left, std::string::npos);
    EXPECT_GT(back, left) << "the editor's screen is back";
    EXPECT_TRUE(Term.AltScreen());
    // The upper view's row is full of 'u' up to column 78, and column 79 shows a "▒" thumb cell of
    // its vertical bar.
    EXPECT_EQ(Term.Row(5), std::string(79, 'u') + "\u2592");
}

} // namespace
