/*
 * Drives an editor buffer through typing and editing commands and checks the return value and the
 * resulting text, with the cursor marked, against expected strings. Each TypingCase pairs a
 * starting text, numeric settings applied before acting, and an action built by Type, Cmd or an
 * inline lambda. The table-driven test makes a new buffer for every row, so settings and edits
 * from one case do not reach the next. Separate tests cover typing over a marked block, deletion
 * keys that kill a block, read-only refusal, and abbreviation expansion through a mode that is
 * built once and kept for the whole run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "config/c_bind.h"
#include "config/c_mode.h"
#include "cursor_text.h"

namespace {

// A numeric buffer setting: Id is one of the bf:: indexes, and Value is written with SetNumber
// before the case's action runs.
struct Setting {
    int Id;
    int Value;
};

using Action = std::function<int(EBuffer &)>;

// Types each character as a key would, stopping at the first failure.
Action Type(std::string keys) {
    // The lambda captures keys by value, so the returned Action outlives the argument string. When
    // TypeCharacter reports failure it returns 0 at once, and the characters typed before that
    // stay in the buffer.
    return [keys](EBuffer &b) {
        for (char c : keys)
            if (!b.TypeCharacter(c)) return 0;
        return 1;
    };
}

// Wraps a no-argument EBuffer member command as an Action, so table rows can mix commands with
// typed keys; the command's own return value becomes the case's result.
Action Cmd(int (EBuffer::*command)()) {
    return [command](EBuffer &b) { return (b.*command)(); };
}

// One table row. The name doubles as the failure message. Settings are applied in order, so a
// later entry for the same Id overrides an earlier one. The after text is compared with the buffer
// shown in the same cursor notation as before.
struct TypingCase {
    const char *name;
    const char *before; // text with the cursor marked, see cursor_text.h
    std::vector<Setting> settings;
    Action act;
    int result;
    const char *after;
};

// Margins 0 and 9 unless a case says otherwise.
const std::vector<Setting> kWrap1{{bf::WordWrap, 1}, {bf::LeftMargin, 0}, {bf::RightMargin, 9}};
// Re-flow between the margins 0 and 10.
const std::vector<Setting> kWrap2{{bf::WordWrap, 2}, {bf::LeftMargin, 0}, {bf::RightMargin, 10}};

// Appends more after base, so an Id that appears in both takes the value from more, because it is
// applied last. With(kWrap1, {{bf::LeftMargin, 2}}) sets LeftMargin to 0 and then to 2.
std::vector<Setting> With(std::vector<Setting> base, std::vector<Setting> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// Settings a row does not list keep the buffer's defaults; that is why the blank-writing InsertTab
// row needs no SpaceTabs entry. Worked example: InsertSpacesToTab(4) at column 5 pads to column 8,
// the next multiple of 4, which adds three blanks.
const TypingCase kCases[] = {
    // Insert and overwrite.
    {"insert inside a line", "a|bc", {}, Type("x"), 1, "ax|bc"},
    {"insert past the end pads with blanks", "ab~~~|", {}, Type("x"), 1, "ab   x|"},
    {"overwrite replaces the column at the cursor", "a|bc", {{bf::Insert, 0}}, Type("xy"), 1, "axy|"},
    {"overwrite at the end appends", "ab|", {{bf::Insert, 0}}, Type("x"), 1, "abx|"},
    {"overwrite on a tab replaces its first column", "|\tb", {{bf::Insert, 0}}, Type("x"), 1, "x|       b"},
    {"overwrite of a string removes one column",
     "a|bcd",
     {{bf::Insert, 0}},
     [](EBuffer &b) { return b.PutString("xy", 2); },
     1,
     "axy|cd"},
    {"trim removes a typed blank at the end", "ab|", {{bf::Trim, 1}}, Type(" "), 1, "ab~|"},
    {"InsertSpace", "a|b", {}, Cmd(&EBuffer::InsertSpace), 1, "a |b"},
    {"InsertTab writes a tab without SpaceTabs",
     "ab|c",
     {{bf::SpaceTabs, 0}},
     Cmd(&EBuffer::InsertTab),
     1,
     "ab\t|c"},
    {"InsertTab writes blanks with SpaceTabs", "ab|c", {}, Cmd(&EBuffer::InsertTab), 1, "ab      |c"},
    {"InsertSpacesToTab inserts up to the stop",
     "abcde|",
     {},
     [](EBuffer &b) { return b.InsertSpacesToTab(4); },
     1,
     "abcde   |"},
    {"InsertSpacesToTab overwrites up to the stop",
     "abcde|fghij",
     {{bf::Insert, 0}},
     [](EBuffer &b) { return b.InsertSpacesToTab(4); },
     1,
     "abcde   |ij"},
    {"InsertSpacesToTab 0 uses TabSize",
     "a|",
     {},
     [](EBuffer &b) { return b.InsertSpacesToTab(0); },
     1,
     "a       |"},
    {"InsPrevLineChar copies the character above",
     "abc\td\nx|",
     {},
     Cmd(&EBuffer::InsPrevLineChar),
     1,
     "abc\td\nxb|"},
    {"InsPrevLineChar copies a tab that covers the column",
     "ab\tc\nxyz|",
     {},
     Cmd(&EBuffer::InsPrevLineChar),
     1,
     "ab\tc\nxyz\t|"},
    {"InsPrevLineChar fails past the end above",
     "ab\nxyz|",
     {},
     Cmd(&EBuffer::InsPrevLineChar),
     0,
     "ab\nxyz|"},
    {"InsPrevLineChar fails on the first line", "|ab", {}, Cmd(&EBuffer::InsPrevLineChar), 0, "|ab"},
    {"InsPrevLineToEol copies the rest above",
     "hello\nx|",
     {},
     Cmd(&EBuffer::InsPrevLineToEol),
     1,
     "hello\nxello|"},
    {"InsPrevLineToEol fails with nothing above",
     "ab\nxyz|",
     {},
     Cmd(&EBuffer::InsPrevLineToEol),
     0,
     "ab\nxyz|"},

    // Word wrap while typing.
    {"wrap moves the word to the next line", "aaaa bbbb|", kWrap1, Type("b"), 1, "aaaa\nbbbbb|"},
    {"wrap cuts a word longer than the room", "aaaaaaaaa|", kWrap1, Type("a"), 1, "aaaaaaaaa\na|"},
    {"wrap indents the new line to the left margin", "  aaa bbb|", With(kWrap1, {{bf::LeftMargin, 2}}),
     Type("b"), 1, "  aaa\n  bbbb|"},
    {"wrap cut with a left margin keeps the cursor after the text", "  aaaaaaa|",
     With(kWrap1, {{bf::LeftMargin, 2}}), Type("a"), 1, "  aaaaaaa\n  a|"},
    {"wrap at a tab", "aaaa\tb|", kWrap1, Type("b"), 1, "aaaa\nbb|"},
    {"wrap of a blank typed past the margin", "aaaaaaaaa|", kWrap1, Type(" x"), 1, "aaaaaaaaa\nx|"},
    {"no wrap within the margin", "aaaa|", kWrap1, Type("bcde"), 1, "aaaabcde|"},
    {"wrap in auto-indented text keeps the indentation",
     "    some words here|",
     {{bf::AutoIndent, 1}, {bf::WordWrap, 1}, {bf::LeftMargin, 4}, {bf::RightMargin, 20}},
     Type(" more"),
     1,
     "    some words here\n    more|"},

    // Re-flow of the paragraph.
    {"re-flow breaks and joins", "aaa bbb cc|\ndd", kWrap2, Type("c"), 1, "aaa bbb\nccc| dd"},
    {"re-flow re-indents the lines it touches", "aaa bbb cc|\n dd", With(kWrap2, {{bf::LeftMargin, 1}}),
     Type("c"), 1, "aaa bbb\n ccc| dd"},
    {"re-flow after a deletion on a paragraph's first line stops early", "|aaaa bbbb\ncc dddddd\neeeeee\nf",
     kWrap2, Cmd(&EBuffer::Delete), 1, "|aaa bbbb\ncc dddddd\neeeeee\nf"},
    {"re-flow after a deletion on a later line runs to the end", "aaaa bbbb\n|cc dddddd\neeeeee\nf", kWrap2,
     Cmd(&EBuffer::Delete), 1, "aaaa bbbb\n|c dddddd\neeeeee f"},
    {"re-flow joins at a backspace at the left margin", "aa bb\n|cc", kWrap2, Cmd(&EBuffer::BackSpace), 1,
     "aa bb| cc"},
    {"delete at a line end that stays moves to the next row", "aaaa bbbb|\n\ncc", kWrap2,
     Cmd(&EBuffer::Delete), 1, "aaaa bbbb\n|cc"},
    {"re-flow without room between the margins fails after the edit", "ab|",
     With(kWrap2, {{bf::LeftMargin, 5}, {bf::RightMargin, 5}}), Type("c"), 0, "abc|"},
    {"WrapPara stops before a quoted line", "|aa\nbb\n> cc\ndd", kWrap2, Cmd(&EBuffer::WrapPara), 1,
     "aa bb\n> cc\n|dd"},
    {"WrapPara from a blank line re-flows the next paragraph", "aa\n|\nbb\ncc\n\ndd", kWrap2,
     Cmd(&EBuffer::WrapPara), 1, "aa\n\nbb cc\n\n|dd"},
    {"WrapPara breaks a long paragraph", "|aaa bbb ccc ddd eee\nfff", kWrap2, Cmd(&EBuffer::WrapPara), 1,
     "aaa bbb\nccc ddd\n|eee fff"},
    {"WrapPara ending on the blank line goes to the next paragraph", "|aaaa bbbbb\n\ncc\ndd", kWrap2,
     Cmd(&EBuffer::WrapPara), 1, "aaaa bbbbb\n\n|cc\ndd"},
    {"WrapPara leaves the blank line after a long word empty", "|aaaaaaaaaaaa\n\n bb",
     With(kWrap2, {{bf::LeftMargin, 1}}), Cmd(&EBuffer::WrapPara), 1, "aaaaaaaaaaaa\n\n |bb"},

    // BackSpace.
    {"backspace on the first column of the buffer fails", "|ab", {}, Cmd(&EBuffer::BackSpace), 0, "|ab"},
    {"backspace at column 0 joins the line above", "ab\n|cd", {}, Cmd(&EBuffer::BackSpace), 1, "ab|cd"},
    {"backspace unindents to the indentation above",
     "    x\n        y\n        |z",
     {},
     Cmd(&EBuffer::BackSpace),
     1,
     "    x\n        y\n    |z"},
    {"backspace unindents to 0 without a shallower line", "  |a", {}, Cmd(&EBuffer::BackSpace), 1, "|a"},
    {"backspace after a tab deletes one column of it", "a\t|b", {}, Cmd(&EBuffer::BackSpace), 1, "a      |b"},
    {"backspace after a tab with BackSpKillTab deletes it",
     "a\t|b",
     {{bf::BackSpKillTab, 1}},
     Cmd(&EBuffer::BackSpace),
     1,
     "a|b"},
    {"backspace past the end only moves", "ab~~|", {}, Cmd(&EBuffer::BackSpace), 1, "ab~|"},
    {"backspace with Trim trims the line", "ab  x|", {{bf::Trim, 1}}, Cmd(&EBuffer::BackSpace), 1, "ab~~|"},

    // Delete.
    {"delete removes the column at the cursor", "a|bc", {}, Cmd(&EBuffer::Delete), 1, "a|c"},
    {"delete on a tab leaves the rest as blanks", "|\tb", {}, Cmd(&EBuffer::Delete), 1, "|       b"},
    {"delete on a tab with DeleteKillTab removes it",
     "|\tb",
     {{bf::DeleteKillTab, 1}},
     Cmd(&EBuffer::Delete),
     1,
     "|b"},
    {"delete at the end joins the next line", "ab|\ncd", {}, Cmd(&EBuffer::Delete), 1, "ab|cd"},
    {"delete past the end joins at the cursor", "ab~|\ncd", {}, Cmd(&EBuffer::Delete), 1, "ab |cd"},
    {"delete at the end of the last line fails", "ab|", {}, Cmd(&EBuffer::Delete), 0, "ab|"},
};

// The return value and the final text are both checked even when the action fails, so a failing
// row also proves the text ended as its after string says.
TEST(Typing, InsertsOverwritesWrapsAndDeletes) {
    for (const TypingCase &c : kCases) {
        EModel *ring = nullptr;
        auto b = MakeWithCursor(&ring, c.before);
        // With word wrap, the margins decide where a line breaks. Under kWrap1 the right margin is
        // 9, so typing b after "aaaa bbbb" makes a 10-column line, and "bbbbb" moves down.
        for (Setting s : c.settings)
            b->Settings.SetNumber(s.Id, s.Value);
        EXPECT_EQ(c.act(*b), c.result) << c.name;
        EXPECT_EQ(ShowWithCursor(*b), c.after) << c.name;
    }
}

// With TypingReplacesBlock on, the block from (2,3) to (4,3) is removed: "def", all of "ghi" and
// "jkl" go. The typed 'x' lands where "abc" and "mno" join, and the block is unmarked to (-1,-1).
TEST(Typing, TypedTextReplacesAMarkedBlock) {
    EModel *ring = nullptr;
    auto b = MakeWithCursor(&ring, "l0\nl1\nabcdef\nghi\njkl|mno");
    b->BB = EPos{2, 3};
    b->BE = EPos{4, 3};
    b->Settings.Num[bf::TypingReplacesBlock] = 1;
    ASSERT_EQ(b->TypeCharacter('x'), 1);
    EXPECT_EQ(ShowWithCursor(*b), "l0\nl1\nabcx|mno");
    EXPECT_EQ(b->BB, (EPos{-1, -1}));

    // Here the setting stays at its default. The insert at column 3, which is BE's column on the
    // same line, pushes BE from column 3 to column 4 and leaves the block's text in place.
    b = MakeWithCursor(&ring, "abc|def");
    b->BB = EPos{0, 1};
    b->BE = EPos{0, 3};
    ASSERT_EQ(b->TypeCharacter('x'), 1) << "TypingReplacesBlock off";
    EXPECT_EQ(ShowWithCursor(*b), "abcx|def");
    EXPECT_EQ(b->BE, (EPos{0, 4})) << "the block moves with its text";
}

// Each command runs twice, with the setting off and on, on a new buffer whose block is (0,1)-(1,1)
// and whose cursor is at row 1, column 2. Off, one character goes: BackSpace takes 'e' and Delete
// takes 'f'. On, the block's text "bc", the line break and "d" goes, joining "a" with "ef", and
// the cursor stays at column 2.
TEST(Typing, DeletionKeysKillABlockWhenAsked) {
    struct Case {
        int setting;
        int (EBuffer::*command)();
        const char *withoutIt; // one character goes
        const char *withIt;
    };
    const Case cases[] = {
        {bf::BackSpaceKillsBlock, &EBuffer::BackSpace, "abc\nd|f", "ae|f"},
        {bf::DeleteKillsBlock, &EBuffer::Delete, "abc\nde|", "ae|f"},
    };
    for (const Case &c : cases) {
        for (int on : {0, 1}) {
            EModel *ring = nullptr;
            auto b = MakeWithCursor(&ring, "abc\nde|f");
            b->BB = EPos{0, 1};
            b->BE = EPos{1, 1};
            b->Settings.Num[c.setting] = on;
            ASSERT_EQ((b.get()->*c.command)(), 1);
            EXPECT_EQ(ShowWithCursor(*b), on ? c.withIt : c.withoutIt) << "setting " << on;
        }
    }
}

// WordWrap is set to 2 as well, so the re-flowing path is asked to run too. Every action, WrapPara
// included, must return 0 and leave both lines unchanged.
TEST(Typing, ReadOnlyBufferRefusesTypingAndKeepsItsText) {
    EModel *ring = nullptr;
    for (const Action &act : {Type("x"), Cmd(&EBuffer::BackSpace), Cmd(&EBuffer::Delete),
                              Cmd(&EBuffer::InsertTab), Cmd(&EBuffer::WrapPara)}) {
        auto b = MakeWithCursor(&ring, "ab|c\nd");
        b->Settings.Num[bf::ReadOnly] = 1;
        b->Settings.Num[bf::WordWrap] = 2;
        EXPECT_EQ(act(*b), 0);
        EXPECT_EQ(TextOf(*b), (std::vector<std::string>{"abc", "d"}));
    }
}

// A mode whose event map knows a few abbreviations; configuration objects live for the whole run.
EMode *AbbrevMode() {
    // The static initializer runs once, so every test that calls AbbrevMode shares one mode and
    // one event map, allocated with new and kept. The two long entries sit on either side of 255
    // characters. "mac" is built with the integer constructor instead of a replacement text.
    static EMode *mode = [] {
        auto *map = new EEventMap("TYPING_ABBREVS", nullptr);
        map->AddAbbrev(std::make_unique<EAbbrev>("teh", "the"));
        map->AddAbbrev(std::make_unique<EAbbrev>("btw", "by the way"));
        map->AddAbbrev(std::make_unique<EAbbrev>("mac", 3));
        map->AddAbbrev(std::make_unique<EAbbrev>(std::string(255, 'w'), "255"));
        map->AddAbbrev(std::make_unique<EAbbrev>(std::string(256, 'w'), "256"));
        return new EMode(nullptr, map, "TYPING_ABBREVS");
    }();
    return mode;
}

// Expansion needs a non-word key and an abbreviation that ends right at the cursor. Typing 'x'
// does not expand, and a blank typed at "te|h" leaves "teh" alone. The 255-character word expands
// to "255", but the 256-character one stays as typed. The last block shows that nothing expands
// while ExpandAbbreviations is off.
TEST(Typing, AbbreviationExpandsWhenANonWordCharacterFollows) {
    struct Case {
        std::string before;
        std::string keys;
        std::string after;
    };
    const Case cases[] = {
        {"teh|", " ", "the |"},
        {"a teh|", ".", "a the.|"},
        {"teh|", "x", "tehx|"},
        {"te|h", " ", "te |h"},
        {"btw|", " ", "by the way |"},
        {"mac|", " ", "mac |"}, // bound to a macro: the text stays
        {std::string(255, 'w') + "|", " ", "255 |"},
        {std::string(256, 'w') + "|", " ", std::string(256, 'w') + " |"},
    };
    for (const Case &c : cases) {
        EModel *ring = nullptr;
        auto b = MakeWithCursor(&ring, c.before);
        b->Mode = AbbrevMode();
        b->Settings.Num[bf::ExpandAbbreviations] = 1;
        // Failure messages print at most the first 20 characters of the start text, which keeps
        // the 255- and 256-character cases readable.
        EXPECT_EQ(Type(c.keys)(*b), 1) << c.before.substr(0, 20);
        EXPECT_EQ(ShowWithCursor(*b), c.after) << c.before.substr(0, 20);
    }
    EModel *ring = nullptr;
    auto b = MakeWithCursor(&ring, "teh|");
    b->Mode = AbbrevMode();
    ASSERT_EQ(b->TypeCharacter(' '), 1);
    EXPECT_EQ(ShowWithCursor(*b), "teh |") << "ExpandAbbreviations off";
}

} // namespace
