// A file dragged from another program onto a view opens there. The other program is a small GTK
// window that offers one file as text/uri-list (drag_source/).

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "program_fixture.h"

namespace {

// Starts the drag source on the session and drags its file to the screen point, in steps as a hand
// does; true once the source says the drag is over.
bool DragFile(XSession &x, const std::string &path, int toX, int toY, pid_t &source) {
    gchar *escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    std::string uri = std::string("file://") + escaped + "\r\n";
    g_free(escaped);
    source = x.Spawn({PM_DRAG_SOURCE_PATH, x.Display, uri});
    if (source <= 0 || x.WaitForWindow("drag-source") == 0) return false;
    const int fromX = 950, fromY = 150, steps = 10;
    x.Xdotool({"mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"});
    for (int step = 1; step <= steps; step++) {
        x.Xdotool({"mousemove", std::to_string(fromX + (toX - fromX) * step / steps),
                   std::to_string(fromY + (toY - fromY) * step / steps)});
        x.Xdotool({"sleep", "0.05"});
    }
    x.Xdotool({"mouseup", "1"});
    return x.WaitForWindow("drag-source done") != 0;
}

TEST(PmDropFile, DraggedFileOpensInTheView) {
    XSession x;
    if (!x.ServerUp()) GTEST_SKIP() << "no Xvfb";
    x.Dir.Write("a.txt", "first\n");
    std::string dropped = x.Dir.Write("dropped file.txt", "dropped\n");
    ASSERT_TRUE(x.Start({"a.txt"}));
    unsigned long window = x.WaitForWindow("a.txt");
    ASSERT_NE(window, 0u);
    pid_t source = -1;
    EXPECT_TRUE(DragFile(x, dropped, 150, 250, source));
    EXPECT_NE(x.WaitForWindow("dropped file.txt"), 0u) << "the dropped file did not open";
    x.Stop(source);
}

// A file dropped while a status-row prompt runs, on the prompt's own view or on another, is kept
// and opens once the prompt has ended, as after a dialog: never behind the prompt, never lost.
class PmDropHeld : public PmProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(PmDropHeld, ADropWhileAPromptRunsOpensWhenItEnds) {
    const bool otherView = GetParam();
    std::string dropped = X.Dir.Write("dropped file.txt", "dropped\n");
    Open("a.txt", "first\n");
    if (otherView) Keys("ctrl+F4"); // a second view below, which becomes the active one
    Keys("ctrl+s");                 // a prompt there
    int x, y, w, h;
    ASSERT_TRUE(X.Geometry(Window, x, y, w, h));
    pid_t source = -1;
    EXPECT_TRUE(DragFile(X, dropped, x + 10 * Font.CellWidth, y + Top + 3 * Font.CellHeight, source));
    X.Stop(source);
    EXPECT_EQ(X.Xdotool({"search", "--name", "dropped file"}), "") << "opened behind the prompt";
    Keys("Escape");
    // The title names the file of the active view: the view it was dropped on.
    EXPECT_NE(X.WaitForWindow("dropped file.txt"), 0u) << "the dropped file did not open";
}

INSTANTIATE_TEST_SUITE_P(OwnAndOtherView, PmDropHeld, ::testing::Bool());

} // namespace
