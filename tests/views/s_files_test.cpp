// Key characters, lexical full paths and the common-prefix form of file-name completion.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "views/g_event.h"
#include "views/s_files.h"

namespace {

TEST(KeyToChar, Table) {
    struct Case {
        TKeyCode Code;
        int Result;
        char Ch;
    } cases[] = {
        {KeyEsc, 1, 27},
        {KeyEnter, 1, 13},
        {KeyModCtrl | KeyEnter, 1, 10},
        {KeyModGray | KeyEnter, 1, 13},
        {KeyBackSp, 1, 8},
        {KeyModCtrl | KeyBackSp, 1, 127},
        {KeyTab, 1, 9},
        {KeyDel, 1, 127},
        {KeyModCtrl | 'A', 1, 1},
        {KeyModCtrl | KeyModShift | 'A', 0, 0},
        {KeyModAlt | 'X', 0, 0},
        {KeyModShift | 'A', 1, 'A'},
        {KeyF1, 0, 0},
        {KeyModCtrl | KeyF1, 1, 1}, // the low byte folded like a letter
        {0xE9, 1, char(0xE9)},
        {KeyModGray | '+', 1, '+'},
        {KeyNoScanCode | 3, 1, 3},
        {KeyModifierOnly | KeyModShift | 0x301, 0, 0},
    };
    for (const Case &c : cases) {
        GEvent e;
        e.What = EventKeyDown;
        e.Code = c.Code;
        char ch = 'z';
        EXPECT_EQ(KeyToChar(e, &ch), c.Result) << std::hex << c.Code;
        EXPECT_EQ(ch, c.Ch) << std::hex << c.Code;
    }
}

TEST(MakeFullPath, IsLexical) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        const char *In;
        std::string Out;
    } cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a//b/./c", "/a/b/c"},
        {"/..", "/"},
        {"/", "/"},
        {"/tmp/", "/tmp/"},
        {"/no/such/dir/", "/no/such/dir"},
        {"", ""},
        {"x/../y", std::string(cwd) + "/y"},
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(MakeFullPath(c.In, out), 0);
        EXPECT_EQ(out, c.Out) << c.In;
    }
}

TEST(CompleteFileName, CommonPrefixKeepsTheFirstMatchsCase) {
    char pattern[] = "/tmp/wib-prefix-XXXXXX";
    std::string dir = mkdtemp(pattern);
    for (const char *name : {"mark", "Main.c", "make.inc"})
        std::ofstream(dir + "/" + name) << "x";
    mkdir((dir + "/only").c_str(), 0700);
    std::string out;
    EXPECT_EQ(CompleteFileName((dir + "/ma").c_str(), out, -1), 3);
    EXPECT_EQ(out, dir + "/Ma");
    EXPECT_EQ(CompleteFileName((dir + "/ma").c_str(), out, 2), 3);
    EXPECT_EQ(out, dir + "/make.inc");
    EXPECT_EQ(CompleteFileName((dir + "/ma").c_str(), out, 4), 3);
    EXPECT_EQ(out, dir + "/") << "fewer matches than asked for leave the directory";
    EXPECT_EQ(CompleteFileName((dir + "/o").c_str(), out, -1), 1);
    EXPECT_EQ(out, dir + "/only/") << "a single directory match gets its separator";
    std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
