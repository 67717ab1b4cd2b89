// The members of the front-end classes that the core defines.

#include <gtest/gtest.h>

#include "headless/headless.h"
#include "views/gui.h"

namespace {

// Each test gets a fresh headless::Session, whose Argc and Argv feed the GUI constructor.
class FrontEndCore : public ::testing::Test {
  protected:
    headless::Session session;
};

TEST_F(FrontEndCore, OnlyFrameNeedsItsOwnRingAndToBeCurrent) {
    GUI app(session.Argc, session.Argv, -1, -1);
    GFrame *a = new GFrame(-1, -1);
    EXPECT_TRUE(GFrame::IsOnlyFrame(a));
    // Emptying the global frames list while a is still alive makes IsOnlyFrame false, so
    // IsOnlyFrame also checks that frames points at the frame, not only that its ring holds one
    // member.
    frames = nullptr;
    EXPECT_FALSE(GFrame::IsOnlyFrame(a)) << "alone in its ring but not frames";
    frames = a;
    // Constructing a second frame moves frames to it. Deleting b hands frames back to a, and
    // deleting the last frame leaves it null.
    GFrame *b = new GFrame(-1, -1);
    EXPECT_EQ(frames, b);
    EXPECT_FALSE(GFrame::IsOnlyFrame(b));
    app.DeleteFrame(b);
    EXPECT_EQ(frames, a);
    EXPECT_TRUE(GFrame::IsOnlyFrame(a));
    app.DeleteFrame(a);
    EXPECT_EQ(frames, nullptr);
}

// Counts calls to Start and Stop and lets a test choose what Start returns, while still running
// the base versions so the real setup and teardown happen.
struct CountingGui : GUI {
    using GUI::GUI;
    int Start(int &argc, char **argv) override {
        Starts++;
        GUI::Start(argc, argv);
        return StartResult;
    }
    void Stop() override {
        Stops++;
        GUI::Stop();
    }
    int StartResult = 0;
    int Starts = 0;
    int Stops = 0;
};

TEST_F(FrontEndCore, StopRunsOnlyAfterAStart) {
    CountingGui app(session.Argc, session.Argv, -1, -1);
    // Traced: with Start returning 2, Run returns 1 and Stop is never called. With Start returning
    // 0, Run returns 0 and Stop runs once.
    app.StartResult = 2;
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.Starts, 1);
    EXPECT_EQ(app.Stops, 0);
    app.StartResult = 0;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.Stops, 1);
}

TEST_F(FrontEndCore, StopLoopLetsTheCurrentEventFinish) {
    CountingGui app(session.Argc, session.Argv, -1, -1);
    struct Stopper : GView {
        using GView::GView;
        void HandleEvent(GEvent &e) override {
            if (e.What != EventKeyDown) return;
            // StopLoop is called before the key is recorded, and 'q' still lands in Handled, so
            // stopping ends the loop only after the current handler returns.
            if (e.Code == 'q') gui->StopLoop();
            Handled.push_back(char(e.Code));
        }
        std::string Handled;
    };
    new GFrame(-1, -1);
    auto *view = new Stopper(frames, -1, -1);
    // Of the five keys, a, b and q are handled, while c and d stay queued, which is the Pending
    // count of 2.
    headless::Type("abqcd");
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(view->Handled, "abq");
    EXPECT_EQ(headless::Pending(), 2);
    EXPECT_EQ(app.Stops, 1);
}

} // namespace
