// What both front ends' frames do alike with their rings of views: selecting, taking a view out,
// deleting a frame's views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/headless.h"
#include "views/g_frontend.h"
#include "views/gui.h"

namespace {

// Each view writes what happens to it into one log: "b+" gained the focus, "b-" lost it, "b~" was
// deleted, "b>" was given the window focus.
struct Log {
    std::string Text;
    void Add(char name, char what) {
        if (!Text.empty()) Text += ' ';
        Text += name;
        Text += what;
    }
};

struct Named : GView {
    Named(GFrame *frame, char name, Log &log) : GView(frame, -1, -1), Name(name), Out(log) {}
    ~Named() override { Out.Add(Name, '~'); }
    void Activate(int gotFocus) override {
        Out.Add(Name, gotFocus ? '+' : '-');
        GView::Activate(gotFocus);
    }
    char Name;
    Log &Out;
};

char NameOf(GView *v) {
    return v ? static_cast<Named *>(v)->Name : '0';
}

class FrameViews : public ::testing::Test {
  protected:
    // A frame of three views a, b, c from the top, a active.
    void SetUp() override {
        Frame = new GFrame(-1, -1);
        for (char name : {'a', 'b', 'c'}) {
            Views.push_back(new Named(Frame, name, L));
            SelectFrameView(Frame, Views.back(), nullptr, nullptr); // the next one goes below it
        }
        SelectFrameView(Frame, Views[0], nullptr, nullptr);
        L.Text.clear();
    }
    void TearDown() override {
        if (frames) gui_app.DeleteFrame(frames);
    }
    std::string Ring() {
        std::string ring;
        GView *v = Frame->Top;
        do {
            ring += NameOf(v);
            v = v->Next;
        } while (v != Frame->Top);
        return ring;
    }
    void Focus(GView *v) { L.Add(NameOf(v), '>'); }

    headless::Session session;
    GUI gui_app{session.Argc, session.Argv, -1, -1};
    GFrame *Frame = nullptr;
    std::vector<GView *> Views;
    Log L;
};

// A modal prompt holds the focus grab: whichever way a switch is asked for, the view that runs it
// stays active, so that its answer and the view the core calls active stay one.
TEST_F(FrameViews, NoSwitchWhileAViewHoldsAGrab) {
    struct Case {
        const char *Name;
        const char *Way; // "next", "prev" or the view to select
        char FocusGrab, MouseGrab;
        char Active; // afterwards
        const char *Log;
    };
    const Case cases[] = {
        {"next", "next", 0, 0, 'b', "a- b> b+"},
        {"previous", "prev", 0, 0, 'c', "a- c> c+"},
        {"next in a prompt", "next", 'a', 0, 'a', ""},
        {"previous in a prompt", "prev", 'a', 0, 'a', ""},
        {"next while the mouse is held", "next", 0, 'a', 'b', "a- b> b+"},
        {"select", "c", 0, 0, 'c', "a- c+"},
        {"select in a prompt", "c", 'a', 0, 'a', ""},
        {"select while the mouse is held", "c", 0, 'b', 'a', ""},
    };
    auto view = [&](char name) -> GView * { return name ? Views[std::size_t(name - 'a')] : nullptr; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        SelectFrameView(Frame, view('a'), nullptr, nullptr);
        L.Text.clear();
        std::string way = c.Way;
        auto focus = [&](GView *v) { Focus(v); };
        if (way == "next" || way == "prev") {
            SelectNextFrameView(Frame, way == "prev", view(c.FocusGrab), focus);
        } else {
            int expected = c.Active == way[0] ? 1 : 0;
            EXPECT_EQ(SelectFrameView(Frame, view(way[0]), view(c.FocusGrab), view(c.MouseGrab)), expected);
        }
        EXPECT_EQ(NameOf(Frame->Active), c.Active);
        EXPECT_EQ(L.Text, c.Log);
    }
}

TEST_F(FrameViews, AFrameWithoutAnActiveViewTakesTopSilently) {
    Frame->Active = nullptr;
    SelectNextFrameView(Frame, 0, nullptr);
    EXPECT_EQ(Frame->Active, Frame->Top);
    EXPECT_EQ(L.Text, "");
}

// The rows go to the view below when the top one goes, else to the one above; an active view that
// goes leaves the focus to the one above it.
TEST_F(FrameViews, TakingAViewOutGivesItsRowsAndTheFocusToANeighbour) {
    struct Case {
        const char *Name;
        char Removed, Active;
        const char *Ring;
        const char *Given; // grows, then "^" when it is the new top
        char ActiveAfter;
        const char *Log;
    };
    const Case cases[] = {
        {"the top one", 'a', 'b', "bc", "b^", 'b', ""},
        {"the middle one", 'b', 'c', "ac", "a", 'c', ""},
        {"the bottom one, active", 'c', 'c', "ab", "b", 'b', "c- b> b+"},
        {"the top one, active", 'a', 'a', "bc", "b^", 'c', "a- c> c+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        Views.clear();
        SetUp();
        GView *removed = Views[std::size_t(c.Removed - 'a')];
        SelectFrameView(Frame, Views[std::size_t(c.Active - 'a')], nullptr, nullptr);
        L.Text.clear();
        std::string given;
        bool kept = TakeViewOut(
            Frame, removed,
            [&](GView *grows, GView *gone, bool wasTop) {
                EXPECT_EQ(gone, removed);
                given = std::string(1, NameOf(grows)) + (wasTop ? "^" : "");
            },
            [&](GView *v) { Focus(v); });
        EXPECT_TRUE(kept);
        EXPECT_EQ(Ring(), c.Ring);
        EXPECT_EQ(given, c.Given);
        EXPECT_EQ(NameOf(Frame->Active), c.ActiveAfter);
        EXPECT_EQ(L.Text, c.Log);
        EXPECT_EQ(removed->Parent, nullptr);
        delete removed; // out of the frame: it does not remove itself again
        EXPECT_EQ(Ring(), c.Ring);
    }
}

TEST_F(FrameViews, TheLastViewTakesTheFrameWithIt) {
    delete Views[0];
    delete Views[1];
    L.Text.clear();
    GView *last = Views[2];
    bool given = false;
    EXPECT_FALSE(TakeViewOut(frames, last, [&](GView *, GView *, bool) { given = true; }));
    EXPECT_FALSE(given);
    EXPECT_EQ(frames, nullptr) << "the frame is gone";
    EXPECT_EQ(L.Text, "c-");
    delete last;
}

// A frame being deleted deletes its views without one of them handing rows or the focus on.
TEST_F(FrameViews, AFramesViewsAreDeletedEachOnceWithoutHandingTheFocusOn) {
    DeleteFrameViews(Frame);
    EXPECT_EQ(L.Text, "a~ b~ c~");
    EXPECT_EQ(Frame->Top, nullptr);
    EXPECT_EQ(Frame->Active, nullptr);
}

// A caret outside its view is held on the nearest cell; a view of no cells holds it at 0.
TEST(CaretClamp, HeldInsideTheCells) {
    struct Case {
        int V, Count, Held;
    };
    for (const Case &c : {Case{-3, 80, 0}, Case{0, 80, 0}, Case{79, 80, 79}, Case{80, 80, 79},
                          Case{1 << 30, 80, 79}, Case{5, 0, 0}, Case{-5, -1, 0}})
        EXPECT_EQ(ClampToCells(c.V, c.Count), c.Held) << c.V << " in " << c.Count;
}

} // namespace
