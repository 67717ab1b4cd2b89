/*
 * Checks that the example configuration shipped with the sources compiles with no messages and
 * loads, then queries the state it leaves behind: the mode picked by a file name or a first line,
 * mode flags and parents, colorizer highlighters and keywords, and the error-message expression. A
 * second fixture cuts the indented block after the complete-example heading out of the
 * configuration document, then compiles and loads it. Each test body runs its lookups only after
 * SetUp or Read has loaded an image.
 */
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "config/c_commands.h"
#include "config/c_modefind.h"
#include "config_fixture.h"
#include "editor/e_regex.h"
#include "highlight/h_machine.h"
#include "views/o_messages.h"

namespace {

class ExampleConfig : public ConfigTest {
  protected:
    // Any failed ASSERT here ends the test before its body runs, so no test queries a half-loaded
    // configuration.
    void SetUp() override {
        std::string path = WIB_SOURCE_DIR "/config/examples/wib.zore";
        std::string source;
        ASSERT_TRUE(ReadSourceFile(path, source)) << path;
        std::vector<unsigned char> image;
        std::vector<std::string> messages;
        bool ok = CompileConfig(source, path, path, image, messages);
        // All compiler messages are joined into one string so a failure shows every one of them;
        // the example must compile with an empty message list, not merely succeed.
        std::string all;
        for (const std::string &m : messages)
            all += m + "\n";
        ASSERT_TRUE(ok) << all;
        EXPECT_TRUE(messages.empty()) << all;
        ConfigResult r = Read(image);
        // The offset is printed so a failed read can be traced to its spot in the image.
        ASSERT_EQ(r.Status, ConfigStatus::Ok) << "offset " << r.Offset;
    }
};

TEST_F(ExampleConfig, EveryFileGetsTheModeOfItsLanguage) {
    struct Case {
        const char *File, *Mode;
    };
    // The cases expect extensions to match regardless of case (x.H, START.CMD, A.HTM, php.INI) and
    // some whole names to match (Makefile, GNUmakefile, .bashrc). Near misses such as main.c.orig,
    // MyMakefile and x.bashrc are expected to fall back to PLAIN.
    const Case cases[] = {
        {"/src/main.c", "C"},     {"lib/x.H", "C"},        {"a.cpp", "C"},
        {"a.hpp", "C"},           {"a.c++", "C"},          {"tools/build.rexx", "REXX"},
        {"START.CMD", "REXX"},    {"pkg.adb", "Ada"},      {"pkg.ads", "Ada"},
        {"Unit1.pas", "PASCAL"},  {"wib.zore", "WIB"},     {"app.desktop", "INI"},
        {"php.INI", "INI"},       {"README", "PLAIN"},     {"main.c.orig", "PLAIN"},
        {"index.html", "HTML"},   {"A.HTM", "HTML"},       {"help.ipf", "IPF"},
        {"paper.tex", "TEX"},     {"x.sty", "TEX"},        {"inbox.mbox", "MSG"},
        {"fix.diff", "DIFF"},     {"0001.patch", "DIFF"},  {"Makefile", "MAKE"},
        {"src/makefile", "MAKE"}, {"GNUmakefile", "MAKE"}, {"rules.mk", "MAKE"},
        {"MyMakefile", "PLAIN"},  {"run.sh", "SH"},        {"/home/u/.bashrc", "SH"},
        {"x.bashrc", "PLAIN"},    {"tool.pl", "PERL"},     {"Mod.pm", "PERL"},
    };
    // ASSERT stops at the first file with no mode at all, while EXPECT keeps checking past a wrong
    // mode name.
    for (const Case &c : cases) {
        EMode *m = FindModeForFile(c.File);
        ASSERT_TRUE(m) << c.File;
        EXPECT_EQ(m->Name, c.Mode) << c.File;
    }
}

TEST_F(ExampleConfig, ScriptsAreKnownByTheirFirstLine) {
    struct Case {
        const char *FirstLine, *Mode;
    };
    // The python line has no matching mode and is expected to get PLAIN.
    const Case cases[] = {
        {"#!/usr/bin/regina", "REXX"},         {"#!/bin/sh", "SH"},
        {"#!/usr/bin/env bash", "SH"},         {"#!/usr/bin/perl -w", "PERL"},
        {"From alice@example.org Mon", "MSG"}, {"#!/usr/bin/python3", "PLAIN"},
    };
    for (const Case &c : cases) {
        // The name comes from the steady clock count, so each case writes a fresh file. It has no
        // extension, so only its first line can choose the mode.
        std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("wib_example_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        // The temporary stream closes at the end of this statement, which flushes the text before
        // FindModeForFile opens the file.
        std::ofstream(file) << c.FirstLine << "\nbody\n";
        EMode *m = FindModeForFile(file.c_str());
        // The file is removed before the assertions, so a failing ASSERT leaves nothing behind in
        // the temp directory.
        std::filesystem::remove(file);
        ASSERT_TRUE(m) << c.FirstLine;
        EXPECT_EQ(m->Name, c.Mode) << c.FirstLine;
    }
}

TEST_F(ExampleConfig, MakefilesKeepTheirTabs) {
    EMode *make = LookupMode("MAKE");
    ASSERT_TRUE(make);
    // Make recipes need real tabs, so the Tab key must not be turned into spaces.
    EXPECT_EQ(make->Flags.Num[bf::SpaceTabs], 0) << "Tab types a tab";
    EXPECT_EQ(make->Flags.Num[bf::IndentWithTabs], 1);
    EXPECT_EQ(make->Flags.Num[bf::TabSize], 8);
}

TEST_F(ExampleConfig, ModesInheritThePlainKeysAndMenus) {
    EMode *c = LookupMode("C");
    ASSERT_TRUE(c);
    // The mode and its event map both name PLAIN as parent, which is how C gets the plain keys and
    // menus.
    EXPECT_EQ(c->fParent, LookupMode("PLAIN"));
    EXPECT_EQ(c->Flags.Num[bf::IndenterId], 1);
    EXPECT_EQ(LookupMode("REXX")->Flags.Num[bf::IndenterId], 2);
    EXPECT_EQ(LookupMode("Ada")->Flags.Num[bf::TabSize], 3);
    EEventMap *map = c->GetEventMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Name, "C");
    EXPECT_EQ(map->Parent, LookupEventMap("PLAIN"));
    EXPECT_STREQ(map->GetMenu(0), "Main");
    EXPECT_NE(LookupMenu("File"), -1);
    EXPECT_GT(MacroCount(), 300);
}

TEST_F(ExampleConfig, ColorizersHaveTheirHighlighterAndKeywords) {
    struct Case {
        const char *Colorizer;
        int Highlighter;
        std::vector<const char *> Keywords;
    };
    // Highlighter is the SyntaxParser number expected for each colorizer. An empty keyword list
    // checks only that number and the base colour.
    const Case cases[] = {
        {"C",
         1,
         {"if", "else", "for", "while", "do", "switch", "case", "default", "break", "continue", "return",
          "goto", "class", "int"}},
        {"REXX", 4, {"do", "end", "select", "when", "otherwise", "if", "then", "else", "call"}},
        {"Ada", 9, {"begin", "end", "loop", "procedure"}},
        {"PASCAL", 12, {"begin", "end", "repeat", "until"}},
        {"WIB", 14, {"colorizer", "eventmap", "trans"}},
        {"INI", 16, {}},
        {"HTML", 2, {"body", "table"}},
        {"IPF", 6, {}},
        {"TEX", 13, {}},
        {"MSG", 10, {}},
        {"DIFF", 5, {}},
        {"MERGE", 8, {}},
        {"MAKE", 3, {}},
        {"CATBS", 15, {}},
        {"SH", 11, {"if", "esac", "export"}},
        {"PERL", 7, {"sub", "foreach", "print"}},
    };
    for (const Case &c : cases) {
        EColorize *col = FindColorizer(c.Colorizer);
        ASSERT_TRUE(col) << c.Colorizer;
        EXPECT_EQ(col->SyntaxParser, c.Highlighter) << c.Colorizer;
        EXPECT_EQ(col->Colors[0], 0x07) << c.Colorizer;
        for (const char *word : c.Keywords) {
            // FindKeyword writes the keyword's colour here and is expected to return 1 for a
            // listed word.
            TAttr colour = 0;
            EXPECT_EQ(FindKeyword(col->keywords, word, 0, &colour), 1) << c.Colorizer << " " << word;
        }
    }
    EColorize *ini = FindColorizer("INI");
    ASSERT_TRUE(ini->hm);
    // INI is the one colorizer checked for a highlight machine, and that machine is expected to
    // have 4 states.
    EXPECT_EQ(ini->hm->stateCount(), 4);
    EXPECT_EQ(FindColorizer("C")->Colors[3], 0x02) << "comments";
}

TEST_F(ExampleConfig, ErrorExpressionFindsFileLineAndMessage) {
    ASSERT_EQ(ErrorRegexpCount, 1);
    const CRegexp &e = ErrorRegexps[0];
    // One line has a column and the other does not, so the expression must accept both forms.
    for (const char *line : {"src/a.c:12:5: error: expected ';'", "src/a.c:12: warning: unused"}) {
        RegexMatch m;
        ASSERT_EQ(RegexExec(e.Rx.get(), line, int(std::strlen(line)), line, &m, 1), 1) << line;
        EXPECT_EQ(std::string(line + m.Open[e.FileGroup], line + m.Close[e.FileGroup]), "src/a.c");
        EXPECT_EQ(std::string(line + m.Open[e.LineGroup], line + m.Close[e.LineGroup]), "12");
        // The last character of the message group is compared with the line's last character.
        EXPECT_EQ(line[m.Close[e.MsgGroup] - 1], line[std::strlen(line) - 1]);
    }
}

// The complete example of docs/configuration.md: the indented lines after its heading.
using ConfigDocs = ConfigTest;

TEST_F(ConfigDocs, CompleteExampleCompilesAndLoads) {
    std::string doc;
    ASSERT_TRUE(ReadSourceFile(WIB_SOURCE_DIR "/docs/configuration.md", doc));
    std::size_t at = doc.find("## A complete example\n");
    ASSERT_NE(at, std::string::npos);
    std::string source;
    // Scanning starts on the line after the heading.
    std::size_t line = doc.find('\n', at) + 1;
    while (line < doc.size()) {
        std::size_t end = doc.find('\n', line);
        std::string text = doc.substr(line, end - line);
        // Lines indented four spaces become source with the indent removed, and blank or prose
        // lines before the block add empty lines. The first non-indented, non-empty line after any
        // code ends the block.
        if (text.rfind("    ", 0) == 0)
            source += text.substr(4) + "\n";
        else if (!text.empty() && !source.empty())
            break;
        else
            source += "\n";
        line = end + 1;
    }
    ConfigResult r = Read(Compile(source));
    ASSERT_EQ(r.Status, ConfigStatus::Ok) << "offset " << r.Offset;
    EXPECT_EQ(FindModeForFile("x.cpp")->Name, "C");
    EXPECT_EQ(FindModeForFile("notes.txt")->Name, "PLAIN");
    // A nonzero id shows that the example's command is known after loading.
    EXPECT_NE(CommandId("SaveAndClose"), 0);
}

} // namespace
