// The whole windowed program on an X server of each test's own, driven as a user would.

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "program_fixture.h"

namespace {

TEST_F(PmProgram, ShowsTheFileInItsAttributeColours) {
    Open("a.txt", "hello world\nsecond line\n");
    EXPECT_TRUE(CellHas(0, 0, kGray)) << "the h of hello in light gray";
    EXPECT_EQ(Background(0, 0), kBlack) << "text on black";
    EXPECT_EQ(Background(40, 0), kBlack);
    EXPECT_FALSE(CellHas(40, 0, kGray)) << "a blank cell";
    EXPECT_EQ(Background(0, Rows() - 1), kGray) << "the status line";
    EXPECT_TRUE(CellHas(0, Rows() - 1, kBlack)) << "its text in black";
}

TEST_F(PmProgram, TypedTextIsSavedByteForByteAndAltXEnds) {
    Open("a.txt", "hello\n");
    ASSERT_TRUE(X.MapKey("eacute"));
    Type("ab\xC3\xA9 ");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "ab\xC3\xA9 hello\n")) << "got: " << X.Dir.Read("a.txt");
    Keys("alt+x");
    EXPECT_EQ(X.WaitForExit(kWaitMs), 0);
    EXPECT_EQ(X.Output(), "") << "nothing on standard output";
}

TEST_F(PmProgram, ClosingTheWindowAsksForAModifiedFile) {
    Open("a.txt", "hello\n");
    Type("new ");
    X.Close(Window);
    // The question comes in a choice box; the window stays until it is answered.
    EXPECT_NE(X.WaitForWindow("File Modified"), 0u);
    EXPECT_EQ(X.WaitForExit(300), -1);
    Keys("alt+d"); // Discard
    EXPECT_EQ(X.WaitForExit(kWaitMs), 0);
    EXPECT_EQ(X.Dir.Read("a.txt"), "hello\n");
}

TEST_F(PmProgram, ResizeSnapsToWholeCellsAndLaysTheViewsOut) {
    Open("a.txt", "hello\n");
    int rows = Rows();
    int x, y, w, h;
    ASSERT_TRUE(X.Geometry(Window, x, y, w, h));
    // Never whole cells, whatever the font: a few cells and a half less. Not narrower than the
    // menu bar, which the window keeps whole.
    int askW = w - 2 * Font.CellWidth - Font.CellWidth / 2,
        askH = h - 5 * Font.CellHeight - Font.CellHeight / 2;
    X.Xdotool({"windowsize", std::to_string(Window), std::to_string(askW), std::to_string(askH)});
    ASSERT_TRUE(WaitUntil(kWaitMs,
                          [&] {
                              X.Geometry(Window, x, y, w, h);
                              return w < askW && h < askH;
                          }))
        << w << "x" << h << " asked " << askW << "x" << askH;
    EXPECT_GT(w, askW - Font.CellWidth);
    EXPECT_GT(h, askH - Font.CellHeight);
    EXPECT_EQ((h - Top - BarHeight()) % Font.CellHeight, 0) << h;
    ASSERT_LT(Rows(), rows);
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Background(0, Rows() - 1) == kGray; }))
        << "the status line on the new last row";
}

TEST_F(PmProgram, CtrlF4SplitsTheView) {
    Open("a.txt", "hello\n");
    ASSERT_EQ(Rows(), 25);
    Keys("ctrl+F4");
    // Two views, each ending in its status line: one inside the window, one on the last row. Which
    // row the upper one takes, and the colours of the active and the other status line, are the
    // layout's and the configuration's (their own tests check the rows).
    int upper = -1;
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] {
        std::vector<unsigned> left = Backgrounds(0, 25);
        upper = -1;
        for (int row = 1; row < 24 && upper < 0; row++)
            if (left[std::size_t(row)] != kBlack) upper = row;
        return upper > 0 && left[24] != kBlack;
    })) << "no second status line";
    EXPECT_GE(upper, 10);
    EXPECT_LE(upper, 13);
}

TEST_F(PmProgram, ClickDragAndWheel) {
    std::string text;
    for (int i = 0; i < 100; i++)
        text += "line" + std::to_string(i) + "\n";
    Open("a.txt", text);
    // A click puts the cursor on the cell.
    auto click = At(2, 1);
    click.insert(click.end(), {"click", "1"});
    X.Xdotool(click);
    Type("X");
    Keys("F2");
    std::string expected = text;
    expected.replace(expected.find("line1\n"), 6, "liXne1\n");
    EXPECT_TRUE(FileIs("a.txt", expected)) << X.Dir.Read("a.txt").substr(0, 40);
    // A drag marks a block, drawn in another colour.
    auto drag = At(0, 3);
    drag.insert(drag.end(), {"mousedown", "1"});
    X.Xdotool(drag);
    auto to = At(4, 3);
    X.Xdotool(to);
    X.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Background(1, 3) != kBlack; })) << "no block shown";
    EXPECT_EQ(Background(6, 3), kBlack);
    // A double click is one press counted twice: it marks the word under it.
    auto twice = At(1, 5);
    twice.insert(twice.end(), {"click", "--repeat", "2", "--delay", "80", "1"});
    X.Xdotool(twice);
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Background(4, 5) != kBlack; })) << "no word marked";
    EXPECT_EQ(Background(1, 3), kBlack) << "the block of the drag is gone";
    // The wheel scrolls the pane under the pointer: three rows a notch.
    X.Xdotool(At(10, 10));
    X.Xdotool({"click", "5"});
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return RowShows(0, "line3"); })) << "no scroll";
    auto top = At(0, 0);
    top.insert(top.end(), {"click", "1"});
    X.Xdotool(top);
    Keys("Escape");
    Type("W");
    Keys("F2");
    expected.replace(expected.find("line3\n"), 6, "Wline3\n");
    EXPECT_TRUE(FileIs("a.txt", expected)) << X.Dir.Read("a.txt").substr(0, 60);
}

TEST(PmProgramStart, WithoutADisplay) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execl(WIBPM_PATH, WIBPM_PATH, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string err = ReadToEnd(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(err.find("Failed to initialize display"), std::string::npos) << err;
}

} // namespace

namespace {

TEST_F(PmProgram, TheFramePositionIsKeptForTheNextRun) {
    Open("a.txt", "hello\n");
    X.Xdotool({"windowmove", std::to_string(Window), "200", "150"});
    int x = 0, y = 0, w, h;
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return X.Geometry(Window, x, y, w, h) && x == 200 && y == 150; }));
    Keys("alt+x");
    ASSERT_EQ(X.WaitForExit(kWaitMs), 0);
    std::string saved = X.Dir.Read("state/wib/wibpm-positions");
    EXPECT_NE(saved.find("Frame1.X=200\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Frame1.Y=150\n"), std::string::npos) << saved;

    ASSERT_TRUE(X.Start({"a.txt"}));
    Window = X.WaitForWindow("a.txt");
    ASSERT_NE(Window, 0u);
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return X.Geometry(Window, x, y, w, h) && x == 200 && y == 150; }))
        << x << "," << y;
}

} // namespace

namespace {

class PmWindow : public PmProgram {
  protected:
    std::string Title(unsigned long window) { return X.Xdotool({"getwindowname", std::to_string(window)}); }
    bool TitleHas(const std::string &text) {
        return WaitUntil(kWaitMs, [&] { return Title(Window).find(text) != std::string::npos; });
    }
    // Whether the window lies whole on the server's 1280 by 1024 screen, with the decorations that
    // a window manager put around it.
    bool Whole(unsigned long window) {
        int x = 0, y = 0, w = 0, h = 0, left = 0, right = 0, top = 0, bottom = 0;
        std::string out = X.Tool({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
        std::size_t values = out.find(" = ");
        if (values != std::string::npos)
            std::sscanf(out.c_str() + values + 3, "%d, %d, %d, %d", &left, &right, &top, &bottom);
        return X.Geometry(window, x, y, w, h) && x - left >= 0 && y - top >= 0 && x + w + right <= 1280 &&
               y + h + bottom <= 1024;
    }
    // The sizes of the icons that the window offers the desktop.
    std::string Icons(unsigned long window) {
        std::string out =
            X.Tool({"xprop", "-len", "100000000", "-id", std::to_string(window), "_NET_WM_ICON"});
        std::string sizes;
        for (std::size_t at = out.find("Icon ("); at != std::string::npos; at = out.find("Icon (", at + 1))
            sizes += out.substr(at + 6, out.find(')', at) - at - 6) + ";";
        return sizes;
    }
};

TEST_F(PmWindow, TheTitleNamesTheFileOfTheViewWithTheFocus) {
    X.Dir.Write("lines.txt", "lines\n");
    Open("hello.c", "int x;\n", {"lines.txt"});
    ASSERT_TRUE(TitleHas("hello.c")) << Title(Window);
    Keys("ctrl+F4"); // both views show hello.c, the lower one has the focus
    Keys("F6");      // the lower one shows lines.txt
    ASSERT_TRUE(TitleHas("lines.txt")) << Title(Window);
    Keys("F4"); // back to the upper view
    EXPECT_TRUE(TitleHas("hello.c")) << Title(Window);
    Type("Z");
    Keys("F2");
    EXPECT_TRUE(FileIs("hello.c", "Zint x;\n")) << "typing goes to the file the title names";
    auto lower = At(2, 20);
    lower.insert(lower.end(), {"click", "1"});
    X.Xdotool(lower);
    EXPECT_TRUE(TitleHas("lines.txt")) << Title(Window);
}

TEST_F(PmWindow, TheTitleShowsControlBytesAsGlyphs) {
    X.Dir.Write("a\x1b\x07\xff.txt", "hello\n");
    ASSERT_TRUE(X.Start({"a\x1b\x07\xff.txt"}));
    Window = X.WaitForWindow("txt");
    ASSERT_NE(Window, 0u);
    // ESC, BEL and the byte 0xFF as the view draws them: a left arrow, a bullet, a no-break space.
    EXPECT_TRUE(TitleHas("a\xE2\x86\x90\xE2\x80\xA2\xC2\xA0.txt")) << Title(Window);
}

TEST_F(PmWindow, FramesAndDialogsCarryTheProgramsIcon) {
    Open("a.txt", "hello\n");
    const std::string sizes = "16 x 16;32 x 32;48 x 48;64 x 64;128 x 128;256 x 256;";
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Icons(Window) == sizes; })) << Icons(Window);
    Type("new ");
    X.Close(Window);
    unsigned long box = X.WaitForWindow("File Modified");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Icons(box) == sizes; })) << Icons(box);
    Keys("alt+d");
    EXPECT_EQ(X.WaitForExit(kWaitMs), 0);
}

// Values no window of this screen could have, or that would put it beyond an edge: every window
// still opens whole on the screen, with a window manager's decorations as without them.
struct SavedPlace {
    const char *Name;
    std::string X, Y, Width, Height;
};

void PrintTo(const SavedPlace &c, std::ostream *os) {
    *os << c.Name;
}

class PmSavedPositions : public PmWindow,
                         public ::testing::WithParamInterface<std::tuple<SavedPlace, bool>> {};

TEST_P(PmSavedPositions, AreBroughtOntoTheScreen) {
    const auto &[c, managed] = GetParam();
    pid_t manager = managed ? StartWindowManager() : -1;
    std::filesystem::create_directories(X.Dir.File("state/wib"));
    std::string saved;
    for (const char *key : {"Frame1", "MsgBox: File Modified"})
        saved += std::string(key) + ".X=" + c.X + "\n" + key + ".Y=" + c.Y + "\n" + key +
                 ".Width=" + c.Width + "\n" + key + ".Height=" + c.Height + "\n";
    X.Dir.Write("state/wib/wibpm-positions", saved);
    Open("a.txt", "hello\n");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Whole(Window); }));
    Type("new ");
    X.Close(Window);
    unsigned long box = X.WaitForWindow("File Modified");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Whole(box); }));
    Keys("alt+d");
    EXPECT_EQ(X.WaitForExit(kWaitMs), 0);
    X.Stop(manager);
}

INSTANTIATE_TEST_SUITE_P(Places, PmSavedPositions,
                         ::testing::Combine(::testing::Values(SavedPlace{"extreme", "-2147483648",
                                                                         "2147483647", "2147483647", "0"},
                                                              SavedPlace{"beyond", "2000", "2000", "600",
                                                                         "400"}),
                                            ::testing::Bool()));

} // namespace
