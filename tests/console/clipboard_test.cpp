// The console's clipboard: OSC 52 to the terminal without a display, the display's tool with
// one (stand-ins for xclip and wl-copy/wl-paste in PATH), and a tool that is missing or hangs.

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include "console/console_fixture.h"
#include "platform/clipboard_tool.h"
#include "temp_dir.h"
#include "views/e_view.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sets an environment variable (or unsets it, for none) and puts it back at the end.
class EnvVar {
  public:
    EnvVar(const char *name, const char *value) : Name(name) {
        if (const char *old = std::getenv(name)) Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (Old)
            setenv(Name, Old->c_str(), 1);
        else
            unsetenv(Name);
    }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

  private:
    const char *Name;
    std::optional<std::string> Old;
};

class Clipboard : public ConsoleTest {
  protected:
    // A tool in the test's PATH that logs its arguments and keeps the clipboard in a file. The
    // program's PATH holds only these tools, so a clipboard tool installed on the machine is never
    // found; the tools themselves get the system's commands back.
    void Tool(const std::string &name, const std::string &body) {
        std::string path = Dir.Write(name, "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"" + name + " $*\" >> '" +
                                               Dir.File("log") + "'\n" + body + "\n");
        chmod(path.c_str(), 0755);
    }
    std::string ClipFile() const { return "'" + Dir.File("clip") + "'"; }
    // What the program wrote to the terminal since the last call.
    std::string Written() {
        Term.Sync();
        return Term.TakeRaw();
    }

    TempDir Dir;
    EnvVar Path{"PATH", Dir.Path.c_str()};
};

// Text of every kind: line ends, a terminal's escape sequence, a NUL, bytes above 0x7F.
const std::string kText = std::string("first\nsecond\r\n\x1b[2J\x1b]0;title\x07 nul:\0: \xc3\xa9\xff", 36);

TEST_F(Clipboard, WithoutADisplayTheTerminalGetsOsc52) {
    EnvVar wayland("WAYLAND_DISPLAY", nullptr), display("DISPLAY", nullptr);
    Written();
    WriteClipboardText(kText);
    std::string raw = Written();
    EXPECT_NE(raw.find("\x1b]52;c;" + Base64(kText) + "\x1b\\"), std::string::npos) << "written: " << raw;
    EXPECT_EQ(raw.find("\x1b[2J"), std::string::npos) << "the text reached the terminal raw";
    EXPECT_EQ(raw.find(std::string("\0", 1)), std::string::npos);

    // The terminal's clipboard cannot be read back: a paste gives what was copied.
    std::string got;
    EXPECT_EQ(ReadClipboardText(got), 0);
    EXPECT_EQ(got, kText);

    // Any size, no fixed buffer.
    std::string big(1 << 20, 'x');
    WriteClipboardText(big);
    EXPECT_NE(Written().find(Base64(big)), std::string::npos);
    ReadClipboardText(got);
    EXPECT_EQ(got.size(), big.size());
}

// Terminals cut or refuse longer sequences: above 1 MiB the text stays with the editor, which
// says so.
TEST_F(Clipboard, ABlockTooLargeForTheTerminalIsKeptHereAndNotSent) {
    EnvVar wayland("WAYLAND_DISPLAY", nullptr), display("DISPLAY", nullptr);
    EView view(nullptr);
    Written();
    std::string huge((1 << 20) + 1, 'y');
    WriteClipboardText(huge);
    std::string raw = Written();
    EXPECT_EQ(raw.find("\x1b]52"), std::string::npos) << "sent " << raw.size() << " bytes";
    EXPECT_STREQ(view.CurMsg ? view.CurMsg : "",
                 "Block too large for the terminal's clipboard; kept for pasting here.");
    std::string got;
    ReadClipboardText(got);
    EXPECT_TRUE(got == huge) << "a paste gives " << got.size() << " bytes";
}

// A mouse selection goes to the display's primary selection, never to the clipboard nor through
// OSC 52.
TEST_F(Clipboard, AMouseSelectionGoesToThePrimarySelectionOnly) {
    EnvVar wayland("WAYLAND_DISPLAY", nullptr), display("DISPLAY", nullptr);
    WriteClipboardText("copied");
    Written();
    WritePrimaryText("selected");
    EXPECT_EQ(Written().find("\x1b]52"), std::string::npos)
        << "a selection replaced the terminal's clipboard";
    std::string got;
    ReadClipboardText(got);
    EXPECT_EQ(got, "copied");

    EnvVar x("DISPLAY", ":0");
    Tool("xclip", "cat > '" + Dir.File("") + "'$2");
    EXPECT_EQ(WritePrimaryText("selected"), 0);
    EXPECT_EQ(Dir.Read("primary"), "selected");
    EXPECT_EQ(Dir.Read("log"), "xclip -selection primary -in\n");
    EnvVar w("WAYLAND_DISPLAY", "wayland-0");
    Tool("wl-copy", "cat > " + ClipFile());
    WritePrimaryText("on wayland");
    EXPECT_EQ(Dir.Read("clip"), "on wayland");
    EXPECT_EQ(Dir.Read("log"), "xclip -selection primary -in\nwl-copy --primary --type text/plain\n");
    EXPECT_EQ(Written().find("\x1b]52"), std::string::npos);
}

TEST_F(Clipboard, UnderXTheTextGoesThroughXclip) {
    EnvVar wayland("WAYLAND_DISPLAY", nullptr), display("DISPLAY", ":0");
    Tool("xclip",
         "if [ \"$3\" = -in ]; then cat > " + ClipFile() + "; else cat " + ClipFile() + " || exit 1; fi");
    Written();
    WriteClipboardText(kText);
    EXPECT_TRUE(Dir.Read("clip") == kText) << "xclip got \"" << Dir.Read("clip") << "\"";
    EXPECT_EQ(Written().find("\x1b]52"), std::string::npos) << "no OSC 52 when the tool took the text";

    std::string got;
    ReadClipboardText(got);
    EXPECT_EQ(got, kText);
    // What another program put there is read, not what the editor wrote last.
    Dir.Write("clip", "from elsewhere");
    ReadClipboardText(got);
    EXPECT_EQ(got, "from elsewhere");
    // An empty clipboard reads as empty.
    std::remove(Dir.File("clip").c_str());
    ReadClipboardText(got);
    EXPECT_EQ(got, "");
    EXPECT_EQ(Dir.Read("log"), "xclip -selection clipboard -in\n"
                               "xclip -selection clipboard -out\n"
                               "xclip -selection clipboard -out\n"
                               "xclip -selection clipboard -out\n");
}

TEST_F(Clipboard, UnderWaylandThroughWlCopyAndWlPaste) {
    EnvVar wayland("WAYLAND_DISPLAY", "wayland-0"), display("DISPLAY", ":0");
    Tool("wl-copy",
         "if [ \"$1\" = --clear ]; then rm -f " + ClipFile() + "; else cat > " + ClipFile() + "; fi");
    Tool("wl-paste", "cat " + ClipFile() + " || exit 1");
    WriteClipboardText("one\ntwo");
    std::string got;
    ReadClipboardText(got);
    EXPECT_EQ(got, "one\ntwo");
    WriteClipboardText("");
    ReadClipboardText(got);
    EXPECT_EQ(got, "") << "an empty text clears the clipboard";
    EXPECT_EQ(Dir.Read("log"), "wl-copy --type text/plain\n"
                               "wl-paste --no-newline --type text\n"
                               "wl-copy --clear\n"
                               "wl-paste --no-newline --type text\n");
}

TEST_F(Clipboard, AMissingOrHangingToolNeverHangsTheEditor) {
    // A display no server has: an xclip installed on the machine fails as a missing one would.
    EnvVar wayland("WAYLAND_DISPLAY", nullptr), display("DISPLAY", ":65001");
    // No xclip at all: the terminal's clipboard takes the text, and a paste still gives it.
    auto start = Clock::now();
    Written();
    WriteClipboardText("kept");
    std::string got;
    ReadClipboardText(got);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(got, "kept");
    EXPECT_NE(Written().find("\x1b]52;c;" + Base64("kept")), std::string::npos);

    // An xclip that never ends is given up on.
    Tool("xclip", "exec sleep 30");
    start = Clock::now();
    WriteClipboardText("after a hang");
    auto took = Clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    EXPECT_NE(Written().find(Base64("after a hang")), std::string::npos);
}

} // namespace
