// The clipboard tools and the terminal's clipboard sequence: which way is taken, the text through
// a tool both ways whatever its bytes and size, and tools that are missing, fail, hang or leave a
// server behind.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clipboard_tool.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Outcome = ClipboardToolResult::Outcome;

// Milliseconds on the steady clock, so the time bounds below do not move if the system clock is
// changed while a test runs.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Every byte value, repeated up to n bytes.
std::string AllBytes(std::size_t n) {
    // Since 7 is odd, i * 7 % 256 runs through all 256 byte values once in every 256 bytes (i = 37
    // gives 259 % 256 = 3), so NUL, ESC, CR and the high bytes are all in the text at regular
    // places.
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; i++)
        s[i] = char(i * 7 % 256);
    return s;
}

class Tools : public ::testing::Test {
  protected:
    // Writes a shell script into the temp dir and makes it executable, so its path can stand as
    // the tool's argv[0].
    std::string Script(const std::string &name, const std::string &body) {
        std::string path = Dir.Write(name, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }
    // The pid a script wrote, once it is there.
    pid_t PidIn(const std::string &name) {
        // Reads the file until it ends in a newline, because the script's echo may be seen
        // half-written; about a second of 5 ms tries, then -1 so the ASSERT_GT below fails instead
        // of reading a partial number.
        for (int i = 0; i < 200; i++) {
            std::string text = Dir.Read(name);
            if (!text.empty() && text.back() == '\n') return pid_t(std::stol(text));
            usleep(5000);
        }
        return -1;
    }
    TempDir Dir;
};

// WAYLAND_DISPLAY wins whenever it is non-empty, even with DISPLAY set; an empty value counts as
// unset; with neither, the terminal's own sequence is the way.
TEST(ClipboardWay, FromTheEnvironment) {
    const struct {
        const char *Wayland, *Display;
        ClipboardWay Way;
    } cases[] = {
        {"wayland-0", ":0", ClipboardWay::Wayland},
        {"wayland-0", nullptr, ClipboardWay::Wayland},
        {"", ":0", ClipboardWay::X11},
        {nullptr, ":1", ClipboardWay::X11},
        {nullptr, nullptr, ClipboardWay::Terminal},
        {"", "", ClipboardWay::Terminal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipboardWayOf(c.Wayland, c.Display), c.Way)
            << "WAYLAND_DISPLAY " << (c.Wayland ? c.Wayland : "unset") << ", DISPLAY "
            << (c.Display ? c.Display : "unset");
    using Args = std::vector<std::string>;
    // The second argument set to true asks wl-copy to clear the selection, so no type is given.
    EXPECT_EQ(ClipboardCopyArgs(ClipboardWay::Wayland, false), (Args{"wl-copy", "--type", "text/plain"}));
    EXPECT_EQ(ClipboardCopyArgs(ClipboardWay::Wayland, true), (Args{"wl-copy", "--clear"}));
    EXPECT_EQ(ClipboardPasteArgs(ClipboardWay::Wayland),
              (Args{"wl-paste", "--no-newline", "--type", "text"}));
    EXPECT_EQ(ClipboardCopyArgs(ClipboardWay::X11, false), (Args{"xclip", "-selection", "clipboard", "-in"}));
    EXPECT_EQ(ClipboardPasteArgs(ClipboardWay::X11), (Args{"xclip", "-selection", "clipboard", "-out"}));
    // The terminal way runs no tool, so its argv is empty for either selection.
    EXPECT_TRUE(ClipboardCopyArgs(ClipboardWay::Terminal, false).empty());
    // A mouse selection's primary selection.
    const auto primary = ClipboardSelection::Primary;
    EXPECT_EQ(ClipboardCopyArgs(ClipboardWay::Wayland, false, primary),
              (Args{"wl-copy", "--primary", "--type", "text/plain"}));
    EXPECT_EQ(ClipboardCopyArgs(ClipboardWay::Wayland, true, primary),
              (Args{"wl-copy", "--primary", "--clear"}));
    EXPECT_EQ(ClipboardCopyArgs(ClipboardWay::X11, false, primary),
              (Args{"xclip", "-selection", "primary", "-in"}));
    EXPECT_TRUE(ClipboardCopyArgs(ClipboardWay::Terminal, false, primary).empty());
}

// One input byte gives two characters and "==", two give three and "=", three give four with no
// padding.
TEST(Osc52, TheTextGoesInBase64) {
    const struct {
        std::string In, Out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\0\xff\x1b", 3), "AP8b"},
        {"a\nb\r\n", "YQpiDQo="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64(c.In), c.Out) << "input of " << c.In.size() << " bytes";
    // The text goes in as base64 between ESC ] 52 ; c ; and ESC \, so the ESC and BEL inside it
    // never reach the terminal as raw bytes.
    EXPECT_EQ(Osc52Copy("hi\x1b\x07"), "\x1b]52;c;aGkbBw==\x1b\\");
}

TEST_F(Tools, TheTextGoesThroughWhateverItsBytesAndSize) {
    // 3 MB, far more than a pipe holds at once, so the tool must be reading while the text is
    // still being written, and its output must be read while it is still writing.
    std::string text = AllBytes(3 << 20);
    std::string copy = Script("copy", "cat > '" + Dir.File("clip") + "'");
    ClipboardToolResult r = RunClipboardTool({copy, "-in"}, text, false, 5000);
    EXPECT_EQ(r.What, Outcome::Done);
    EXPECT_TRUE(Dir.Read("clip") == text)
        << "the tool got " << Dir.Read("clip").size() << " of " << text.size() << " bytes, or other ones";

    std::string paste = Script("paste", "cat '" + Dir.File("clip") + "'");
    r = RunClipboardTool({paste}, {}, true, 5000);
    EXPECT_EQ(r.What, Outcome::Done);
    EXPECT_TRUE(r.Output == text) << "read " << r.Output.size() << " of " << text.size()
                                  << " bytes, or other ones";
}

TEST_F(Tools, MissingFailingAndHangingToolsAreTimeBounded) {
    auto start = Clock::now();
    // A path that does not exist and a bare name not found in PATH are both NotStarted, not
    // Failed, and neither waits for the timeout.
    ClipboardToolResult r = RunClipboardTool({Dir.File("no-such-tool")}, "x", false, 2000);
    EXPECT_EQ(r.What, Outcome::NotStarted);
    r = RunClipboardTool({"wib-no-such-clipboard-tool"}, {}, true, 2000);
    EXPECT_EQ(r.What, Outcome::NotStarted) << "searched in PATH";
    EXPECT_LT(MsSince(start), 500);

    // A nonzero exit gives Failed with the exit code in Status, although the tool did write
    // output.
    r = RunClipboardTool({Script("fails", "echo partial; exit 3")}, {}, true, 2000);
    EXPECT_EQ(r.What, Outcome::Failed);
    EXPECT_EQ(r.Status, 3);

    // One that hangs is killed with its process group and reaped.
    start = Clock::now();
    // exec keeps the script's pid, so the pid written by $$ is the sleep that hangs; kill(pid, 0)
    // failing shows it was killed and reaped, not left a zombie.
    std::string hangs = Script("hangs", "echo $$ > '" + Dir.File("pid") + "'\nexec sleep 30");
    r = RunClipboardTool({hangs}, {}, true, 200);
    EXPECT_EQ(r.What, Outcome::TimedOut);
    EXPECT_LT(MsSince(start), 1500);
    pid_t pid = PidIn("pid");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), -1) << "the hanging tool is still there";

    // One that never reads its input cannot block the writer.
    start = Clock::now();
    // 8 MB to a tool that never reads fills the pipe; the call still has to return at the 200 ms
    // timeout instead of blocking on the write.
    r = RunClipboardTool({Script("deaf", "exec sleep 30")}, AllBytes(8 << 20), false, 200);
    EXPECT_EQ(r.What, Outcome::TimedOut);
    EXPECT_LT(MsSince(start), 1500);

    // A tool that stops reading and exits leaves the rest unread, without a signal here.
    r = RunClipboardTool({Script("short", "head -c 10 > /dev/null")}, AllBytes(8 << 20), false, 2000);
    EXPECT_EQ(r.What, Outcome::Done);
}

TEST_F(Tools, AToolThatLeavesAServerBehindIsDoneWhenItExits) {
    // As xclip and wl-copy do: the text is read, a child stays to serve it.
    std::string copy =
        Script("serve", "cat > /dev/null\nsleep 30 &\necho $! > '" + Dir.File("pid") + "'\nexit 0");
    auto start = Clock::now();
    ClipboardToolResult r = RunClipboardTool({copy}, "text", false, 2000);
    EXPECT_EQ(r.What, Outcome::Done);
    // Done within a second, not after the child's 30 s: the tool's exit is what counts, not the
    // end of its children.
    EXPECT_LT(MsSince(start), 1000);
    pid_t server = PidIn("pid");
    ASSERT_GT(server, 0);
    EXPECT_EQ(kill(server, 0), 0) << "the server was ended";
    // The child was left alive on purpose; it is ended here so it does not outlive the test.
    kill(server, SIGKILL);
}

} // namespace
