/*
 * Checks CompileConfig, which turns configuration source text into a byte image and a list of
 * "file:line:column: " messages, and returns whether the compile succeeded. Most tests compile
 * text directly and compare the image byte for byte with one built by ImageBytes in statement
 * order. The rest compare the start of the first message with the expected error. The ZoreInclude
 * fixture writes sources into a fresh temporary directory so that %include is tested against real
 * files. Two tests bound the CPU time of repeated includes and of long parent chains.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../config/image_bytes.h"
#include "config/c_commands.h"
#include "config/c_macro.h"
#include "cpu_time.h"
#include "zore/z_compiler.h"

using namespace cnf;

namespace {

// Ok is false on any error, while Messages may also hold warnings when Ok is true.
struct Result {
    bool Ok;
    std::vector<unsigned char> Image;
    std::vector<std::string> Messages;
};

// The second argument to CompileConfig names the source in messages; the third is written as the
// first string of the image, as the expected images show.
Result Compile(const std::string &source, const std::string &path = "src.zore") {
    Result r;
    r.Ok = CompileConfig(source, "test.zore", path, r.Image, r.Messages);
    return r;
}

// Joins the messages one per line for a failing test's output.
std::string Joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

// The key-name escape "\]" is stored as "]" and "\x41" as 'A'. Each key and menu item with
// commands becomes a macro numbered in order with kCommandMacroBit set: 0 for the Open item, 1 for
// the key. MoveDown*3 carries its repeat count, 0x10 is stored as 16 and off as 0. In the regular
// expression, the escaped '/' loses its backslash.
TEST(Zore, WritesTheRecordsOfEachStatement) {
    Result r = Compile(R"(# a comment
menu "File" {
    item "&Open\tF3" { FileOpen }   # the item's commands
    separator
    submenu "&More" More
}
eventmap PLAIN {
    set MainMenu File
    key [C+\]] { MoveDown*3 ?FileSave "a\x41" + $FileName -7 }
    abbrev 'teh' "the"
}
mode PLAIN { set TabSize 0x10 set Insert off set FileNames /\/x\.c$/ }
menu More { }
)",
                       "/cfg/wib.zore");
    // No messages means that naming More before its block draws no warning.
    ASSERT_TRUE(r.Ok) << Joined(r.Messages);
    EXPECT_TRUE(r.Messages.empty()) << Joined(r.Messages);
    ImageBytes expected;
    expected.String("/cfg/wib.zore");
    expected.Text(CF_MENU, "File").Text(CF_MENU_ITEM, "&Open\tF3").Mark(CF_ITEM_COMMANDS);
    expected.Number(kCommandMacroBit | 0).Command(cmd::FileOpen).Mark(CF_END);
    expected.Mark(CF_MENU_ITEM).Text(CF_SUBMENU, "&More").String("More").Mark(CF_END);
    expected.Text(CF_EVENT_MAP, "PLAIN").Text(CF_PARENT, "").Int(CF_SETTING, 0).String("File");
    expected.Text(CF_KEY, "C+]").Mark(CF_KEY_COMMANDS).Number(kCommandMacroBit | 1);
    expected.Command(cmd::MoveDown, 3).Command(cmd::FileSave, 1, 1).String("aA").Mark(CF_CONCAT);
    expected.Int(CF_VARIABLE, 2).Number(-7).Mark(CF_END);
    expected.Text(CF_ABBREV, "teh").String("the").Mark(CF_END);
    expected.Text(CF_MODE, "PLAIN").Text(CF_PARENT, "");
    expected.Int(CF_SETTING, 6)
        .Number(16)
        .Int(CF_SETTING, 1)
        .Number(0)
        .Int(CF_SETTING, 261)
        .String("/x\\.c$");
    expected.Mark(CF_END).Text(CF_MENU, "More").Mark(CF_END).EndConfig();
    EXPECT_EQ(r.Image, expected.Bytes());
}

// First calls Second before Second's block, and the call is already written as macro number 1, the
// number Second then gets; the state code likewise names text before it is defined.
TEST(Zore, MacrosAndStatesMayBeNamedBeforeTheyAreDefined) {
    Result r = Compile(R"(
macro First { Second }
macro Second { FileSave }
colorizer C {
    set Highlighter SIMPLE
    state code { trans "'" -> text }
    state text String { trans "'" -> code Normal  options matched stay notmatched 0 rescan }
}
mode M { set Colorizer C }
)");
    ASSERT_TRUE(r.Ok) << Joined(r.Messages);
    ImageBytes expected;
    expected.String("src.zore");
    expected.Text(CF_MACRO, "First").Number(kCommandMacroBit | 0).Command(kCommandMacroBit | 1).Mark(CF_END);
    expected.Text(CF_MACRO, "Second").Number(kCommandMacroBit | 1).Command(cmd::FileSave).Mark(CF_END);
    expected.Text(CF_COLORIZER, "C").Text(CF_PARENT, "").Int(CF_SETTING, 1).String("SIMPLE");
    expected.Int(CF_STATE, 0).Number(0).Int(CF_TRANS, 1).Number(0).Number(2).String("'");
    expected.Int(CF_STATE, 1).Number(2).Int(CF_TRANS, 0).Number(0).Number(0).String("'");
    expected.Mark(CF_STATE_OPTIONS).Number(-1).Number(0).Number(-1).Number(4).String("").Mark(CF_END);
    expected.Text(CF_MODE, "M").Text(CF_PARENT, "").Int(CF_SETTING, 7).String("C").Mark(CF_END).EndConfig();
    EXPECT_EQ(r.Image, expected.Bytes());
}

// The byte order mark and the CR of each CRLF are dropped, so the image matches that of the plain
// source.
TEST(Zore, ReadsUtf8WithAByteOrderMarkAndCrLfLines) {
    Result r = Compile("\xEF\xBB\xBFmode PLAIN {\r\n  set TabSize 3 # three\r\n}\r\n");
    Result plain = Compile("mode PLAIN { set TabSize 3 }");
    ASSERT_TRUE(r.Ok) << Joined(r.Messages);
    EXPECT_EQ(r.Image, plain.Image);
    r = Compile("\xEF\xBB\xBFmode PLAIN { set Tabs 3 }");
    ASSERT_FALSE(r.Messages.empty());
    // Column 18 is the T of "Tabs" counting from the m of "mode", so the three mark bytes add
    // nothing to the column.
    EXPECT_EQ(r.Messages[0].substr(0, 16), "test.zore:1:18: ") << "columns count from after the mark";
}

// The submenu reference is only a warning: the compile succeeds, and column 23 is where "Nowhere"
// begins.
TEST(Zore, WarnsOfAMenuThatIsNeverDefined) {
    Result r = Compile("menu M { submenu \"&X\" Nowhere }\nmode M {}\n");
    EXPECT_TRUE(r.Ok);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0], "test.zore:1:23: warning: no menu 'Nowhere' is defined in this configuration");
}

TEST(Zore, TooManyMacros) {
    std::string source = "mode M {}\n";
    for (int i = 0; i <= kMaxMacroCount; i++)
        source += "macro m" + std::to_string(i) + " {}\n";
    Result r = Compile(source);
    EXPECT_FALSE(r.Ok);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0], "test.zore:" + std::to_string(kMaxMacroCount + 2) + ":13: error: more than " +
                                 std::to_string(kMaxMacroCount) +
                                 " macros (every key, menu item and abbreviation with commands is one)");
}

// Only the start of each first message is compared, so messages that go on to list every valid
// name are checked up to the start of the list.
TEST(Zore, ErrorMessagesSayWhereAndWhat) {
    struct Case {
        const char *Source;
        const char *Message; // the first message
    };
    const Case cases[] = {
        {"mode M { set TabSize \"four\" }", "1:22: error: TabSize takes a number (or on, off)"},
        {"mode M { set Colorizer 4 }", "1:24: error: Colorizer takes a text, not a number"},
        {"mode M { set 99 1 }", "1:14: error: no mode setting takes a number under the id 99"},
        {"mode M {\n  set TabSiz 4 }", "2:7: error: unknown mode setting 'TabSiz' (settings: AutoIndent, "},
        {"mode M { set FileNames /[a/ }", "1:24: error: the regular expression does not compile"},
        {"mode M { set Indenter \"Lisp\" }",
         "1:23: error: unknown indenter 'Lisp' (C, REXX, SIMPLE, PLAIN, or a number)"},
        {"mode M { set Colorizer C }", "1:24: error: no colorizer 'C' is defined before this mode"},
        {"mode M { set EventMap E }", "1:23: error: no event map 'E' is defined before this mode"},
        {"mode M : P {}", "1:8: error: no mode 'P' is defined before this one"},
        {"mode M {}\nmode M : M {}", "2:8: error: the mode 'M' cannot inherit from itself"},
        {"mode M {} global { set DefaultModeName \"0123456789012345678901234567890123\" }",
         "1:40: error: the text is too long: this setting holds at most 31 characters"},
        {"mode M {} global { set Trim 1 }",
         "1:24: error: unknown global setting 'Trim' (settings: CIndent, "},
        {"mode M {} global { colors { Normal \"1 2\" } }",
         "1:20: error: interface colours need a section: global Status { colors { ... } }"},
        {"mode M {} global Status { colors { Bogus \"1 2\" } }",
         "1:36: error: unknown interface colour 'Status.Bogus' (colours of Status: Normal, Active)"},
        {"mode M {} global PLAIN { colors { Found \"1\" } }",
         "1:41: error: a colour is a hexadecimal digit of foreground, a blank and one of background"},
        {"mode M {} global { error /x/ file 1 file 2 message 3 }", "1:37: error: 'file' is given twice"},
        {"mode M {} global { error /x/ file 1 line 2 }",
         "1:44: error: file, line or message expected (each with its group number), found '}'"},
        {"eventmap E { key [F2] { FileSav } }\nmode M {}", "1:25: error: unknown command or macro 'FileSav'"},
        {"eventmap E { key [C+Lef] { FileSave } }",
         "1:18: error: unknown key name 'Lef' (a name such as F1, PgUp, Space, or one character)"},
        {"eventmap E { key [Q+F1] { FileSave } }", "1:18: error: unknown modifier 'Q' (A, C, S, G or X)"},
        {"eventmap E { key [C+O_C+] { FileSave } }", "1:18: error: a key must follow the modifiers"},
        {"eventmap E { key [] { FileSave } }", "1:18: error: an empty key name"},
        {"eventmap E { key [F2 { FileSave } }", "1:18: error: unterminated key name (it must end on the "
                                                "same line)"},
        {"eventmap E { key F2 { FileSave } }", "1:18: error: a key name such as [C+F2] expected, found 'F2'"},
        {"eventmap E { key [F2] { \"x\" InsertString } }",
         "1:25: error: an argument must follow its command"},
        {"eventmap E { key [F2] { MoveDown*0 } }", "1:34: error: a repeat count must be 1 to 32767"},
        {"eventmap E { key [F2] { Nop } }",
         "1:25: error: Nop cannot be bound: the editor refuses command 0 in a macro"},
        {"eventmap E { key [F2] { InsertString 1 + \"x\" } }",
         "1:40: error: only texts and variables can be joined with '+'"},
        {"eventmap E { key [F2] { InsertString $Foo } }",
         "1:38: error: unknown variable $Foo (FilePath, FileName, FileDirectory, FileBaseName, "
         "FileExtension, "
         "Directory, Line, Column, or a number)"},
        {"eventmap E { key [F2] { FileSave ; } }", "1:34: error: unexpected ';'"},
        {"eventmap E { key [F2] { FileSave }",
         "1:35: error: key, abbrev, set or '}' expected, found end of file"},
        {"eventmap E { set MainMenu 1 }", "1:27: error: MainMenu takes a text, not a number"},
        {"menu M { item \"abc }", "1:15: error: unterminated string (it must end on the same line)"},
        {"menu M { item \"a\\qb\" {} }", "1:17: error: unknown escape \\q (write \\\\ for a backslash)"},
        {"menu M { item \"a\\x00\" {} }", "1:17: error: a text cannot hold a NUL character"},
        {"menu M { item Open {} }", "1:15: error: the item's text (a quoted text) expected, found 'Open'"},
        {"menu M { separator }",
         "1:21: error: no mode is defined: the editor needs at least one (mode PLAIN { ... })"},
        {"macro FileSave {}", "1:7: error: 'FileSave' is a command; a macro of that name could never be run"},
        {"macro A {} macro A {}", "1:18: error: macro 'A' is already defined"},
        {"colorizer C { set Highlighter c }", "1:31: error: unknown highlighter 'c' (PLAIN, C, REXX, HTML, "
                                              "PERL, MAKE, DIFF, MERGE, IPF, Ada, MSG, SH, "
                                              "PASCAL, TEX, WIB, CATBS, SIMPLE)"},
        {"colorizer C { colors { Strings \"7 0\" } }",
         "1:24: error: unknown colour slot 'Strings' (Normal, Bold, String, Comment, ... or 0 to 27)"},
        {"colorizer C { colors { 28 \"7 0\" } }", "1:24: error: a colour slot is 0 to 27"},
        {"colorizer C { keywords \"E 0\" { abcdefghijabcdefghijabcdefghijab } }",
         "1:32: error: a keyword has 1 to 31 characters"},
        {"colorizer C { state 1 {} }", "1:21: error: states are numbered in order: this one is 0"},
        {"colorizer C { state a {} state a {} }", "1:32: error: state 'a' is already defined"},
        {"colorizer C { state a { trans \"x\" -> b } }", "1:38: error: no state 'b' in this colorizer"},
        {"colorizer C { state a { trans \"x\" -> 1 } }", "1:38: error: no state 1 (the colorizer has 1)"},
        {"colorizer C { state a { trans \"x\" b } }", "1:35: error: '->' expected, found 'b'"},
        {"colorizer C { state a { trans set \"\" -> a } }", "1:31: error: an empty set matches nothing"},
        {"colorizer C { state a { keywords \"x\" { if } } }",
         "1:34: error: a state keyword colour is \"-\", \"-F\", \"B-\" or \"BF\" (hexadecimal digits)"},
        {"colorizer C { state a { options nocase options rescan } }",
         "1:40: error: a state takes one options statement"},
        {"colorizer C { state a { options matched nowhere } }",
         "1:41: error: no state 'nowhere' in this colorizer"},
        {"colorizer C { trans \"x\" -> 0 }",
         "1:15: error: colors, keywords, set, state or '}' expected, found 'trans'"},
        {"mode M { set TabSize 99999999999 }", "1:22: error: number out of range (a 32-bit signed number)"},
        {"mode M { set TabSize 99999999999999999999999 }",
         "1:22: error: number out of range (a 32-bit signed number)"},
        {"mode M { set TabSize -0x123456789ABCDEF0123 }",
         "1:22: error: number out of range (a 32-bit signed number)"},
        {"mode M { set TabSize 12ab }", "1:24: error: a number must not run into 'a'"},
        {"mode M {} /abc", "1:11: error: unterminated regular expression (it must end on the same line)"},
        {"modes M {}",
         "1:1: error: a block expected (macro, menu, global, mode, eventmap or colorizer), found 'modes'"},
    };
    for (const Case &c : cases) {
        Result r = Compile(c.Source);
        EXPECT_FALSE(r.Ok) << c.Source;
        ASSERT_FALSE(r.Messages.empty()) << c.Source;
        std::string expected = std::string("test.zore:") + c.Message;
        EXPECT_EQ(r.Messages[0].substr(0, expected.size()), expected) << c.Source;
    }
}

TEST(Zore, GoesOnAfterAnErrorThatIsNotOfSyntax) {
    Result r =
        Compile("eventmap E {\n  key [F1] { Nothing }\n  key [F2] { Neither }\n}\nmode M { set Tabs 1 }\n");
    EXPECT_FALSE(r.Ok);
    ASSERT_EQ(r.Messages.size(), 3u) << Joined(r.Messages);
    EXPECT_EQ(r.Messages[0].substr(0, 32), "test.zore:5:14: error: unknown m");
    EXPECT_EQ(r.Messages[1], "test.zore:2:14: error: unknown command or macro 'Nothing'");
    EXPECT_EQ(r.Messages[2], "test.zore:3:14: error: unknown command or macro 'Neither'");
}

// Sources in a directory of their own, removed at the end.
class ZoreInclude : public ::testing::Test {
  protected:
    // The steady clock's count gives each fixture its own directory name, and "parts" holds the
    // included files.
    ZoreInclude() {
        Dir = std::filesystem::temp_directory_path() /
              ("wib_zore_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(Dir / "parts");
    }
    ~ZoreInclude() override { std::filesystem::remove_all(Dir); }

    void Write(const std::string &name, const std::string &text) { std::ofstream(Dir / name) << text; }

    // The source text is passed directly, while the main.zore path names it in messages and is the
    // base for its relative %include paths; "src.zore" is written into the image.
    Result CompileMain(const std::string &text) {
        Result r;
        r.Ok = CompileConfig(text, (Dir / "main.zore").string(), "src.zore", r.Image, r.Messages);
        return r;
    }

    std::filesystem::path Dir;
};

// "more.zore" is found beside parts/modes.zore, the file that includes it, not beside main.zore.
// The resulting image equals that of the same text written inline.
TEST_F(ZoreInclude, TakesTheTokensOfTheFileInItsPlace) {
    Write("parts/modes.zore",
          "mode PLAIN { set TabSize 3 }\n%include \"more.zore\"  # relative to this file\n");
    Write("parts/more.zore", "mode TEXT : PLAIN {}\n");
    Result included = CompileMain("menu M { separator }\n%include \"parts/modes.zore\"\nmode LAST {}\n");
    Result inline_ =
        Compile("menu M { separator }\nmode PLAIN { set TabSize 3 }\nmode TEXT : PLAIN {}\nmode LAST {}\n");
    ASSERT_TRUE(included.Ok) << Joined(included.Messages);
    EXPECT_EQ(included.Image, inline_.Image);
}

TEST_F(ZoreInclude, MessagesNameTheIncludedFile) {
    Write("parts/bad.zore", "mode PLAIN {\n  set Tabsize 3 }\n");
    std::string part = (Dir / "parts/bad.zore").string();
    std::string main = (Dir / "main.zore").string();
    struct Case {
        std::string Source, Message;
    };
    const Case cases[] = {
        {"%include \"parts/bad.zore\"\n", part + ":2:7: error: unknown mode setting 'Tabsize'"},
        {"mode M {}\n%include \"parts/none.zore\"\n",
         main + ":2:10: error: cannot read " + (Dir / "parts/none.zore").string()},
        {"mode M {}\n%include \"main.zore\"\n", main + ":2:1: error: includes nested more than 16 deep"},
        {"mode M {}\n%inclde \"x\"\n",
         main + ":2:1: error: unknown directive (the one directive is %include \"file\")"},
        {"%include \"parts/bad.zore\" mode M {}\n",
         main + ":1:27: error: nothing may follow %include on its line"},
    };
    for (const Case &c : cases) {
        // main.zore is written to disk as well, because the third case includes it and must read
        // it again until the nesting limit of 16 is passed.
        Write("main.zore", c.Source);
        Result r = CompileMain(c.Source);
        EXPECT_FALSE(r.Ok) << c.Source;
        ASSERT_FALSE(r.Messages.empty()) << c.Source;
        EXPECT_EQ(r.Messages[0].substr(0, c.Message.size()), c.Message) << c.Source;
    }
}

// Files that each include the next three times would read 3 to the power of their depth.
TEST_F(ZoreInclude, IncludesAreCountedInAll) {
    // Each of f0 to f11 includes the next file three times, so following every path would read f12
    // 3 to the 12th times, 531441. The limit of 1024 includes in all stops this long before,
    // within the time bound.
    for (int i = 0; i < 12; i++) {
        std::string next = "%include \"f" + std::to_string(i + 1) + ".zore\"\n";
        Write("f" + std::to_string(i) + ".zore", next + next + next);
    }
    Write("f12.zore", "mode M {}\n");
    const CpuStopwatch started;
    Result r = CompileMain("%include \"f0.zore\"\n");
    EXPECT_LT(started.Ms(), 2000 * kCostScale);
    EXPECT_FALSE(r.Ok);
    ASSERT_FALSE(r.Messages.empty());
    const std::string expected = ": error: more than 1024 includes in all";
    EXPECT_EQ(r.Messages[0].substr(r.Messages[0].find(": error")), expected) << r.Messages[0];
}

} // namespace

namespace {

// A menu that reaches itself through submenus is refused; the message gives the chain of names and
// the position where the loop closes. A menu opened from two others is not a loop, nor is a later
// block that reuses the name of an earlier one.
TEST(Zore, RefusesAMenuThatOpensItself) {
    struct Case {
        const char *Name;
        std::string Source;
        std::string Message; // empty: compiles
    } cases[] = {
        {"itself", "menu A { submenu \"&A\" A }\nmode M {}\n",
         "test.zore:1:23: error: menu 'A' opens itself: 'A' > 'A'"},
        {"through another", "menu A { submenu \"&B\" B }\nmenu B { separator submenu \"&A\" A }\nmode M {}\n",
         "test.zore:2:33: error: menu 'A' opens itself: 'A' > 'B' > 'A'"},
        {"a later block of the name is never opened by it",
         "menu A { }\nmenu A { submenu \"&A\" A }\nmode M {}\n", ""},
        {"shared, not a cycle",
         "menu S { }\nmenu A { submenu \"&S\" S submenu \"&B\" B }\nmenu B { submenu \"&S\" S }\nmode M {}\n",
         ""},
    };
    for (const Case &c : cases) {
        Result r = Compile(c.Source);
        if (c.Message.empty()) {
            EXPECT_TRUE(r.Ok) << c.Name << ": " << Joined(r.Messages);
            continue;
        }
        EXPECT_FALSE(r.Ok) << c.Name;
        ASSERT_FALSE(r.Messages.empty()) << c.Name;
        EXPECT_EQ(r.Messages[0], c.Message) << c.Name;
    }
}

// Each new mode or event map may name the one before it as its parent: a long chain costs no walk
// up the chain for each link.
TEST(Zore, ALongChainOfParentsCompilesQuickly) {
    // Each kind gets 20000 blocks, each naming the previous one as its parent. The mode PLAIN
    // keeps the event-map source from failing for want of a mode, so the one message is the loop
    // error.
    for (std::string kind : {"mode", "eventmap"}) {
        std::string source = "mode PLAIN {}\n" + kind + " X0 {}\n";
        for (int i = 1; i < 20000; i++)
            source += kind + " X" + std::to_string(i) + " : X" + std::to_string(i - 1) + " {}\n";
        // X0 is defined again with the last link as its parent, closing a loop of 20000 that must
        // still be found within the time bound.
        source += kind + " X0 : X19999 {}\n";
        const CpuStopwatch started;
        Result r = Compile(source);
        EXPECT_LT(started.Ms(), 2000 * kCostScale) << kind;
        ASSERT_EQ(r.Messages.size(), 1u) << kind;
        EXPECT_EQ(r.Messages[0].substr(r.Messages[0].find("error")),
                  "error: the " + std::string(kind == "mode" ? "mode" : "event map") +
                      " 'X0' cannot inherit from itself")
            << "a loop closed at the end is still found";
    }
}

} // namespace
