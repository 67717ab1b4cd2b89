// The console frame's layout: views as bands of an 80x25 screen, split, removed, grown, and laid
// out again for a new screen size; the scroll bars drawn in cells.

#include <sstream>

#include "config/c_color.h"
#include "config/c_globals.h"
#include "console/console_fixture.h"
#include "platform/term_screen.h"

namespace {

// Each test starts on an 80x25 screen with default settings. TearDown deletes whatever frames are
// left and resets settings. It also sets AsciiDrawChars back to 0, because ScrollBarsInCells turns
// it on and it would otherwise carry over into the tests after it.
class Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSettings();
        ScreenResize(80, 25);
    }
    void TearDown() override {
        DeleteFrames();
        ResetSettings();
        AsciiDrawChars = 0;
    }
};

// Bands walks the frame's ring of views from Top through Next until it comes back to Top, so each
// view is written once, in order from the top. It returns "(no views)" when there is no frame or
// the frame has no top view.
std::string Bands() {
    std::ostringstream out;
    if (!frames || !frames->Top) return "(no views)";
    GView *v = frames->Top;
    do {
        const ViewPeer &p = *v->Peer;
        out << (v == frames->Active ? "*" : "") << p.Y << "+" << p.Height << "x" << p.Width << " ";
        v = v->Next;
    } while (v != frames->Top);
    return out.str();
}

// Actions, one per line: "add" (a view, splitting the active one), "remove N", "select N",
// "grow N by", "resize W H" (views are numbered in the order they were added).
std::string RunScript(const std::string &script) {
    // Views are indexed by script numbers in the order they were added. A removed view keeps its
    // slot, so later numbers still point at the same views; a script must not name a removed view
    // again, since its pointer stays in the vector.
    std::vector<GView *> views;
    GFrame *frame = new GFrame(-1, -1);
    std::istringstream in(script);
    std::string op;
    while (in >> op) {
        if (op == "add") {
            views.push_back(new RecordingView(frame));
        } else if (op == "remove") {
            int n;
            in >> n;
            delete views[std::size_t(n)];
        } else if (op == "select") {
            int n;
            in >> n;
            FrameLayout::SelectView(frame, views[std::size_t(n)]);
        } else if (op == "grow") {
            int n, by;
            in >> n >> by;
            views[std::size_t(n)]->GrowHeight(by);
        } else if (op == "resize") {
            int w, h;
            in >> w >> h;
            // The shadow screen and the frame are resized separately. When the layout is refused,
            // the shadow still takes the new size and the views keep their old bands.
            ScreenResize(w, h);
            FrameLayout::ResizeFrame(frame, w, h);
        }
    }
    return Bands();
}

TEST_F(Layout, BandsOfTheScreen) {
    struct Case {
        const char *Name;
        int Menu, VBar, HBar;
        const char *Script;
        const char *Bands; // from the top: Y+Height x Width, "*" the active view
    };
    // How "split" is laid out: row 0 is the menu bar. The upper view takes rows 1 to 11 and its
    // bar row 12; the lower view takes rows 13 to 23 and its bar row 24. The vertical bars take
    // column 79, which leaves a width of 79. With no bars at all, three views on 25 rows get 6, 6
    // and 13: the last view takes what is left.
    const Case cases[] = {
        {"one view", 1, 1, 1, "add", "*1+23x79 "},
        {"split", 1, 1, 1, "add add", "*1+11x79 13+11x79 "},
        {"the upper removed", 1, 1, 1, "add add remove 0", "*1+23x79 "},
        {"the lower removed", 1, 1, 1, "add add remove 1", "*1+23x79 "},
        {"the active one removed: the one above takes the focus", 1, 1, 1, "add add select 1 remove 1",
         "*1+23x79 "},
        {"the lower split again", 1, 1, 1, "add add select 1 add", "1+11x79 *13+5x79 19+5x79 "},
        {"grown by 3", 1, 1, 1, "add add grow 0 3", "*1+14x79 16+8x79 "},
        {"grown past the neighbour's 3 rows", 1, 1, 1, "add add grow 0 20", "*1+19x79 21+3x79 "},
        {"shrunk past its own 3 rows", 1, 1, 1, "add add grow 0 -20", "*1+3x79 5+19x79 "},
        {"the last view does not grow", 1, 1, 1, "add add grow 1 3", "*1+11x79 13+11x79 "},
        {"the screen shrunk to 12 rows", 1, 1, 1, "add add resize 80 12", "*1+7x79 9+2x79 "},
        {"the screen grown to 100x40", 1, 1, 1, "add add resize 100 40", "*1+11x99 13+26x99 "},
        {"too few rows: refused", 1, 1, 1, "add add resize 80 6", "*1+11x79 13+11x79 "},
        {"too narrow: refused", 1, 1, 1, "add add resize 15 25", "*1+11x79 13+11x79 "},
        {"no horizontal bars, same size again", 1, 1, 0, "add add resize 80 25", "*1+12x79 13+12x79 "},
        {"no menu bar, no vertical bars", 0, 0, 1, "add", "*0+24x80 "},
        {"nothing but views", 0, 0, 0, "add add add", "*0+6x80 6+6x80 12+13x80 "},
    };
    for (const Case &c : cases) {
        // The bar and menu settings are set before the screen is sized and the views are made,
        // because the layout depends on them. Each case is resized to 80x25, which undoes any
        // "resize" step from an earlier case's script.
        ShowMenuBar = c.Menu;
        ShowVScroll = c.VBar;
        ShowHScroll = c.HBar;
        ScreenResize(80, 25);
        EXPECT_EQ(RunScript(c.Script), c.Bands) << c.Name << ": " << c.Script;
        // Deleting the frames between cases means each script starts with no frame.
        DeleteFrames();
        EXPECT_EQ(frames, nullptr) << c.Name << ": the last view takes the frame with it";
    }
}

TEST_F(Layout, GrowingIsLimitedSoThatBothKeepThreeRows) {
    // On 13 rows, the menu bar takes one row and each of the two bands takes 5 rows plus a bar
    // row. That puts the views at 1+5 and 7+5.
    ScreenResize(80, 13);
    GFrame *frame = new GFrame(-1, -1);
    RecordingView *a = new RecordingView(frame);
    RecordingView *b = new RecordingView(frame);
    ASSERT_EQ(Bands(), "*1+5x79 7+5x79 ");
    // Shrinking by 10 stops when the view is down to 3 rows: 5 - 2 = 3. The call still returns 0.
    // The lower view gets the two rows, giving 5+7.
    EXPECT_EQ(a->GrowHeight(-10), 0);
    EXPECT_EQ(Bands(), "*1+3x79 5+7x79 ") << "the boundary moved by -2 only";
    EXPECT_EQ(b->GrowHeight(1), -1) << "the last view";
}

// The cell of the shadow as the glyph's code page 437 byte (the line-drawing table's index
// characters) and its attribute.
struct Shown {
    char32_t Ch;
    TAttr Attr;
};
// At reads the shadow screen's cell at column x and row y, keeping its character and attribute.
Shown At(int x, int y) {
    TCell c = ScreenShadow().At(x, y);
    return {c.Ch, c.Attr};
}

TEST_F(Layout, ScrollBarsInCells) {
    ScreenResize(80, 24); // a view of 22 rows: a track of 20
    GFrame *frame = new GFrame(-1, -1);
    RecordingView *v = new RecordingView(frame);
    ASSERT_EQ(v->Peer->Height, 22);
    // The track has 20 cells. With position 0, amount 20 and total 100, the thumb runs from 0 to
    // 20*20/100 = 4, and the end is inclusive. That gives five "▒" cells on rows 2 to 6, followed
    // by fifteen "░" track cells and the down arrow.
    v->SetVScroll(0, 20, 100);
    // The view shows 79 columns of a total of 50, so the thumb covers the whole horizontal track.
    v->SetHScroll(0, 79, 50);
    frame->Update();
    const TAttr arrows = ColorOf(UiColor::ScrollBarArrows), fore = ColorOf(UiColor::ScrollBarFore),
                back = ColorOf(UiColor::ScrollBarBack);
    EXPECT_EQ(v->Peer->VThumbBegin, 0);
    EXPECT_EQ(v->Peer->VThumbEnd, 4);
    std::u32string column;
    for (int y = 1; y <= 22; y++)
        column += At(79, y).Ch;
    EXPECT_EQ(column,
              U"\u2191\u2592\u2592\u2592\u2592\u2592\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591"
              U"\u2591\u2591\u2591\u2591\u2591\u2591\u2193");
    EXPECT_EQ(At(79, 1).Attr, arrows);
    EXPECT_EQ(At(79, 2).Attr, fore);
    EXPECT_EQ(At(79, 7).Attr, back);
    EXPECT_EQ(At(0, 23).Ch, U'\u2190');
    EXPECT_EQ(At(78, 23).Ch, U'\u2192');
    EXPECT_EQ(At(40, 23).Ch, U'\u2592') << "all 50 columns are shown: the thumb fills the track";
    EXPECT_EQ(At(79, 23).Ch, U' ') << "the corner";
    EXPECT_EQ(At(79, 23).Attr, arrows);

    // At position 80 the thumb begins at 20*80/100 = 16. It keeps the same length, so it ends at
    // 16 + 4 = 20.
    v->SetVScroll(80, 20, 100);
    frame->Update();
    EXPECT_EQ(v->Peer->VThumbBegin, 16);
    EXPECT_EQ(v->Peer->VThumbEnd, 20) << "the end is inclusive: T x amount / total + 1 cells";

    // With ASCII drawing on, the arrows and the track are drawn as '+' and the thumb as '#'.
    AsciiDrawChars = 1;
    v->SetVScroll(0, 20, 100);
    frame->Update();
    EXPECT_EQ(At(79, 1).Ch, U'+');
    EXPECT_EQ(At(79, 2).Ch, U'#');
    EXPECT_EQ(At(79, 7).Ch, U'+');
    EXPECT_EQ(At(79, 22).Ch, U'+');
}

TEST_F(Layout, BarsAreDrawnOnlyWhenTheirValuesChanged) {
    GFrame *frame = new GFrame(-1, -1);
    RecordingView *v = new RecordingView(frame);
    frame->Update();
    TCell blot{U'x', 0x07};
    // A blot is written straight into the screen on the vertical bar's column. It survives only if
    // the next Update does not draw the bar again.
    ScreenWriteBox(79, 5, 1, 1, &blot);
    v->SetVScroll(0, 0, 0);
    frame->Update();
    EXPECT_EQ(At(79, 5).Ch, U'x') << "the same values again: not drawn";
    v->SetVScroll(1, 0, 0);
    frame->Update();
    EXPECT_NE(At(79, 5).Ch, U'x');
}

// A resize to any size keeps every write inside the screen; the views of a screen too small for
// them stay where they were and are clipped.
TEST_F(Layout, TinyAndHugeScreensAreDrawnWithinTheShadow) {
    GFrame *frame = new GFrame(-1, -1);
    new RecordingView(frame);
    new RecordingView(frame);
    // The sizes go from well below what the layout accepts to far wider than 80 columns. The
    // shadow must match every size, even when the layout refuses it.
    const int sizes[][2] = {{1, 1}, {3, 2}, {16, 7}, {500, 60}, {80, 25}};
    for (const auto &size : sizes) {
        ScreenResize(size[0], size[1]);
        FrameLayout::ResizeFrame(frame, size[0], size[1]);
        frame->Repaint();
        frame->Update();
        EXPECT_EQ(ScreenShadow().Width(), size[0]);
        EXPECT_EQ(ScreenShadow().Height(), size[1]);
    }
    EXPECT_EQ(Bands(), "*1+2x79 4+20x79 ") << "16x7 was the last size laid out for from the top";
}

} // namespace
