// Programs, their messages and the clipboard of the whole windowed program under Xvfb.

#include <cstdio>
#include <dirent.h>
#include <unistd.h>

#include "program_fixture.h"

namespace {

class PmChildren : public PmProgram {
  protected:
    // The prompt's text replaced by line, then accepted.
    void Answer(const std::string &line) {
        ASSERT_NE(X.WaitForWindow("^Compile$"), 0u) << "no prompt";
        Keys("ctrl+a");
        Type(line);
        Keys("Return");
        ASSERT_TRUE(X.WaitForWindowGone("^Compile$")) << "the prompt stays";
    }
    // A shell command line on this display: its standard output.
    std::string Shell(const std::string &command) {
        std::string out;
        if (FILE *p = popen(("DISPLAY=" + X.Display + " " + command).c_str(), "r")) {
            char buf[256];
            std::size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }
};

// Whether some process runs with exactly these arguments.
bool Running(const std::string &cmdline) {
    bool found = false;
    if (DIR *d = opendir("/proc")) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] >= '1' && e->d_name[0] <= '9' &&
                TempDir::ReadFile(std::string("/proc/") + e->d_name + "/cmdline") == cmdline)
                found = true;
        closedir(d);
    }
    return found;
}

TEST_F(PmChildren, F9FillsTheMessagesAndF12GoesToTheError) {
    X.Dir.Write("bad.c", "int main(void) {\n    undefined_name;\n}\n");
    Open("bad.c", "int main(void) {\n    undefined_name;\n}\n");
    Keys("F9");
    Answer("gcc -c bad.c; touch compiled");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return access(X.Dir.File("compiled").c_str(), F_OK) == 0; }))
        << "the compiler did not run";
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return RowShowing("[done") >= 0; })) << "the messages do not end";
    Keys("F12");
    Type("X");
    Keys("F2");
    // The error's line; the cursor starts it.
    EXPECT_TRUE(FileIs("bad.c", "int main(void) {\nX    undefined_name;\n}\n"))
        << testing::PrintToString(X.Dir.Read("bad.c"));
}

TEST_F(PmChildren, ClosingTheMessagesOfAChildThatRunsOnEndsIt) {
    const std::string sleeper("sleep\0"
                              "1000.123\0",
                              15);
    Open("a.txt", "a\n");
    Keys("F9");
    Answer("sleep 1000.123");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return Running(sleeper); })) << "the child did not start";
    Keys("alt+q");
    // The editor answers at once: the close does not wait for the child to end by itself.
    Type("b");
    Keys("F2");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return X.Dir.Read("a.txt") == "ba\n"; })) << X.Dir.Read("a.txt");
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return !Running(sleeper); })) << "the child is still there";
}

TEST_F(PmChildren, TheClipboardBothWays) {
    Open("a.txt", "h\xE9llo w\xC3\xB6rld\n");
    // The shipped configuration has the system clipboard on.
    for (int i = 0; i < 9; i++)
        Keys("shift+Right");
    Keys("ctrl+Insert");
    // The byte that is no UTF-8 goes as its code page 437 glyph, the UTF-8 as it is.
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] {
        return Shell("xclip -o -selection clipboard") == "h\xCE\x98llo w\xC3\xB6";
    })) << Shell("xclip -o -selection clipboard");
    X.Dir.Write("clip", "na\xC3\xAFve \xE2\x82\xAC ");
    Shell("xclip -selection clipboard -i " + X.Dir.File("clip") + " >/dev/null 2>&1");
    Keys("Home");
    Keys("shift+Insert");
    Keys("F2");
    EXPECT_TRUE(FileIs("a.txt", "na\xC3\xAFve \xE2\x82\xAC h\xE9llo w\xC3\xB6rld\n")) << X.Dir.Read("a.txt");
}

} // namespace
