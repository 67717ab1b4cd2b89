/*
 * Checks colorizers and keyword tables. A colorizer made with a parent takes its highlighter and
 * colours but starts with no keywords and no machine; lookup is by exact, case-sensitive name and
 * finds the newest live colorizer. Only setting 1, the highlighter name, is accepted, and the
 * tests pin the name-to-number tables for highlighters and indenters. Keywords are kept by length
 * from 1 to 31 and found with or without regard to case.
 */
#include "highlight/c_hilit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "highlight/h_machine.h"

namespace {

TEST(Colorizers, ChildCopiesHighlighterAndColoursButNotKeywords) {
    EColorize plain("HilitTestPlain", nullptr);
    EXPECT_EQ(plain.SyntaxParser, 0);
    EXPECT_EQ(plain.SyntaxParent, nullptr);
    ASSERT_EQ(SetColorizeString(&plain, 1, "C"), 0);
    ASSERT_EQ(plain.SetColor(3, "2 0"), 1);
    ASSERT_EQ(AddKeyword(plain.keywords, 0x0F, "int"), 1);

    // The child's colours are its own copy: changing colour 3 afterwards leaves the parent's 0x02
    // in place.
    EColorize child("HilitTestChild", FindColorizer("HilitTestPlain"));
    EXPECT_EQ(child.SyntaxParent, &plain);
    EXPECT_EQ(child.SyntaxParser, 1);
    EXPECT_EQ(child.Colors[3], 0x02);
    EXPECT_EQ(child.keywords.total, 0);
    EXPECT_EQ(child.hm, nullptr);
    // The child's own colour leaves the parent's alone.
    ASSERT_EQ(child.SetColor(3, "4 0"), 1);
    EXPECT_EQ(plain.Colors[3], 0x02);

    // A parent that is not found leaves no parent and highlighter 0, PLAIN.
    EColorize orphan("HilitTestOrphan", FindColorizer("NoSuchColorizer"));
    EXPECT_EQ(orphan.SyntaxParent, nullptr);
    EXPECT_EQ(orphan.SyntaxParser, 0);
}

// The second colorizer with the same name hides the first while it lives; its destructor takes it
// off the list.
TEST(Colorizers, FoundByExactNameNewestFirst) {
    EColorize first("HilitTestTwin", nullptr);
    EXPECT_EQ(FindColorizer("HilitTestTwin"), &first);
    {
        EColorize second("HilitTestTwin", nullptr);
        EXPECT_EQ(FindColorizer("HilitTestTwin"), &second);
    }
    EXPECT_EQ(FindColorizer("HilitTestTwin"), &first) << "a freed colorizer leaves the list";
    EXPECT_EQ(FindColorizer("hilittesttwin"), nullptr);
    EXPECT_EQ(FindColorizer(nullptr), nullptr);
}

// Every id but 1 is refused with -1 and changes nothing. An unknown name is accepted with 0 and
// sets PLAIN, and a null colorizer gives -1.
TEST(Colorizers, OnlySettingOneIsTheHighlighterName) {
    EColorize c("HilitTestSettings", nullptr);
    for (int id : {0, 2, -1, 7, INT_MIN}) {
        EXPECT_EQ(SetColorizeString(&c, id, "C"), -1) << "id " << id;
    }
    EXPECT_EQ(c.SyntaxParser, 0);
    EXPECT_EQ(SetColorizeString(&c, 1, "SIMPLE"), 0);
    EXPECT_EQ(c.SyntaxParser, 16);
    EXPECT_EQ(SetColorizeString(&c, 1, "unknown"), 0);
    EXPECT_EQ(c.SyntaxParser, 0) << "an unknown name is PLAIN";
    EXPECT_EQ(SetColorizeString(nullptr, 1, "C"), -1);
}

// Matching is exact: "c", "ADA" and "C " all give 0, while the mixed-case "Ada" gives 9.
TEST(Colorizers, HighlighterAndIndenterNames) {
    struct Case {
        const char *name;
        int id;
    } hilit[] = {
        {"PLAIN", 0}, {"C", 1},      {"REXX", 4},    {"HTML", 2}, {"PERL", 7}, {"MAKE", 3},    {"DIFF", 5},
        {"MERGE", 8}, {"IPF", 6},    {"Ada", 9},     {"MSG", 10}, {"SH", 11},  {"PASCAL", 12}, {"TEX", 13},
        {"WIB", 14},  {"CATBS", 15}, {"SIMPLE", 16}, {"c", 0},    {"ADA", 0},  {"", 0},        {"C ", 0},
    };
    for (const Case &c : hilit) {
        EXPECT_EQ(HilitModeByName(c.name), c.id) << "highlighter '" << c.name << "'";
    }
    EXPECT_EQ(HilitModeByName(nullptr), 0);
    EXPECT_EQ(HilitProcById(17), nullptr);
    EXPECT_EQ(HilitProcById(-1), nullptr);

    // SIMPLE shares indenter 2 with REXX, and a lowercase name is not recognised.
    Case indent[] = {{"C", 1}, {"REXX", 2}, {"SIMPLE", 2}, {"PLAIN", 0}, {"rexx", 0}, {"Ada", 0}};
    for (const Case &c : indent) {
        EXPECT_EQ(IndentModeByName(c.name), c.id) << "indenter '" << c.name << "'";
    }
}

// The count array is indexed by word length: one word of 31 characters and two of 2, "if" and
// "do", out of four accepted.
TEST(Keywords, LengthsOneToThirtyOne) {
    KeywordTable t;
    const std::string longest(31, 'k'), tooLong(32, 'k');
    EXPECT_EQ(AddKeyword(t, 0x0E, longest), 1);
    EXPECT_EQ(AddKeyword(t, 0x0E, tooLong), 0);
    EXPECT_EQ(AddKeyword(t, 0x0E, ""), 0);
    EXPECT_EQ(AddKeyword(t, 0x0A, "a"), 1);
    EXPECT_EQ(AddKeyword(t, 0x00, "if"), 1) << "colour 0 is a colour like any other";
    EXPECT_EQ(AddKeyword(t, 0x0B, "do"), 1);
    EXPECT_EQ(t.total, 4);
    EXPECT_EQ(t.count[31], 1);
    EXPECT_EQ(t.count[2], 2);

    struct Case {
        std::string word;
        int ignoreCase;
        int colour; // -1: not found
    } cases[] = {
        {longest, 0, 0x0E}, {tooLong, 0, -1}, {"a", 0, 0x0A},   {"if", 0, 0x00},
        {"do", 0, 0x0B},    {"DO", 0, -1},    {"Do", 1, 0x0B},  {"i", 0, -1},
        {"iff", 0, -1},     {"", 0, -1},      {"o\x0B", 0, -1}, // never across the boundary of two entries of
                                                                // the run
    };
    for (const Case &c : cases) {
        // The starting value 0x99 must survive every miss, so a failed lookup is shown to leave
        // the colour untouched.
        TAttr colour = 0x99;
        EXPECT_EQ(FindKeyword(t, c.word, c.ignoreCase, &colour), c.colour >= 0)
            << "'" << c.word << "' ignoring case " << c.ignoreCase;
        EXPECT_EQ(colour, c.colour >= 0 ? c.colour : 0x99) << "'" << c.word << "'";
    }
}

} // namespace
