// The desktop's clipboard as wibpm shares it with other programs: xclip on the other side, and a
// clipboard manager that keeps what a program copied after it ended.

#include <gtest/gtest.h>

#include <cstdio>

#include "program_fixture.h"

namespace {

// Another program stopped at the end of the test, whatever the test's outcome.
struct Running {
    pid_t Pid;
    ~Running() { XSession::Stop(Pid); }
};

class PmClipboard : public PmProgram {
  protected:
    // The clipboard's (or the primary selection's) text as xclip reads it; empty when nothing could
    // be read.
    std::string Clipboard(const std::string &selection = "clipboard") {
        std::string command =
            "DISPLAY=" + X.Display + " timeout 5 xclip -o -selection " + selection + " 2>/dev/null";
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe) return {};
        std::string out;
        char buf[256];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            out.append(buf, n);
        pclose(pipe);
        return out;
    }
};

TEST_F(PmClipboard, CopiedTextReachesOtherProgramsAndAManagerKeepsItAfterTheEnd) {
    Running manager{X.Spawn({PM_CLIPBOARD_MANAGER_PATH})};
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] {
        return !X.Xdotool({"search", "--name", "wib test clipboard manager"}).empty();
    })) << "the clipboard manager did not start";
    Open("a.txt", "copy me\nand not me\n");
    Keys("shift+Down");
    Keys("ctrl+Insert");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard().rfind("copy me\n", 0) == 0; }))
        << "the shipped configuration copies to the desktop's clipboard; got: " << Clipboard();
    Keys("alt+x");
    ASSERT_EQ(X.WaitForExit(kWaitMs), 0);
    EXPECT_EQ(Clipboard().rfind("copy me\n", 0), 0u) << "the text went with wibpm";
}

TEST_F(PmClipboard, TextThatIsNotUtf8PastesAsItsBytesAndNoClipboardPastesNothing) {
    Open("a.txt", "x\n");
    X.Dir.Write("latin1", "caf\xE9");
    // UTF8_STRING and STRING both, holding the Latin-1 bytes.
    Running xclip{X.Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", X.Dir.File("latin1")})};
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard() == "caf\xE9"; }));
    Keys("shift+Insert");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "caf\xE9x\n")) << "got: " << X.Dir.Read("a.txt");
    XSession::Stop(xclip.Pid);
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard().empty(); }));
    // With no owner nothing comes, not the text of the paste before.
    Keys("shift+Insert");
    Keys("End");
    Type("!");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "caf\xE9x!\n")) << "got: " << X.Dir.Read("a.txt");
}

// A line block's final empty line comes back from the clipboard, as the editor copied it.
TEST_F(PmClipboard, ALineBlockOfAnEmptyLinePastesAsCopied) {
    Open("a.txt", "one\n\nthree\n");
    Keys("Down");
    Keys("alt+l");
    Keys("Down");
    Keys("ctrl+Insert");
    Keys("alt+shift+Insert");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "one\n\n\nthree\n")) << "got: " << X.Dir.Read("a.txt");
}

// Selecting with the mouse offers the text as PRIMARY while the block is shown and leaves what
// another program copied on the clipboard; the copy command still writes the clipboard.
TEST_F(PmClipboard, AMouseSelectionGoesToPrimaryNotTheClipboard) {
    Open("a.txt", "first line\nsecond\n");
    X.Dir.Write("theirs", "copied elsewhere");
    Running xclip{X.Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", X.Dir.File("theirs")})};
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard() == "copied elsewhere"; }));
    auto drag = At(0, 0);
    drag.insert(drag.end(), {"mousedown", "1"});
    X.Xdotool(drag);
    X.Xdotool(At(5, 0));
    X.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard("primary") == "first"; }))
        << "primary: " << Clipboard("primary");
    EXPECT_EQ(Clipboard(), "copied elsewhere") << "the drag replaced the clipboard";
    // Once the block is gone, the selection goes with it.
    Keys("Escape");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard("primary").empty(); }))
        << "primary: " << Clipboard("primary");
    Keys("Home");
    Keys("shift+End");
    Keys("ctrl+Insert");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Clipboard() == "first line"; })) << "got: " << Clipboard();
    EXPECT_EQ(Clipboard("primary"), "") << "a keyboard block is no mouse selection";
}

} // namespace
