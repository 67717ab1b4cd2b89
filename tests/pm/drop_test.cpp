// A file dragged from another program onto a view opens there. The other program is a small GTK
// window that offers one file as text/uri-list (drag_source/).

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "x_session.h"

namespace {

TEST(PmDropFile, DraggedFileOpensInTheView) {
    XSession x;
    if (!x.ServerUp()) GTEST_SKIP() << "no Xvfb";
    x.Dir.Write("a.txt", "first\n");
    std::string dropped = x.Dir.Write("dropped file.txt", "dropped\n");
    ASSERT_TRUE(x.Start({"a.txt"}));
    unsigned long window = x.WaitForWindow("a.txt");
    ASSERT_NE(window, 0u);

    gchar *escaped = g_uri_escape_string(dropped.c_str(), "/", FALSE);
    std::string uri = std::string("file://") + escaped + "\r\n";
    g_free(escaped);
    pid_t source = x.Spawn({PM_DRAG_SOURCE_PATH, x.Display, uri});
    ASSERT_GT(source, 0);
    ASSERT_NE(x.WaitForWindow("drag-source"), 0u);
    x.Xdotool({"mousemove", "950", "150", "mousedown", "1"});
    for (int step = 1; step <= 10; step++) {
        x.Xdotool({"mousemove", std::to_string(950 - step * 80), std::to_string(150 + step * 10)});
        x.Xdotool({"sleep", "0.05"});
    }
    x.Xdotool({"mouseup", "1"});
    EXPECT_NE(x.WaitForWindow("dropped file.txt"), 0u) << "the dropped file did not open";
    x.Stop(source);
}

} // namespace
