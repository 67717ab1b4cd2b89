// The configuration the programs ship with, read from the file the build compiled beside them.

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <gdk/gdk.h>

#include "config/c_commands.h"
#include "config/c_keys.h"
#include "config/c_modefind.h"
#include "config_fixture.h"
#include "editor/cursor_text.h"
#include "editor/e_regex.h"
#include "highlight/h_machine.h"
#include "platform/term_keys.h"
#include "pm/pm_keys.h"
#include "views/o_messages.h"

namespace {

std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that does not open gives an empty string, which SetUp asserts against.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DefaultConfig : public ConfigTest {
  protected:
    void SetUp() override {
        // WIB_DEFAULT_CONFIG is the path of the compiled configuration, read with its header
        // checked.
        std::string bytes = ReadBytes(WIB_DEFAULT_CONFIG);
        ASSERT_FALSE(bytes.empty()) << WIB_DEFAULT_CONFIG;
        ConfigResult r = Read(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        ASSERT_EQ(r.Status, ConfigStatus::Ok) << "offset " << r.Offset;
        EXPECT_EQ(ConfigSourcePath, WIB_SOURCE_DIR "/config/wib.zore") << "what ConfigRecompile compiles";
    }
};

// Each name must get its language's mode, and every highlighter in HilitTable must be used by a
// mode some file here gets, so a new highlighter needs a case.
TEST_F(DefaultConfig, EveryFileGetsTheModeOfItsLanguage) {
    struct Case {
        const char *File, *Mode;
    };
    const Case cases[] = {
        {"/src/main.c", "C"},
        {"lib/x.H", "C"},
        {"a.cpp", "C"},
        {"a.hpp", "C"},
        {"a.c++", "C"},
        {"tools/build.rexx", "REXX"},
        {"START.CMD", "REXX"},
        {"pkg.adb", "Ada"},
        {"pkg.ads", "Ada"},
        {"Unit1.pas", "PASCAL"},
        {"wib.zore", "WIB"},
        {"app.desktop", "INI"},
        {"php.INI", "INI"},
        {"README", "PLAIN"},
        {"main.c.orig", "PLAIN"},
        {"index.html", "HTML"},
        {"A.HTM", "HTML"},
        {"help.ipf", "IPF"},
        {"paper.tex", "TEX"},
        {"x.sty", "TEX"},
        {"inbox.mbox", "MSG"},
        {"fix.diff", "DIFF"},
        {"0001.patch", "DIFF"},
        {"Makefile", "MAKE"},
        {"src/makefile", "MAKE"},
        {"GNUmakefile", "MAKE"},
        {"rules.mk", "MAKE"},
        {"MyMakefile", "PLAIN"},
        {"run.sh", "SH"},
        {"/home/u/.bashrc", "SH"},
        {"x.bashrc", "PLAIN"},
        {"tool.pl", "PERL"},
        {"Mod.pm", "PERL"},
        {"a.c.merged", "MERGE"},
        {"a_BASE_1234.c", "MERGE"},
        {"/usr/share/man/cat1/ls.1", "CATBS"},
        {"ls.cat", "CATBS"},
        {"ls.1", "PLAIN"},
        {"notes.txt", "PLAIN"},
    };
    std::set<int> highlighters;
    for (const Case &c : cases) {
        EMode *m = FindModeForFile(c.File);
        ASSERT_TRUE(m) << c.File;
        EXPECT_EQ(m->Name, c.Mode) << c.File;
        // A mode without a colorizer adds no highlighter.
        if (m->fColorize) highlighters.insert(m->fColorize->SyntaxParser);
    }
    for (const HilitEntry &h : HilitTable)
        EXPECT_TRUE(highlighters.count(h.Id)) << "no file above gets a mode drawn by " << h.Name;
}

// The temporary file has no extension, so only its first line can choose the mode; a first line of
// no known language gives PLAIN.
TEST_F(DefaultConfig, ScriptsAreKnownByTheirFirstLine) {
    struct Case {
        const char *FirstLine, *Mode;
    };
    const Case cases[] = {
        {"#!/usr/bin/regina", "REXX"},
        {"/* REXX */", "REXX"},
        {"#!/bin/sh", "SH"},
        {"#!/usr/bin/env bash", "SH"},
        {"#!/usr/bin/perl -w", "PERL"},
        {"From alice@example.org Mon", "MSG"},
        {"<!DOCTYPE html>", "HTML"},
        {"diff --git a/x b/x", "DIFF"},
        {"--- a/x.c\t2024-01-01", "DIFF"},
        {"\\documentclass{article}", "TEX"},
        {"#!/usr/bin/make -f", "MAKE"},
        {":userdoc.", "IPF"},
        {"// -*- C++ -*-", "C"},
        {"<<<<<<< HEAD", "MERGE"},
        {"LS(1)                  User Commands                  LS(1)", "CATBS"},
        {"#!/usr/bin/python3", "PLAIN"},
        {"/* a comment */", "PLAIN"},
        {"--- a dash line", "PLAIN"},
    };
    for (const Case &c : cases) {
        std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("wib_example_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        // The temporary stream is closed at the end of the statement, before FindModeForFile reads
        // the file.
        std::ofstream(file) << c.FirstLine << "\nbody\n";
        EMode *m = FindModeForFile(file.c_str());
        // The file is removed before the assertions, so a failing case still leaves no file
        // behind.
        std::filesystem::remove(file);
        ASSERT_TRUE(m) << c.FirstLine;
        EXPECT_EQ(m->Name, c.Mode) << c.FirstLine;
    }
}

TEST_F(DefaultConfig, MakefilesKeepTheirTabs) {
    EMode *make = LookupMode("MAKE");
    ASSERT_TRUE(make);
    // SpaceTabs 0 means Tab types a tab character, as make needs.
    EXPECT_EQ(make->Flags.Num[bf::SpaceTabs], 0) << "Tab types a tab";
    EXPECT_EQ(make->Flags.Num[bf::IndentWithTabs], 1);
    EXPECT_EQ(make->Flags.Num[bf::TabSize], 8);
}

// Word wrap and re-flow give lines that start at the first column, in every mode of a text file.
TEST_F(DefaultConfig, WrappedLinesStartAtTheFirstColumn) {
    const std::string sentence = "the quick brown fox jumps over the lazy dog";
    // Only modes with a right margin wrap, so modes without one are skipped.
    for (EMode *m = Modes; m; m = m->next) {
        if (m->Flags.Num[bf::RightMargin] <= 0) continue;
        for (int wrap : {1, 2}) {
            EModel *ring = nullptr;
            // The "|" is where the cursor starts in the new buffer.
            auto b = MakeWithCursor(&ring, "|");
            b->Settings = m->Flags;
            b->Settings.Num[bf::WordWrap] = wrap;
            // Auto-indent is off, and the margin set to 20, so the sentence must wrap and no line
            // is indented on purpose.
            b->Settings.Num[bf::AutoIndent] = 0;
            b->Settings.Num[bf::RightMargin] = 20;
            for (char c : sentence)
                ASSERT_TRUE(b->TypeCharacter(c)) << m->Name;
            // More than one line shows a wrap happened; otherwise the check below would prove
            // nothing.
            ASSERT_GT(b->RCount, 1) << m->Name << " WordWrap " << wrap;
            for (int row = 0; row < b->RCount; row++) {
                const ETextLine *line = b->RealLine(row);
                ASSERT_GT(line->Count, 0) << m->Name;
                EXPECT_NE(line->Chars[0], ' ') << m->Name << " WordWrap " << wrap << ", line " << row;
            }
        }
    }
}

TEST_F(DefaultConfig, ModesInheritThePlainKeysAndMenus) {
    EMode *c = LookupMode("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->fParent, LookupMode("PLAIN"));
    EXPECT_EQ(c->Flags.Num[bf::IndenterId], 1);
    EXPECT_EQ(LookupMode("REXX")->Flags.Num[bf::IndenterId], 2);
    EXPECT_EQ(LookupMode("Ada")->Flags.Num[bf::TabSize], 3);
    // C's event map is its own, named C, with PLAIN's map as parent, and its main menu is Main.
    EEventMap *map = c->GetEventMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Name, "C");
    EXPECT_EQ(map->Parent, LookupEventMap("PLAIN"));
    EXPECT_STREQ(map->GetMenu(0), "Main");
    EXPECT_NE(LookupMenu("File"), -1);
    // The test expects more than 300 macros in the default configuration.
    EXPECT_GT(MacroCount(), 300);
}

TEST_F(DefaultConfig, ColorizersHaveTheirHighlighterAndKeywords) {
    struct Case {
        const char *Colorizer;
        int Highlighter;
        std::vector<const char *> Keywords;
    };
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
        // Every colorizer has 0x07 in slot 0.
        EXPECT_EQ(col->Colors[0], 0x07) << c.Colorizer;
        for (const char *word : c.Keywords) {
            TAttr colour = 0;
            // FindKeyword returns 1 when the word is a keyword, and writes its colour.
            EXPECT_EQ(FindKeyword(col->keywords, word, 0, &colour), 1) << c.Colorizer << " " << word;
        }
    }
    EColorize *ini = FindColorizer("INI");
    ASSERT_TRUE(ini->hm);
    // The test expects the INI colorizer to have a state machine of four states.
    EXPECT_EQ(ini->hm->stateCount(), 4);
    EXPECT_EQ(FindColorizer("C")->Colors[3], 0x02) << "comments";
}

// The file and line of an output line as the messages list finds them: the first expression that
// matches; "" and -1 when none does.
std::pair<std::string, int> ErrorPlace(const std::string &line) {
    // Expressions are tried in table order and the first match wins, as the messages list does.
    for (int i = 0; i < ErrorRegexpCount; i++) {
        const CRegexp &e = ErrorRegexps[i];
        RegexMatch m;
        // RegexExec returning 1 means a match; m then holds each group's start and end offsets.
        if (RegexExec(e.Rx.get(), line.c_str(), int(line.size()), line.c_str(), &m, 1) != 1) continue;
        auto group = [&](int g) { return line.substr(m.Open[g], m.Close[g] - m.Open[g]); };
        // The line number comes from atoi on the line group's text, so "12" gives 12.
        return {group(e.FileGroup), std::atoi(group(e.LineGroup).c_str())};
    }
    return {"", -1};
}

TEST_F(DefaultConfig, ErrorExpressionsOfTheCompilers) {
    struct Case {
        const char *Line, *File;
        int Number;
    };
    const Case cases[] = {
        {"src/a.c:12:5: error: expected ';' before '}' token", "src/a.c", 12}, // gcc, clang
        {"src/a.c:12: warning: unused variable", "src/a.c", 12},
        {"/abs/x.cpp:7:1: note: declared here", "/abs/x.cpp", 7},
        {"In file included from lib/b.h:3,", "lib/b.h", 3}, // gcc
        {"                 from main.c:1:", "main.c", 1},
        {"In file included from main.c:2:", "main.c", 2},         // clang
        {"make: *** [Makefile:12: all] Error 1", "Makefile", 12}, // make's recipe
        {"make[2]: *** [sub/Makefile:40: x.o] Error 2", "sub/Makefile", 40},
        {"Makefile:3: *** missing separator.  Stop.", "Makefile", 3}, // make's makefile
        {"wib.zore:943:49: error: unexpected '\\'", "wib.zore", 943}, // zore
        {"notes.txt:2:a line grep -n found", "notes.txt", 2},         // grep -n
        {"a.c: In function 'main':", "", -1},
        {"make: Nothing to be done for 'all'.", "", -1},
        {"cc -c a.c", "", -1},
    };
    // At least three expressions are needed for these compilers.
    ASSERT_GE(ErrorRegexpCount, 3);
    for (const Case &c : cases)
        EXPECT_EQ(ErrorPlace(c.Line), std::make_pair(std::string(c.File), c.Number)) << c.Line;
}

// The event maps views show: those of the modes and of the lists.
std::set<const EEventMap *> ViewMaps() {
    std::set<const EEventMap *> maps;
    // A mode's GetEventMap may give the same map as another mode, which the set keeps once.
    for (EMode *m = Modes; m; m = m->next)
        maps.insert(m->GetEventMap());
    for (const char *list : {"BUFFERS", "ROUTINES", "EVENTMAPVIEW", "DIRECTORY", "MESSAGES"})
        maps.insert(LookupEventMap(list));
    // A mode without a map, or a list name with no map, gives nullptr, which is removed.
    maps.erase(nullptr);
    return maps;
}

// The menus an event map shows: its main and local menus (or the front ends' "Main" and "Local")
// and every menu they open.
std::set<int> MenusOf(const EEventMap *map) {
    std::set<int> seen;
    std::vector<int> todo;
    for (int which : {0, 1}) {
        const char *name = map->GetMenu(which);
        // A map with no menu of that kind falls back to "Main" for 0 and "Local" for 1.
        todo.push_back(LookupMenu(name ? name : which == 0 ? "Main" : "Local"));
    }
    while (!todo.empty()) {
        int menu = todo.back();
        todo.pop_back();
        // -1 means no menu, and the seen set stops menus that open each other from looping.
        if (menu < 0 || !seen.insert(menu).second) continue;
        for (const MenuItem &item : Menus[menu].Items)
            todo.push_back(item.SubMenu);
    }
    return seen;
}

// The commands a macro runs, through the named macros it calls, into out; and the menus it
// pops up by name.
void CollectCommands(int macro, std::set<int> &out, std::set<int> &macrosSeen, std::vector<int> &menus) {
    // An index that is not a macro, or a macro already walked, ends the walk, so macros that call
    // each other end.
    if (!IsMacroIndex(macro) || !macrosSeen.insert(macro).second) return;
    const std::vector<MacroItem> &items = Macros[macro].Items;
    for (std::size_t i = 0; i < items.size(); i++) {
        if (items[i].type != MacroItemType::Command) continue;
        int id = items[i].value;
        // A command with the macro bit calls a named macro, whose commands are collected in its
        // place.
        if (id & kCommandMacroBit) {
            CollectCommands(id & ~kCommandMacroBit, out, macrosSeen, menus);
            continue;
        }
        out.insert(id);
        // ShowMenu followed by a string pops up the menu of that name; it is queued so its items
        // are walked later.
        if (id == cmd::ShowMenu && i + 1 < items.size() && items[i + 1].type == MacroItemType::String)
            menus.push_back(LookupMenu(items[i + 1].text.c_str()));
    }
}

void CollectKeys(const EKeyMap *map, std::set<int> &out, std::set<int> &macrosSeen, std::vector<int> &menus) {
    // Keys are a linked list; each key's own map holds the rest of its chords and is walked too.
    for (const EKey *k = map ? map->fKeys.get() : nullptr; k; k = k->next.get()) {
        CollectCommands(k->Cmd, out, macrosSeen, menus);
        CollectKeys(k->fKeyMap.get(), out, macrosSeen, menus);
    }
}

// Every command that a key or a menu item of some view runs.
std::set<int> ReachableCommands() {
    std::set<int> commands, macros;
    std::vector<int> menus;
    for (const EEventMap *view : ViewMaps()) {
        // A view also runs the keys of every map up its parent chain.
        for (const EEventMap *m = view; m; m = m->Parent)
            CollectKeys(m->KeyMap.get(), commands, macros, menus);
        for (int menu : MenusOf(view))
            menus.push_back(menu);
    }
    std::set<int> menusSeen;
    // Menus are drained last, because macros walked here can queue more menus by ShowMenu.
    while (!menus.empty()) {
        int menu = menus.back();
        menus.pop_back();
        if (menu < 0 || !menusSeen.insert(menu).second) continue;
        for (const MenuItem &item : Menus[menu].Items) {
            // Items at or above kMenuMacroBase run a macro; submenu items have a negative Cmd and
            // only add their submenu.
            if (item.Cmd >= kMenuMacroBase)
                CollectCommands(item.Cmd - kMenuMacroBase, commands, macros, menus);
            menus.push_back(item.SubMenu);
        }
    }
    return commands;
}

// The commands docs/configuration.md lists as left without a key or menu item: the rows of the
// table after its heading, "| `Name` | why |".
std::set<std::string> DocumentedWithoutKey() {
    // The table ends at the next heading of level two or three; only rows that start with "| `"
    // give names, read up to the next backtick.
    std::string doc = ReadBytes(WIB_SOURCE_DIR "/docs/configuration.md");
    std::set<std::string> names;
    std::size_t at = doc.find("### Commands without a key");
    if (at == std::string::npos) return names;
    for (std::size_t line = doc.find('\n', at) + 1; line < doc.size();) {
        std::size_t end = doc.find('\n', line);
        std::string text = doc.substr(line, end - line);
        // A last line without a newline moves line to the end, which ends the loop.
        line = end == std::string::npos ? doc.size() : end + 1;
        if (text.rfind("### ", 0) == 0 || text.rfind("## ", 0) == 0) break;
        if (text.rfind("| `", 0) == 0) names.insert(text.substr(3, text.find('`', 3) - 3));
    }
    return names;
}

TEST_F(DefaultConfig, EveryCommandHasAKeyOrAMenuItemButTheDocumentedOnes) {
    std::set<int> reachable = ReachableCommands();
    std::set<std::string> documented = DocumentedWithoutKey();
    EXPECT_FALSE(documented.empty()) << "docs/configuration.md lists no commands without a key";
    for (int i = 0; i < CommandTableCount; i++) {
        const CommandEntry &row = CommandTable[i];
        bool without = documented.count(row.Name) != 0;
        // A command must be reachable exactly when it is not listed, so both a missing key and an
        // outdated listing fail.
        EXPECT_NE(reachable.count(row.Id) != 0, without)
            << row.Name
            << (without ? " is documented as without a key but has one"
                        : " has no key or menu item and is not documented as such");
        // Erasing each command's name leaves only listed names that match no command.
        documented.erase(row.Name);
    }
    // The message is only built when the check fails, so the set is then not empty and begin()
    // names a real entry.
    EXPECT_TRUE(documented.empty()) << "documented commands that do not exist: " << *documented.begin();
}

// A keystroke on a US keyboard: the key, as its X key symbol without Shift, and the modifiers held.
struct Keystroke {
    // Key is the key symbol of the key without Shift; Shift is kept in its own field.
    unsigned Key = 0;
    bool Ctrl = false, Alt = false, Shift = false;
};

// The named keys of the hints and the keys that type them.
constexpr std::pair<const char *, unsigned> kNamedKeys[] = {
    {"F1", GDK_KEY_F1},
    {"F2", GDK_KEY_F2},
    {"F3", GDK_KEY_F3},
    {"F4", GDK_KEY_F4},
    {"F5", GDK_KEY_F5},
    {"F6", GDK_KEY_F6},
    {"F7", GDK_KEY_F7},
    {"F8", GDK_KEY_F8},
    {"F9", GDK_KEY_F9},
    {"F10", GDK_KEY_F10},
    {"F11", GDK_KEY_F11},
    {"F12", GDK_KEY_F12},
    {"Esc", GDK_KEY_Escape},
    {"Enter", GDK_KEY_Return},
    {"BackSp", GDK_KEY_BackSpace},
    {"Tab", GDK_KEY_Tab},
    {"Space", GDK_KEY_space},
    {"Ins", GDK_KEY_Insert},
    {"Del", GDK_KEY_Delete},
    {"Home", GDK_KEY_Home},
    {"End", GDK_KEY_End},
    {"PgUp", GDK_KEY_Page_Up},
    {"PgDn", GDK_KEY_Page_Down},
    {"Up", GDK_KEY_Up},
    {"Down", GDK_KEY_Down},
    {"Left", GDK_KEY_Left},
    {"Right", GDK_KEY_Right},
    {"Center", GDK_KEY_KP_Begin},
    {"Gray+", GDK_KEY_KP_Add},
    {"Gray-", GDK_KEY_KP_Subtract},
    {"Gray*", GDK_KEY_KP_Multiply},
    {"Gray/", GDK_KEY_KP_Divide},
};

// The characters a US keyboard types with Shift, each after the one of the same key without it.
constexpr char kUsShifted[] = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";

// The keys of a menu's key hint, "Ctrl+O Ctrl+A" or "Alt+Gray+": each key's name with the
// modifiers written before it.
struct HintKey {
    std::string Name;
    bool Ctrl = false, Alt = false, Shift = false;
};

// Words are split at spaces; prefixes Ctrl+, Alt+ and Shift+ are then removed in any order, so
// "Alt+Gray+" gives Alt with the name "Gray+".
std::vector<HintKey> HintWords(const std::string &hint) {
    std::vector<HintKey> keys;
    std::size_t at = 0;
    while (at < hint.size()) {
        std::size_t end = hint.find(' ', at);
        // When a word would start at a space, the search restarts one further, so the space joins
        // the word instead of making an empty one.
        if (end == at) end = hint.find(' ', at + 1); // " " itself is no hint key
        HintKey k{hint.substr(at, end - at)};
        at = end == std::string::npos ? hint.size() : end + 1;
        for (bool more = true; more;) {
            more = false;
            for (auto [name, held] : {std::pair{"Ctrl+", &k.Ctrl}, {"Alt+", &k.Alt}, {"Shift+", &k.Shift}}) {
                std::size_t n = std::strlen(name);
                // The name must be longer than the prefix, so a word that is only "Ctrl+" keeps it
                // as its name.
                if (k.Name.size() > n && k.Name.compare(0, n, name) == 0) {
                    *held = true;
                    k.Name.erase(0, n);
                    more = true;
                }
            }
        }
        keys.push_back(k);
    }
    return keys;
}

// The keystrokes that type a hint on a US keyboard: a letter is its key without Shift, "_" is
// Shift and the minus key.
std::vector<Keystroke> HintStrokes(const std::string &hint) {
    std::vector<Keystroke> strokes;
    for (const HintKey &word : HintWords(hint)) {
        Keystroke k{0, word.Ctrl, word.Alt, word.Shift};
        for (auto [name, key] : kNamedKeys)
            if (word.Name == name) k.Key = key;
        if (!k.Key && word.Name.size() == 1) {
            unsigned char c = static_cast<unsigned char>(word.Name[0]);
            const char *shifted = std::strchr(kUsShifted, c);
            if (c >= 'A' && c <= 'Z') {
                k.Key = c - 'A' + 'a';
            } else if (shifted && (shifted - kUsShifted) % 2 == 1) {
                k.Key = static_cast<unsigned char>(shifted[-1]);
                k.Shift = true;
            } else {
                k.Key = c;
            }
        }
        strokes.push_back(k);
    }
    return strokes;
}

// The key symbol X reports for the keystroke: Shift gives the upper case and the symbols above
// the digits, and Shift+Tab is a key of its own.
unsigned UsKeysym(const Keystroke &k) {
    if (!k.Shift) return k.Key;
    if (k.Key >= 'a' && k.Key <= 'z') return k.Key - 'a' + 'A';
    if (k.Key == GDK_KEY_Tab) return GDK_KEY_ISO_Left_Tab;
    // Named key symbols lie above 0x80 and are not looked up in the table; an even place gives the
    // shifted character after it, so Shift with "-" gives "_".
    const char *plain = k.Key < 0x80 ? std::strchr(kUsShifted, int(k.Key)) : nullptr;
    if (plain && (plain - kUsShifted) % 2 == 0) return static_cast<unsigned char>(plain[1]);
    return k.Key;
}

// What the windowed program makes of the keystrokes: its key translation, and a plain character
// as the input method commits it.
std::vector<TKeyCode> WindowedKeys(const std::vector<Keystroke> &strokes) {
    std::vector<TKeyCode> codes;
    for (const Keystroke &k : strokes) {
        unsigned keyval = UsKeysym(k);
        unsigned state =
            (k.Ctrl ? GDK_CONTROL_MASK : 0) | (k.Alt ? GDK_MOD1_MASK : 0) | (k.Shift ? GDK_SHIFT_MASK : 0);
        // Only a Key result, or a Text result of an ASCII symbol, gives a code; other strokes give
        // none, which the count check in the test catches.
        KeyTranslation t = TranslateKey(keyval, state, false);
        if (t.What == KeyTranslation::Kind::Key) codes.push_back(t.Code);
        if (t.What == KeyTranslation::Kind::Text && keyval < 0x80) codes.push_back(keyval);
    }
    return codes;
}

// The bytes xterm sends for a keystroke in the modes the console program sets: keypad-transmit
// and modifyOtherKeys level 2.
std::string XtermBytes(const Keystroke &k) {
    // The xterm modifier parameter is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl; Ctrl+Shift
    // gives 6.
    int m = 1 + (k.Shift ? 1 : 0) + (k.Alt ? 2 : 0) + (k.Ctrl ? 4 : 0);
    std::string mod = m > 1 ? ";" + std::to_string(m) : "";
    // Cursor keys are CSI with the final letter, or CSI 1;m and the letter when modified: Ctrl+Up
    // is ESC [1;5A.
    auto letter = [&](char final) { return m > 1 ? "\x1b[1" + mod + final : std::string("\x1b[") + final; };
    // Keys of the numbered form put the modifier before the tilde: Shift+F5 is ESC [15;2~.
    auto tilde = [&](int n) { return "\x1b[" + std::to_string(n) + mod + "~"; };
    // With keypad-transmit the gray keys are sent as SS3 sequences, with the modifier digit before
    // the final letter.
    auto keypad = [&](char final) {
        return (m > 1 ? "\x1bO" + std::to_string(m) : std::string("\x1bO")) + final;
    };
    switch (k.Key) {
    case GDK_KEY_Up: return letter('A');
    case GDK_KEY_Down: return letter('B');
    case GDK_KEY_Right: return letter('C');
    case GDK_KEY_Left: return letter('D');
    case GDK_KEY_Home: return letter('H');
    case GDK_KEY_End: return letter('F');
    case GDK_KEY_KP_Begin: return letter('E');
    // F1 to F4 are SS3 P to S without modifiers, and take the CSI 1;m form with them.
    case GDK_KEY_F1: return m > 1 ? letter('P') : "\x1bOP";
    case GDK_KEY_F2: return m > 1 ? letter('Q') : "\x1bOQ";
    case GDK_KEY_F3: return m > 1 ? letter('R') : "\x1bOR";
    case GDK_KEY_F4: return m > 1 ? letter('S') : "\x1bOS";
    case GDK_KEY_F5: return tilde(15);
    case GDK_KEY_F6: return tilde(17);
    case GDK_KEY_F7: return tilde(18);
    case GDK_KEY_F8: return tilde(19);
    case GDK_KEY_F9: return tilde(20);
    case GDK_KEY_F10: return tilde(21);
    case GDK_KEY_F11: return tilde(23);
    case GDK_KEY_F12: return tilde(24);
    case GDK_KEY_Insert: return tilde(2);
    case GDK_KEY_Delete: return tilde(3);
    case GDK_KEY_Page_Up: return tilde(5);
    case GDK_KEY_Page_Down: return tilde(6);
    case GDK_KEY_KP_Multiply: return keypad('j');
    case GDK_KEY_KP_Add: return keypad('k');
    case GDK_KEY_KP_Subtract: return keypad('m');
    case GDK_KEY_KP_Divide: return keypad('o');
    default: break;
    }
    // Shift+Tab alone is the back-tab sequence ESC [Z.
    if (k.Key == GDK_KEY_Tab && m == 2) return "\x1b[Z";
    // Tab, Enter, Backspace and Esc become their control codes 9, 13, 127 and 27; any other key is
    // its shifted or plain symbol.
    int c = k.Key == GDK_KEY_Tab         ? 9
            : k.Key == GDK_KEY_Return    ? 13
            : k.Key == GDK_KEY_BackSpace ? 127
            : k.Key == GDK_KEY_Escape    ? 27
                                         : int(UsKeysym(k));
    bool printable = c >= 0x20 && c < 0x7F;
    // An unmodified key, or a printable one with only Shift, is sent as itself; every other is the
    // modifyOtherKeys form, so Ctrl+o is ESC [27;5;111~.
    if (m == 1 || (m == 2 && printable)) return std::string(1, char(c));
    return "\x1b[27;" + std::to_string(m) + ";" + std::to_string(c) + "~";
}

// What the console program makes of the keystrokes typed in xterm.
std::vector<TKeyCode> ConsoleKeys(const std::vector<Keystroke> &strokes) {
    std::vector<TKeyCode> codes;
    KeyDecoder decoder;
    long long now = 0;
    for (const Keystroke &k : strokes) {
        decoder.Feed(XtermBytes(k), now);
        // A second apart, as typed: a lone Esc is told from the start of a sequence by the pause.
        now += 1000;
        // Every input decoded so far is drained after the pause; inputs that are not keys are
        // skipped.
        for (TermInput in; decoder.Next(in, now);)
            if (in.What == TermInput::Kind::Key) codes.push_back(in.Code);
    }
    return codes;
}

// The hint as keys, as the configuration writes them: "Ctrl+O Ctrl+A" is C+O_C+A,
// "Alt+Gray+" A+G++.
std::vector<TKeyCode> HintKeys(const std::string &hint) {
    std::vector<TKeyCode> keys;
    for (const HintKey &k : HintWords(hint)) {
        std::string name = k.Name;
        // "Gray+" is written "G++" in the configuration, and "Gray-" "G+-".
        if (name.size() == 5 && name.compare(0, 4, "Gray") == 0) name = "G+" + name.substr(4);
        std::string keyName =
            std::string(k.Ctrl ? "C+" : "") + (k.Alt ? "A+" : "") + (k.Shift ? "S+" : "") + name;
        keys.push_back(ParseKey(keyName).Key);
    }
    return keys;
}

// The binding a chord of key codes reaches in an event map, as the dispatcher follows it.
const EKey *ChordLookup(const EEventMap *map, const std::vector<TKeyCode> &keys) {
    // The first key is looked up by the map's name, each later key in the map of the key before
    // it; a chord that stops at a prefix still having a map of its own reaches no binding.
    const EKey *key = nullptr;
    for (std::size_t i = 0; i < keys.size(); i++) {
        if (i == 0)
            key = Lookup(map->Name.c_str(), keys[0]);
        else
            key = key && key->fKeyMap ? Lookup(key->fKeyMap.get(), keys[i]) : nullptr;
        if (!key) return nullptr;
    }
    return key && !key->fKeyMap ? key : nullptr;
}

// The command names of a macro in order, without their arguments.
std::vector<std::string> CommandNames(int macro) {
    std::vector<std::string> names;
    // Items that are not commands, such as texts and numbers, are left out.
    for (const MacroItem &item : Macros[macro].Items)
        if (item.type == MacroItemType::Command) names.push_back(CommandName(item.value));
    return names;
}

// True when part's names occur in whole in the same order, with other commands allowed between:
// {FileSave} in {BlockBegin, FileSave} is true, {A, B} in {B, A} is false.
bool RunsInOrder(const std::vector<std::string> &part, const std::vector<std::string> &whole) {
    std::size_t at = 0;
    for (const std::string &name : whole)
        if (at < part.size() && part[at] == name) at++;
    return at == part.size();
}

// For every hint in every menu a view shows, the hint as written and as received by either program
// must reach a binding whose commands include the item's, in order.
TEST_F(DefaultConfig, EveryMenuHintTypedInEitherProgramRunsItsItemInEveryMapThatShowsIt) {
    int hints = 0;
    for (const EEventMap *m : ViewMaps()) {
        for (int menu : MenusOf(m)) {
            for (const MenuItem &item : Menus[menu].Items) {
                std::size_t tab = item.Name.find('\t');
                if (tab == std::string::npos) continue;
                std::string hint = item.Name.substr(tab + 1);
                std::string where =
                    m->Name + ": " + Menus[menu].Name + " \"" + item.Name.substr(0, tab) + "\"";
                // An item with a hint must run a macro, not open a submenu.
                ASSERT_GE(item.Cmd, kMenuMacroBase) << where << " is a submenu with a hint";
                hints++;
                std::vector<Keystroke> strokes = HintStrokes(hint);
                std::vector<std::string> wanted = CommandNames(item.Cmd - kMenuMacroBase);
                // The hint as written, and what each program receives when it is typed.
                for (auto [program, codes] : {std::pair{"the hint", HintKeys(hint)},
                                              {"wibpm", WindowedKeys(strokes)},
                                              {"wib", ConsoleKeys(strokes)}}) {
                    std::string keys;
                    for (TKeyCode code : codes)
                        keys += (keys.empty() ? "" : " ") + GetKeyName(KeySpec{0, code});
                    // When a program gives more or fewer codes than there are keystrokes, the hint
                    // counts as bound to nothing.
                    const EKey *key = codes.size() == strokes.size() ? ChordLookup(m, codes) : nullptr;
                    if (!key) {
                        ADD_FAILURE() << where << ": " << hint << " typed in " << program << " gives ["
                                      << keys << "], bound to nothing";
                        continue;
                    }
                    EXPECT_TRUE(RunsInOrder(wanted, CommandNames(key->Cmd)))
                        << where << ": " << hint << " typed in " << program << " runs " << Commands(key->Cmd)
                        << ", the item " << Commands(item.Cmd - kMenuMacroBase);
                }
            }
        }
    }
    // More than 100 hints are expected, so a walk that finds no menus cannot pass.
    EXPECT_GT(hints, 100);
}

TEST_F(DefaultConfig, ListsKeepTheFileAndWindowKeys) {
    struct Case {
        TKeyCode Key;
        const char *Commands;
    };
    const Case common[] = {
        {KeyF6, "FileNext"},
        {KeyModShift | KeyF6, "FilePrev"},
        {KeyModAlt | 'X', "ExitEditor"},
        {KeyF10, "MainMenu"},
        {KeyModAlt | 'Q', "FileClose"},
        {KeyF4, "WinNext"},
        {KeyF1, "ViewModeMap"},
        {KeyEnter, "Activate"},
    };
    // Every list map, and LIST itself, must bind the common keys and have its own main menu.
    for (const char *map : {"LIST", "BUFFERS", "ROUTINES", "EVENTMAPVIEW", "DIRECTORY", "MESSAGES"}) {
        ASSERT_TRUE(LookupEventMap(map)) << map;
        EXPECT_NE(LookupEventMap(map)->GetMenu(0), nullptr) << map << " has a menu bar of its own";
        for (const Case &c : common) {
            const EKey *key = Lookup(map, c.Key);
            ASSERT_TRUE(key) << map << " " << GetKeyName(KeySpec{0, c.Key});
            EXPECT_EQ(Commands(key->Cmd), c.Commands) << map << " " << GetKeyName(KeySpec{0, c.Key});
        }
    }
    const Case buffers[] = {{KeyF2, "BufListFileSave"},
                            {KeyModCtrl | KeyF10, "BufListFileClose"},
                            {KeyModAlt | KeyEnter, "ActivateInOtherWindow"}};
    for (const Case &c : buffers) {
        const EKey *key = Lookup("BUFFERS", c.Key);
        ASSERT_TRUE(key) << GetKeyName(KeySpec{0, c.Key});
        // In BUFFERS these keys act on the buffer under the cursor.
        EXPECT_EQ(Commands(key->Cmd), c.Commands) << "the buffer under the cursor, not the list";
    }
}

// The complete example of docs/configuration.md: the indented lines after its heading.
using ConfigDocs = ConfigTest;

TEST_F(ConfigDocs, CompleteExampleCompilesAndLoads) {
    std::string doc;
    // The example is the indented block after its heading.
    ASSERT_TRUE(ReadSourceFile(WIB_SOURCE_DIR "/docs/configuration.md", doc));
    std::size_t at = doc.find("## A complete example\n");
    ASSERT_NE(at, std::string::npos);
    std::string source;
    std::size_t line = doc.find('\n', at) + 1;
    while (line < doc.size()) {
        std::size_t end = doc.find('\n', line);
        std::string text = doc.substr(line, end - line);
        // Indented lines are kept without their four spaces; blank lines stay blank so compile
        // errors keep their line numbers, and the first text that is not indented after the block
        // has begun ends it.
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
    // A non-zero id shows the example's macro SaveAndClose was defined.
    EXPECT_NE(CommandId("SaveAndClose"), 0);
}

} // namespace
