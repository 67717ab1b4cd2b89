/*
 * Tests the configuration reader by compiling source text with Compile, or by building binary
 * images record by record with ImageBytes, then reading them with Read and checking the global
 * tables it fills: Macros, Menus, event maps, colorizers, modes, interface colours and error
 * expressions. Reading adds to that shared state, so each case that reads more than once calls
 * Reset first. The ImageWith and In* helpers wrap a case's records in a container record, the
 * PLAIN mode and the end record, so the only fault in an image is the record under test. The last
 * fixture writes images to a temporary file to check LoadConfigFile's return codes, and checks
 * that a bad header or body ends the process with code 1 and a message.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "config/c_builtin.h"
#include "config/c_commands.h"
#include "config/c_globals.h"
#include "config/c_keys.h"
#include "config_fixture.h"
#include "cpu_time.h"
#include "highlight/h_machine.h"
#include "image_bytes.h"

using namespace cnf;

namespace {

// A configuration with every kind of record, read whole and cut at every offset.
const char kEveryKind[] = R"(
macro Greet { InsertString "hi" + $FileName ?FileSave*2 }
menu Top {
    item "&Greet\tF5" { Greet MoveDown 3 }
    separator
    submenu "&Later" Later
    cascade "&Again" Later
}
menu Later { item "&Save" { FileSave } }
global Status { colors { Normal "F 1" } }
global { set ScrollJumpY 3 error /^(.+):([0-9]+):(.*)$/ file 1 line 2 message 3 }
eventmap BASE {
    set MainMenu Top
    key [F2] { FileSave }
    key [C+K_C+B] { BlockBegin }
    abbrev teh "the"
    abbrev dt { InsertDate }
}
colorizer BASE {
    set Highlighter SIMPLE
    colors { Normal "7 0" Comment "3 0" }
    keywords "E 0" { if else }
    state code Normal {
        trans "/*" -> comment recordnew
        trans set "0-9" -> code Number
        keywords "-" { while }
        options wordchars "a-z_" matched stay notmatched code nocase
    }
    state comment Comment { trans "*/" -> code }
}
mode BASE { set Colorizer BASE set TabSize 4 set FileNames /\.b$/ }
mode CHILD : BASE { set WordChars "a-z" }
)";

using ConfigReader = ConfigTest;

TEST_F(ConfigReader, EveryKindOfRecord) {
    // The second argument of Compile is the source path the image records, and the reader stores
    // it in ConfigSourcePath, as checked next.
    ConfigResult r = Read(Compile(kEveryKind, "/home/u/every.zore"));
    ASSERT_EQ(r.Status, ConfigStatus::Ok) << "offset " << r.Offset;
    EXPECT_EQ(ConfigSourcePath, "/home/u/every.zore");

    int greet = CommandId("Greet");
    // Greet is the first macro defined, so its id is the macro bit with index 0, and its items
    // live in Macros[0].
    ASSERT_EQ(greet, kCommandMacroBit | 0);
    const Macro &m = Macros[0];
    // There are five items: the command InsertString, the text "hi", the "+" as a Concat item,
    // $FileName as a Variable item of value 2, and FileSave with repeat 2 from "*2" and
    // ignoreFailure set by the leading "?".
    ASSERT_EQ(m.Count(), 5);
    EXPECT_EQ(m.Items[0].value, cmd::InsertString);
    EXPECT_EQ(m.Items[1].text, "hi");
    EXPECT_EQ(m.Items[2].type, MacroItemType::Concat);
    EXPECT_EQ(m.Items[3].type, MacroItemType::Variable);
    EXPECT_EQ(m.Items[3].value, 2);
    EXPECT_EQ(m.Items[4].value, cmd::FileSave);
    EXPECT_EQ(m.Items[4].repeat, 2);
    EXPECT_EQ(m.Items[4].ignoreFailure, 1);
    // Macros[1] is built from the braces of the first menu item, { Greet MoveDown 3 }: Greet is
    // stored as its macro id, and the 3 after MoveDown is item 2, a Number.
    EXPECT_EQ(Macros[1].Items[0].value, greet) << "a named macro runs by its id";
    EXPECT_EQ(Macros[1].Items[2].type, MacroItemType::Number);

    const MenuEntry &top = Menus[LookupMenu("Top")];
    ASSERT_EQ(top.Count(), 4);
    // An item with commands gets kMenuMacroBase plus the index of the macro built from its braces,
    // here 1.
    EXPECT_EQ(top.Items[0].Cmd, kMenuMacroBase + 1);
    EXPECT_TRUE(top.Items[1].Separator);
    EXPECT_EQ(top.Items[2].SubMenu, LookupMenu("Later")) << "named before it was defined";
    // A submenu and a cascade both link to Later by menu index; the test expects Cmd -1 for a
    // submenu and -2 for a cascade.
    EXPECT_EQ(top.Items[2].Cmd, -1);
    EXPECT_EQ(top.Items[3].SubMenu, LookupMenu("Later"));
    EXPECT_EQ(top.Items[3].Cmd, -2);

    // A colour text gives the first digit as the low nibble and the second as the high one, so "F
    // 1" is 0x1F and "3 0" is 0x03.
    EXPECT_EQ(ColorOf(UiColor::StatusNormal), 0x1F);
    EXPECT_EQ(ScrollJumpY, 3);
    // The one error expression keeps groups 1, 2 and 3 for file, line and message; a non-null Rx
    // shows the expression compiled.
    ASSERT_EQ(ErrorRegexpCount, 1);
    EXPECT_EQ(ErrorRegexps[0].FileGroup, 1);
    EXPECT_EQ(ErrorRegexps[0].LineGroup, 2);
    EXPECT_EQ(ErrorRegexps[0].MsgGroup, 3);
    EXPECT_TRUE(ErrorRegexps[0].Rx);

    EEventMap *base = LookupEventMap("BASE");
    ASSERT_TRUE(base);
    // GetMenu(0) returns the main menu named by "set MainMenu".
    EXPECT_STREQ(base->GetMenu(0), "Top");
    // Two key records are expected: [F2] and the chord [C+K_C+B].
    EXPECT_EQ(CountBindings(base->KeyMap.get()), 2);
    EAbbrev *teh = FindAbbrev(base, "teh");
    ASSERT_TRUE(teh);
    // A text abbreviation keeps its replacement in Replace, while one with braces (dt, below)
    // keeps a macro index in Cmd.
    EXPECT_EQ(teh->Replace.value_or(""), "the");
    EAbbrev *dt = FindAbbrev(base, "dt");
    ASSERT_TRUE(dt);
    EXPECT_EQ(Macros[dt->Cmd].Items[0].value, cmd::InsertDate);

    EColorize *c = FindColorizer("BASE");
    ASSERT_TRUE(c && c->hm);
    // The test expects "set Highlighter SIMPLE" to give parser id 16.
    EXPECT_EQ(c->SyntaxParser, 16);
    // Slot 3 is the colorizer's Comment colour, "3 0".
    EXPECT_EQ(c->Colors[3], 0x03);
    // Only the colorizer's own keywords, if and else, are counted; the state's keyword while is
    // stored with the state.
    EXPECT_EQ(c->keywords.total, 2);
    ASSERT_EQ(c->hm->stateCount(), 2);
    const HState &code = c->hm->state[0];
    // The code state's two transitions are stored next to each other from firstTrans, in source
    // order.
    ASSERT_EQ(code.transCount, 2);
    const HTrans &open = c->hm->trans[code.firstTrans];
    EXPECT_EQ(open.match, "/*");
    EXPECT_EQ(open.matchLen, 2);
    // The comment state is index 1, and the transition takes the colour of that state, Comment in
    // slot 3, not of the state it leaves.
    EXPECT_EQ(open.nextState, 1);
    EXPECT_EQ(open.color, 3) << "the colour of the state it leads to";
    // The test expects flag 0x1000 for a transition written with recordnew.
    EXPECT_EQ(open.matchFlags, 0x1000);
    const HTrans &digits = c->hm->trans[code.firstTrans + 1];
    // A "set" transition matches one character out of its set, so its length is 1 whatever the
    // set's text.
    EXPECT_EQ(digits.matchFlags, 0x20);
    EXPECT_EQ(digits.matchLen, 1);
    EXPECT_TRUE(digits.matchSet.Has('5'));
    EXPECT_FALSE(digits.matchSet.Has('a'));
    TAttr colour = 0;
    // The state's keyword list has colour "-", which the test expects to give the PlainKeyword
    // colour; nocase lets "WHILE" match "while".
    EXPECT_EQ(code.GetHilitWord(5, "WHILE", colour), 1) << "the state's keywords ignore case";
    EXPECT_EQ(colour, ColorOf(UiColor::PlainKeyword));
    // "matched stay" gives -1, "notmatched code" gives state 0, and the no-character state, not
    // written, stays -1.
    EXPECT_EQ(code.nextKwdMatchedState, -1);
    EXPECT_EQ(code.nextKwdNotMatchedState, 0);
    EXPECT_EQ(code.nextKwdNoCharState, -1);
    EXPECT_EQ(code.options, 1);
    ASSERT_TRUE(code.wordChars);
    // The word characters "a-z_" are taken as written, so upper case letters are not in the set.
    EXPECT_TRUE(code.wordChars->Has('_'));
    EXPECT_FALSE(code.wordChars->Has('A'));

    EMode *child = LookupMode("CHILD");
    ASSERT_TRUE(child);
    // Modes is a list with the newest mode first, so CHILD, read last, heads it.
    EXPECT_EQ(Modes, child) << "the newest mode first";
    EXPECT_EQ(child->fParent, LookupMode("BASE"));
    EXPECT_EQ(child->fColorize, c);
    // CHILD inherits TabSize, the file-name expression (stored without its slashes) and the
    // colorizer from BASE.
    EXPECT_EQ(child->Flags.Num[bf::TabSize], 4);
    EXPECT_EQ(child->MatchName, "\\.b$");
    // CHILD's own WordChars "a-z" replaces BASE's set, so '_' is not in it.
    EXPECT_FALSE(child->Flags.WordChars.Has('_'));
    EXPECT_EQ(child->fEventMap->Parent, base) << "a new mode's own event map under its parent's";
}

// Every prefix of a good image must fail: under 4 bytes the signature is incomplete, from 4 to 7
// the version, and any longer prefix is Malformed; the reported offset must never lie past the
// cut.
TEST_F(ConfigReader, EveryTruncationIsRefused) {
    std::vector<unsigned char> image = Compile(kEveryKind);
    ASSERT_EQ(Read(image).Status, ConfigStatus::Ok);
    // The loop stops one byte short of the whole image, so every read here is a strict prefix.
    for (std::size_t n = 0; n < image.size(); n++) {
        // Reset clears what the previous partial read added, so each cut is read from empty
        // tables.
        Reset();
        // A copy of exactly n bytes, so that a read past its end is caught.
        std::vector<unsigned char> cut(image.begin(), image.begin() + long(n));
        ConfigResult r = Read(cut);
        ConfigStatus expected = n < 4   ? ConfigStatus::BadSignature
                                : n < 8 ? ConfigStatus::BadVersion
                                        : ConfigStatus::Malformed;
        // The loop stops at the first wrong cut, so one fault does not report thousands of
        // failures.
        if (r.Status != expected || r.Offset > long(n)) {
            ADD_FAILURE() << "cut to " << n << " of " << image.size() << " bytes: status " << int(r.Status)
                          << " at offset " << r.Offset << ", expected status " << int(expected);
            break;
        }
    }
}

// The same kinds of record as above, so a sample of cuts is enough here.
TEST_F(ConfigReader, CutsOfTheBuiltInImageAreRefused) {
    // The built-in image is read with false, which skips the header check; cuts start at 8, past
    // the header, and step by 61 bytes.
    std::vector<unsigned char> image(BuiltinConfigImage, BuiltinConfigImage + BuiltinConfigSize);
    for (std::size_t n = 8; n < image.size(); n += 61) {
        Reset();
        std::vector<unsigned char> cut(image.begin(), image.begin() + long(n));
        ConfigResult r = Read(cut, false);
        if (r.Status != ConfigStatus::Malformed || r.Offset > long(n)) {
            ADD_FAILURE() << "cut to " << n << " bytes: status " << int(r.Status) << " at offset "
                          << r.Offset;
            break;
        }
    }
}

// Blocks that name an event map, colorizer or mode already read add to it instead of making a new
// one.
TEST_F(ConfigReader, LaterBlocksOfTheSameNameAddToTheFirst) {
    ConfigResult r = Read(Compile(R"(
        eventmap MODEL { key [F1] { FileOpen } }
        eventmap PLAIN { key [F2] { FileSave } }
        eventmap PLAIN : MODEL { key [F3] { FileClose } set LocalMenu "L" }
        colorizer PLAIN { keywords "E 0" { one } }
        colorizer PLAIN { keywords "C 0" { two } colors { 1 "F 0" } }
        mode BASE { set TabSize 3 }
        mode PLAIN { set TabSize 5 }
        mode PLAIN : BASE { set Trim on set Colorizer PLAIN }
        mode PLAIN { set Insert off }
    )"));
    ASSERT_EQ(r.Status, ConfigStatus::Ok) << "offset " << r.Offset;
    int maps = 0;
    for (EEventMap *m = EventMaps; m; m = m->next)
        maps++;
    // There are three maps because mode BASE gets a map of its own next to MODEL and PLAIN.
    EXPECT_EQ(maps, 3) << "MODEL, PLAIN and the map of mode BASE";
    EEventMap *plainMap = LookupEventMap("PLAIN");
    // PLAIN's map holds F2 and F3 from both of its blocks; F1 is bound in MODEL, its parent.
    EXPECT_EQ(CountBindings(plainMap->KeyMap.get()), 2);
    EXPECT_EQ(plainMap->Parent, LookupEventMap("MODEL")) << "a map without a parent gets the one named later";
    // GetMenu(1) is the local menu set by LocalMenu in the later block.
    EXPECT_STREQ(plainMap->GetMenu(1), "L");

    EColorize *c = FindColorizer("PLAIN");
    EXPECT_EQ(c->next, nullptr) << "one colorizer";
    // Both keyword blocks go into the one colorizer, giving one and two; "F 0" in slot 1 gives
    // 0x0F.
    EXPECT_EQ(c->keywords.total, 2);
    EXPECT_EQ(c->Colors[1], 0x0F);

    EMode *plain = LookupMode("PLAIN");
    EXPECT_EQ(plain->next, LookupMode("BASE")) << "two modes";
    EXPECT_EQ(plain->next->next, nullptr);
    // The third PLAIN block names BASE as parent; PLAIN keeps its own TabSize 5 over BASE's 3, and
    // Trim on and Insert off become 1 and 0.
    EXPECT_EQ(plain->fParent, LookupMode("BASE")) << "a mode without a parent gets the one named later";
    EXPECT_EQ(plain->Flags.Num[bf::TabSize], 5) << "but keeps the settings it has";
    EXPECT_EQ(plain->Flags.Num[bf::Trim], 1);
    EXPECT_EQ(plain->Flags.Num[bf::Insert], 0);
    EXPECT_EQ(plain->fColorize, c);
    EXPECT_EQ(plain->fEventMap, plainMap) << "the event map of its name";
}

TEST_F(ConfigReader, ParentsAreSetOnlyOnceAndNeverInALoop) {
    // String("p") is the source path record that every image starts with; Raw writes a record with
    // exactly the bytes given.
    ImageBytes b;
    b.String("p");
    b.Text(CF_EVENT_MAP, "A").Raw(CF_PARENT, {}).Mark(CF_END);
    b.Text(CF_EVENT_MAP, "B").Text(CF_PARENT, "A").Mark(CF_END);
    b.Text(CF_EVENT_MAP, "C").Text(CF_PARENT, "").Mark(CF_END);
    // B already has A as parent, so naming C here does not change it.
    b.Text(CF_EVENT_MAP, "B").Text(CF_PARENT, "C").Mark(CF_END);
    b.PlainMode().EndConfig();
    ASSERT_EQ(Read(b.Bytes()).Status, ConfigStatus::Ok);
    EXPECT_EQ(LookupEventMap("A")->Parent, nullptr) << "a parent record of length 0 names none";
    EXPECT_EQ(LookupEventMap("C")->Parent, nullptr) << "an empty text names none";
    EXPECT_EQ(LookupEventMap("B")->Parent, LookupEventMap("A")) << "a map keeps the parent it has";

    struct Case {
        const char *What;
        int Kind;
    };
    // The same two images, a two-step cycle and a self-parent, are tried for each of the three
    // kinds of named block.
    for (Case c : {Case{"mode", CF_MODE}, Case{"event map", CF_EVENT_MAP}, Case{"colorizer", CF_COLORIZER}}) {
        Reset();
        ImageBytes loop;
        loop.String("p");
        // X has no parent and Y takes X; the third block, giving X the parent Y, would close the
        // cycle, so the failure must be reported after bad.
        loop.Text(c.Kind, "X").Text(CF_PARENT, "").Mark(CF_END);
        loop.Text(c.Kind, "Y").Text(CF_PARENT, "X").Mark(CF_END);
        std::size_t bad = loop.Size();
        loop.Text(c.Kind, "X").Text(CF_PARENT, "Y").Mark(CF_END).PlainMode().EndConfig();
        ConfigResult r = Read(loop.Bytes());
        EXPECT_EQ(r.Status, ConfigStatus::Malformed) << "a " << c.What << " made its own grandparent";
        EXPECT_GT(r.Offset, long(bad)) << c.What;
        Reset();
        ImageBytes self;
        self.String("p").Text(c.Kind, "X").Text(CF_PARENT, "").Mark(CF_END);
        // X exists without a parent, then a second X block names X itself, which must be refused.
        self.Text(c.Kind, "X").Text(CF_PARENT, "X").Mark(CF_END).PlainMode().EndConfig();
        EXPECT_EQ(Read(self.Bytes()).Status, ConfigStatus::Malformed)
            << "a " << c.What << " made its own parent";
    }
}

// Many modes, event maps or colorizers, each new and each naming an earlier one as its parent, are
// read in linear time: no name is looked for along the whole list.
TEST_F(ConfigReader, ManyNamedBlocksAreReadInLinearTime) {
    // With 20000 blocks, a search along the whole list for each parent would take quadratic time
    // and miss the limit.
    const int n = 20000;
    for (int kind : {CF_MODE, CF_EVENT_MAP, CF_COLORIZER}) {
        Reset();
        ImageBytes b;
        b.String("p").Text(kind, "X0").Text(CF_PARENT, "").Mark(CF_END);
        // The newest is found first along a list: the oldest is the one to look for.
        for (int i = 1; i < n; i++)
            b.Text(kind, "X" + std::to_string(i))
                .Text(CF_PARENT, i % 2 ? "X0" : "X" + std::to_string(i - 1))
                .Mark(CF_END);
        b.PlainMode().EndConfig();
        const CpuStopwatch started;
        ASSERT_EQ(Read(b.Bytes()).Status, ConfigStatus::Ok) << kind;
        // The limit is 1000 ms of processor time times kCostScale.
        EXPECT_LT(started.Ms(), 1000 * kCostScale) << kind;
    }
    // These checks see the last loop's image, the colorizers: X7 is odd and names X0, X8 is even
    // and names X7.
    EXPECT_EQ(FindColorizer("X7")->SyntaxParent, FindColorizer("X0"));
    EXPECT_EQ(FindColorizer("X8")->SyntaxParent, FindColorizer("X7"));
}

// In a macro named xx, items with command 0 or repeat 0 are dropped instead of failing the read,
// as they do elsewhere (see RefusesWhatIsWrong).
TEST_F(ConfigReader, MacroNamedXxDropsCommandZero) {
    ImageBytes b;
    // The number after a macro's name is its id, which must be the macro bit with its index, here
    // 0.
    b.String("p").Text(CF_MACRO, "xx").Number(kCommandMacroBit);
    b.Command(0).Command(cmd::FileSave).Command(cmd::FileOpen, 0).Mark(CF_END).PlainMode().EndConfig();
    ASSERT_EQ(Read(b.Bytes()).Status, ConfigStatus::Ok);
    ASSERT_EQ(Macros[0].Count(), 1) << "the items of id 0 and of repeat 0 are dropped, the rest stays";
    EXPECT_EQ(Macros[0].Items[0].value, cmd::FileSave);
}

TEST_F(ConfigReader, AsManyMacrosAsIdsAndNoMore) {
    // kMaxMacroCount macros are read; one more is refused, and the table stays at the maximum.
    for (int count : {kMaxMacroCount, kMaxMacroCount + 1}) {
        Reset();
        ImageBytes b;
        b.String("p");
        for (int i = 0; i < count; i++)
            b.Text(CF_MACRO, "m").Number(kCommandMacroBit | i).Mark(CF_END);
        b.PlainMode().EndConfig();
        ConfigResult r = Read(b.Bytes());
        if (count == kMaxMacroCount) {
            EXPECT_EQ(r.Status, ConfigStatus::Ok) << count << " macros";
        } else {
            EXPECT_EQ(r.Status, ConfigStatus::Malformed) << count << " macros";
            EXPECT_EQ(MacroCount(), kMaxMacroCount);
        }
    }
}

// An image of the path, the records the case adds, the mode PLAIN and the end.
using Body = std::function<void(ImageBytes &)>;

// Passing mode as false leaves out the PLAIN mode, for the case that checks a configuration
// without any mode.
std::vector<unsigned char> ImageWith(const Body &body, bool mode = true) {
    ImageBytes b;
    b.String("p");
    body(b);
    if (mode) b.PlainMode();
    b.EndConfig();
    return b.Bytes();
}

// A colorizer with states a (slot 0) and b (slot 3), then the case's records, then its end.
Body InColorizer(const Body &items) {
    // The items are captured by value, so the returned Body stays usable after the caller's
    // argument is gone.
    return [items](ImageBytes &b) {
        b.Text(CF_COLORIZER, "K").Text(CF_PARENT, "");
        // Each state record gives its index, then its colour slot: a is index 0 with slot 0, b is
        // index 1 with slot 3.
        b.Int(CF_STATE, 0).Number(0).Int(CF_STATE, 1).Number(3);
        items(b);
        b.Mark(CF_END);
    };
}

Body InEventMap(const Body &items) {
    return [items](ImageBytes &b) {
        b.Text(CF_EVENT_MAP, "E").Text(CF_PARENT, "");
        items(b);
        b.Mark(CF_END);
    };
}

Body InMode(const Body &items) {
    return [items](ImageBytes &b) {
        b.Text(CF_MODE, "M").Text(CF_PARENT, "");
        items(b);
        b.Mark(CF_END);
    };
}

Body InMacro(const Body &items) {
    return [items](ImageBytes &b) {
        b.Text(CF_MACRO, "m").Number(kCommandMacroBit);
        items(b);
        b.Mark(CF_END);
    };
}

// A transition record holds the next state, the flags, the colour slot and the text to match, in
// that order.
Body Transition(int next, int flags, int slot, const char *text) {
    return [=](ImageBytes &b) { b.Int(CF_TRANS, next).Number(flags).Number(slot).String(text); };
}

// zore refuses such a table; one made elsewhere is read with the links that close a cycle cut.
TEST_F(ConfigReader, AMenuThatOpensItselfOpensNothing) {
    // Loop's only item opens Loop itself, and Up's opens Loop; the read succeeds with Loop's link
    // set to -1 and Up's kept.
    ConfigResult r = Read(ImageWith([](ImageBytes &b) {
        b.Text(CF_MENU, "Loop").Text(CF_SUBMENU, "&Again").String("Loop").Mark(CF_END);
        b.Text(CF_MENU, "Up").Text(CF_SUBMENU, "&Loop").String("Loop").Mark(CF_END);
    }));
    ASSERT_EQ(r.Status, ConfigStatus::Ok) << "offset " << r.Offset;
    EXPECT_EQ(Menus[LookupMenu("Loop")].Items[0].SubMenu, -1);
    EXPECT_EQ(Menus[LookupMenu("Up")].Items[0].SubMenu, LookupMenu("Loop"));
}

// Each image must read as Malformed, with an offset inside the image and exactly the given text on
// the error stream.
TEST_F(ConfigReader, RefusesWhatIsWrong) {
    struct Case {
        const char *What;
        std::vector<unsigned char> Image;
        const char *Diagnostic; // a line on the standard error stream, or ""
    };
    // In the macro-id case, 4103 is the macro bit with 7, while the macro is at index 0; 4097
    // below is the macro bit with 1, a macro that does not exist.
    const std::vector<Case> cases = {
        {"no end record", ImageBytes().String("p").PlainMode().Bytes(), ""},
        {"no mode", ImageWith([](ImageBytes &) {}, false), ""},
        {"an unknown record kind", ImageWith([](ImageBytes &b) { b.Mark(99); }), ""},
        {"a path without its NUL", ImageBytes().Raw(CF_STRING, {'p'}).PlainMode().EndConfig().Bytes(), ""},
        {"a text with a NUL inside",
         ImageBytes().Raw(CF_STRING, {'p', 0, 'q', 0}).PlainMode().EndConfig().Bytes(), ""},
        {"a length past the end", ImageBytes().String("p").PlainMode().Raw(CF_END_CONFIG, {}, 2).Bytes(), ""},
        {"a number of three bytes", ImageWith(InMacro([](ImageBytes &b) {
             // Numbers are four bytes: records of three and of five bytes are both refused.
             b.Raw(CF_INT, {1, 2, 3});
         })),
         ""},
        {"a number of five bytes", ImageWith(InMacro([](ImageBytes &b) {
             b.Raw(CF_INT, {1, 2, 3, 4, 5});
         })),
         ""},
        {"a marker with a payload", ImageWith(InMacro([](ImageBytes &b) { b.Raw(CF_CONCAT, {1}); })), ""},
        {"a macro of the wrong id",
         ImageWith([](ImageBytes &b) { b.Text(CF_MACRO, "m").Number(kCommandMacroBit | 7).Mark(CF_END); }),
         "Bad Command map m -> 0 != 4103\n"},
        {"command 0", ImageWith(InMacro([](ImageBytes &b) { b.Command(0); })), "Bad Command Id: 0\n"},
        {"repeat 0", ImageWith(InMacro([](ImageBytes &b) { b.Command(cmd::FileSave, 0); })),
         "Bad Command Id: 176\n"},
        {"a negative repeat", ImageWith(InMacro([](ImageBytes &b) { b.Command(cmd::FileSave, -2); })),
         "Bad Command Id: 176\n"},
        {"an ignore-failure flag of 2",
         ImageWith(InMacro([](ImageBytes &b) { b.Command(cmd::FileSave, 1, 2); })), "Bad Command Id: 176\n"},
        {"an unassigned command", ImageWith(InMacro([](ImageBytes &b) { b.Command(288); })),
         "Bad Command Id: 288\n"},
        {"a negative command", ImageWith(InMacro([](ImageBytes &b) { b.Command(-5); })),
         "Bad Command Id: -5\n"},
        {"a macro id past every macro",
         ImageWith(InMacro([](ImageBytes &b) { b.Command(kCommandMacroBit | 1); })),
         "Bad Command Id: 4097\n"},
        {"a command id past the macro ids", ImageWith(InMacro([](ImageBytes &b) { b.Command(0x2000); })),
         "Bad Command Id: 8192\n"},
        {"a mode number setting out of range",
         ImageWith(InMode([](ImageBytes &b) { b.Int(CF_SETTING, 46).Number(1); })), ""},
        {"a mode text setting out of range",
         ImageWith(InMode([](ImageBytes &b) { b.Int(CF_SETTING, 300).String("x"); })), ""},
        {"a mode setting without a value",
         ImageWith(InMode([](ImageBytes &b) { b.Int(CF_SETTING, 6).Mark(CF_END); })), ""},
        {"a file-name expression that does not compile",
         ImageWith(InMode([](ImageBytes &b) { b.Int(CF_SETTING, 261).String("[a"); })), ""},
        {"a global number that is no setting",
         ImageWith([](ImageBytes &b) { b.Text(CF_GLOBAL, "").Int(CF_SETTING, 4).Number(1).Mark(CF_END); }),
         ""},
        {"a global text that is no setting",
         ImageWith([](ImageBytes &b) { b.Text(CF_GLOBAL, "").Int(CF_SETTING, 21).String("x").Mark(CF_END); }),
         ""},
        {"an unknown interface colour", ImageWith([](ImageBytes &b) {
             b.Text(CF_GLOBAL, "PLAIN")
                 .Mark(CF_COLORS)
                 .String("Nothing")
                 .String("1 2")
                 .Mark(CF_END)
                 .Mark(CF_END);
         }),
         ""},
        {"an interface colour in lower case", ImageWith([](ImageBytes &b) {
             b.Text(CF_GLOBAL, "plain")
                 .Mark(CF_COLORS)
                 .String("Found")
                 .String("1 2")
                 .Mark(CF_END)
                 .Mark(CF_END);
         }),
         ""},
        {"an interface colour of one digit", ImageWith([](ImageBytes &b) {
             b.Text(CF_GLOBAL, "PLAIN").Mark(CF_COLORS).String("Found").String("1").Mark(CF_END).Mark(CF_END);
         }),
         ""},
        {"an error expression that does not compile", ImageWith([](ImageBytes &b) {
             b.Text(CF_GLOBAL, "").Mark(CF_ERROR_EXPR).Number(1).Number(2).Number(3).Text(CF_REGEXP, "[a");
             b.Mark(CF_END);
         }),
         ""},
        {"a 33rd error expression", ImageWith([](ImageBytes &b) {
             b.Text(CF_GLOBAL, "");
             // The 33rd expression fails, so at most 32 are kept.
             for (int i = 0; i < 33; i++)
                 b.Mark(CF_ERROR_EXPR).Number(1).Number(2).Number(3).Text(CF_REGEXP, "x");
             b.Mark(CF_END);
         }),
         ""},
        {"an error expression without its expression", ImageWith([](ImageBytes &b) {
             b.Text(CF_GLOBAL, "").Mark(CF_ERROR_EXPR).Number(1).Number(2).Number(3).String("x").Mark(CF_END);
         }),
         ""},
        {"an event map setting other than the menus",
         ImageWith(InEventMap([](ImageBytes &b) { b.Int(CF_SETTING, 2).String("M"); })), ""},
        {"an empty key", ImageWith(InEventMap([](ImageBytes &b) {
             b.Text(CF_KEY, "").Mark(CF_KEY_COMMANDS).Number(kCommandMacroBit).Mark(CF_END);
         })),
         ""},
        {"a key without its commands",
         ImageWith(InEventMap([](ImageBytes &b) { b.Text(CF_KEY, "F2").Mark(CF_END); })), ""},
        {"a colorizer setting other than the highlighter",
         ImageWith(InColorizer([](ImageBytes &b) { b.Int(CF_SETTING, 2).String("C"); })), ""},
        {"a colour slot of 28", ImageWith(InColorizer([](ImageBytes &b) {
             b.Mark(CF_COLORS).Number(28).String("1 2").Mark(CF_END);
         })),
         ""},
        {"a negative colour slot", ImageWith(InColorizer([](ImageBytes &b) {
             b.Mark(CF_COLORS).Number(-1).String("1 2").Mark(CF_END);
         })),
         ""},
        {"keywords of a colour that does not read",
         ImageWith(InColorizer([](ImageBytes &b) { b.Text(CF_KEYWORDS, "G 1").String("if").Mark(CF_END); })),
         ""},
        {"a keyword of 32 characters", ImageWith(InColorizer([](ImageBytes &b) {
             // A keyword of 32 characters is refused.
             b.Text(CF_KEYWORDS, "1 2").String(std::string(32, 'k')).Mark(CF_END);
         })),
         ""},
        {"a state keyword colour that does not read", ImageWith(InColorizer([](ImageBytes &b) {
             b.Text(CF_STATE_KEYWORDS, "x").String("if").Mark(CF_END);
         })),
         ""},
        {"a state out of order", ImageWith(InColorizer([](ImageBytes &b) { b.Int(CF_STATE, 3).Number(0); })),
         ""},
        {"a state of colour slot 28",
         ImageWith(InColorizer([](ImageBytes &b) { b.Int(CF_STATE, 2).Number(28); })), ""},
        {"a transition to a state that never comes", ImageWith(InColorizer(Transition(2, 0, 0, "x"))), ""},
        {"a transition to state -1", ImageWith(InColorizer(Transition(-1, 0, 0, "x"))), ""},
        {"a transition of colour slot 28", ImageWith(InColorizer(Transition(0, 0, 28, "x"))), ""},
        {"a transition with an unknown flag", ImageWith(InColorizer(Transition(0, 0x2, 0, "x"))), ""},
        {"a transition without its text",
         ImageWith(InColorizer([](ImageBytes &b) { b.Int(CF_TRANS, 0).Number(0).Number(0).Number(0); })), ""},
        {"options naming a state that never comes", ImageWith(InColorizer([](ImageBytes &b) {
             // The fields are the matched, not-matched and no-character states, the option bits
             // and the word characters; the 5 names a state past the two the colorizer has.
             b.Mark(CF_STATE_OPTIONS).Number(-1).Number(5).Number(-1).Number(0).String("");
         })),
         ""},
        {"options with an unknown bit", ImageWith(InColorizer([](ImageBytes &b) {
             // Option value 8 sets a bit the reader does not know.
             b.Mark(CF_STATE_OPTIONS).Number(-1).Number(-1).Number(-1).Number(8).String("");
         })),
         ""},
        {"a transition before any state", ImageWith([](ImageBytes &b) {
             // The colorizer has no state record yet, so the transition has no state to belong to.
             b.Text(CF_COLORIZER, "K").Text(CF_PARENT, "");
             Transition(0, 0, 0, "x")(b);
             b.Mark(CF_END);
         }),
         ""},
        {"state keywords before any state", ImageWith([](ImageBytes &b) {
             b.Text(CF_COLORIZER, "K")
                 .Text(CF_PARENT, "")
                 .Text(CF_STATE_KEYWORDS, "-")
                 .Mark(CF_END)
                 .Mark(CF_END);
         }),
         ""},
        {"a mode without its parent record",
         ImageWith([](ImageBytes &b) { b.Text(CF_MODE, "M").Mark(CF_END); }), ""},
        {"a menu item without its commands",
         ImageWith([](ImageBytes &b) { b.Text(CF_MENU, "M").Text(CF_MENU_ITEM, "&X").Mark(CF_END); }), ""},
        {"a submenu without the menu's name",
         ImageWith([](ImageBytes &b) { b.Text(CF_MENU, "M").Text(CF_SUBMENU, "&X").Mark(CF_END); }), ""},
    };
    // Reset before each case keeps one case's partial tables out of the next.
    for (const Case &c : cases) {
        Reset();
        ConfigResult r = Read(c.Image);
        EXPECT_EQ(r.Status, ConfigStatus::Malformed) << c.What;
        EXPECT_LE(r.Offset, long(c.Image.size())) << c.What;
        EXPECT_EQ(r.Diagnostics, c.Diagnostic) << c.What;
    }
}

TEST_F(ConfigReader, FailsAtTheRecordThatIsWrong) {
    ImageBytes b;
    b.String("p").PlainMode();
    std::size_t at = b.Size();
    // Global setting 17 is not a global setting, so the read fails in this record.
    b.Text(CF_GLOBAL, "").Int(CF_SETTING, 17).Number(1).Mark(CF_END).EndConfig();
    ConfigResult r = Read(b.Bytes());
    ASSERT_EQ(r.Status, ConfigStatus::Malformed);
    // The sum counts the global record with its empty text, the setting record and its value, so
    // the offset is where reading stood after the value.
    EXPECT_EQ(r.Offset, long(at + 3 + 1 + 7 + 7)) << "the read position after the setting's value";
    EXPECT_TRUE(LookupMode("PLAIN")) << "what was read before stays";
}

// The signature is the first four bytes and the version the next four; flipping a bit in bytes 0
// or 7 breaks one of them.
TEST_F(ConfigReader, HeaderIsCheckedOnlyForFiles) {
    std::vector<unsigned char> image = ImageWith([](ImageBytes &) {});
    std::vector<unsigned char> badSignature = image, badVersion = image;
    badSignature[0] ^= 1;
    badVersion[7] ^= 1;
    EXPECT_EQ(Read(badSignature).Status, ConfigStatus::BadSignature);
    EXPECT_EQ(Read(badVersion).Status, ConfigStatus::BadVersion);
    // With false the header is not checked, so the bad version reads as Ok.
    EXPECT_EQ(Read(badVersion, false).Status, ConfigStatus::Ok);
    Reset();
    // An empty image without a header check still has no end record or mode, so it is Malformed;
    // Reset first drops the PLAIN mode read above.
    EXPECT_EQ(Read({}, false).Status, ConfigStatus::Malformed);
}

TEST_F(ConfigReader, SourcePathOfAnyLength) {
    // A path of 60000 characters must be stored whole.
    std::string path(60000, 'd');
    EXPECT_EQ(Read(ImageBytes().String(path).PlainMode().EndConfig().Bytes()).Status, ConfigStatus::Ok);
    EXPECT_EQ(ConfigSourcePath, path);
}

// A file in a directory of its own, removed at the end.
class ConfigFile : public ConfigTest {
  protected:
    ConfigFile() {
        // The steady clock count names a new directory for each fixture, so runs do not share a
        // file.
        Dir = std::filesystem::temp_directory_path() /
              ("wib_config_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(Dir);
    }
    // remove_all deletes the directory with any file Write left in it.
    ~ConfigFile() override { std::filesystem::remove_all(Dir); }

    std::string Write(const std::vector<unsigned char> &bytes) {
        // Every call writes the same name, so each Write replaces the file before.
        std::string path = (Dir / "wib.cnf").string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    std::filesystem::path Dir;
};

TEST_F(ConfigFile, ReadsAGoodFile) {
    std::string path = Write(Compile("mode TEXT { set TabSize 2 }", "/src/wib.zore"));
    // 0 means the file was read.
    EXPECT_EQ(LoadConfigFile(path.c_str()), 0);
    ASSERT_TRUE(LookupMode("TEXT"));
    EXPECT_EQ(LookupMode("TEXT")->Flags.Num[bf::TabSize], 2);
    EXPECT_EQ(ConfigSourcePath, "/src/wib.zore");
}

TEST_F(ConfigFile, CannotBeReadIsMinusOne) {
    EXPECT_EQ(LoadConfigFile((Dir / "missing.cnf").c_str()), -1);
    // A directory path, like a missing file, returns -1.
    EXPECT_EQ(LoadConfigFile(Dir.c_str()), -1) << "a directory";
    std::string huge = Write({});
    // The file is made 65 MiB by resize_file, so it needs no written data.
    std::filesystem::resize_file(huge, std::uintmax_t(65) << 20); // sparse: no disk is used
    EXPECT_EQ(LoadConfigFile(huge.c_str()), -1) << "larger than any configuration";
}

// A bad signature or version, or a malformed body, ends the process with code 1 and a message on
// the error stream.
TEST_F(ConfigFile, WrongFilesEndTheProgram) {
    std::vector<unsigned char> image = ImageWith([](ImageBytes &) {});
    std::vector<unsigned char> badSignature = image, badVersion = image;
    badSignature[3] = 0;
    badVersion[4] = 1;
    std::string path = Write(badSignature);
    EXPECT_EXIT(LoadConfigFile(path.c_str()), testing::ExitedWithCode(1), "^Bad \\.CNF signature$");
    path = Write(badVersion);
    EXPECT_EXIT(LoadConfigFile(path.c_str()), testing::ExitedWithCode(1), "^Bad \\.CNF version\\.$");
    path = Write(ImageWith(InMacro([](ImageBytes &b) { b.Command(0); })));
    // For a malformed body the message gives the command error, then the file's path and the
    // offset reached, 46 here.
    EXPECT_EXIT(LoadConfigFile(path.c_str()), testing::ExitedWithCode(1),
                "^Bad Command Id: 0\nError .*/wib\\.cnf offset 46\n$");
}

} // namespace
