// HTML, IPF, TeX, messages, differences, merge conflicts, makefiles and overstrike.
#include <string>
#include <vector>

#include "highlight/h_catbs.h"
#include "highlight/h_diff.h"
#include "highlight/h_html.h"
#include "highlight/h_ipf.h"
#include "highlight/h_make.h"
#include "highlight/h_merge.h"
#include "highlight/h_msg.h"
#include "highlight/h_tex.h"
#include "hilit_fixture.h"

namespace {

// Slot letters: 0 normal, 1 bold, 2 string, 3 comment, 6 header, 7 quote, D tag name (13), E tag
// (14), F punctuation, G added, H removed, I changed, J control (19), M special character (22),
// N directive (23), P TeX special (25), K keyword.

TEST_F(HilitTest, Html) {
    // "A" gets K like "a", so tag names match the keyword list regardless of case. An entity runs
    // from '&' to ';', or stops at the next '<' or at the end of the line. State 1 continues an
    // open tag, 3 a quoted attribute value and 6 a comment. Start state 4 colours the row as an
    // entity, and an unknown state such as 99 falls back to normal.
    AddKeywords({"a", "href"});
    ExpectCases(*this, HighlightHtml,
                {
                    {"<a href=\"x\">t</A>", 0, "DKDKKKKD222D0DDKD", 0},
                    {"&amp; x", 0, "MMMMM00", 0},
                    {"&lt<b>", 0, "MMMM00", 0},
                    {"&amp", 0, "MMMM", 0},
                    {"<p class='c'", 0, "DDDDDDDDD222", 1},
                    {"id=1>x", 1, "DDDDD0", 0},
                    {"x\" y>", 3, "22DDD", 0},
                    {"<!-- c -->", 0, "DD3333333D", 0},
                    {"<!-- open", 0, "DD3333333", 6},
                    {"x -->", 6, "3333D", 0},
                    {"<br/>", 0, "DDDDD", 0},
                    {"<a/b/c", 0, "DKEED0", 0},
                    {"x", 4, "M", 0},
                    {"x", 99, "0", 0},
                });
}

TEST_F(HilitTest, Ipf) {
    // A tag runs from ':' to '.', and its name matches the keyword list regardless of case. ".*"
    // at the start of a row makes the whole row a control comment. An unclosed tag carries state
    // 2, but an unclosed quote on the row ends with it in state 0.
    AddKeywords({"p", "link"});
    ExpectCases(*this, HighlightIpf,
                {
                    {":p.Text", 0, "EKE0000", 0},
                    {":P.", 0, "EKE", 0},
                    {".* comment", 0, "JJJJJJJJJJ", 0},
                    {"a.b", 0, "000", 0},
                    {"&amp. x", 0, "MMMMM00", 0},
                    {":link res=1", 0, "EKKKKEEEEEE", 2},
                    {"refid='x'.y", 2, "EEEEEE222E0", 0},
                    {":p 'open", 0, "EKE22222", 0},
                    {"&amp", 0, "MMMM", 0},
                    {"x", 1, "0", 0},
                    {"x", 3, "0", 0},
                });
}

TEST_F(HilitTest, Tex) {
    // A command runs from the backslash through letters and digits, and it gets K when its name is
    // a keyword. A trailing backslash gives state 1, which makes the next row's first word a
    // command. A % comment does not continue past a trailing backslash.
    AddKeywords({"section"});
    ExpectCases(*this, HighlightTex,
                {
                    {"\\section{A} % c", 0, "EKKKKKKKP0P0333", 0},
                    {"\\foo1 x", 0, "EEEEE00", 0},
                    {"\\\\ x", 0, "EE00", 0},
                    {"a $x$ & |", 0, "00P0P0P0P", 0},
                    {"50\\%", 0, "00EE", 0},
                    {"text \\", 0, "00000E", 1},
                    {"par x", 1, "EEE00", 0},
                    {"", 1, "", 0},
                    {"% c \\", 0, "33333", 0},
                    {"x", 2, "0", 0},
                });
}

TEST_F(HilitTest, Messages) {
    // A name of 29 characters followed by ':' starts a header, but one of 32 does not. Rows
    // starting with a space or tab continue the header. An empty row keeps state 1, and any other
    // row ends the headers. A quote marker counts at column 0 or 1 but not at 2. "--", "-- ",
    // "---" and rows opening with "..." are marked E, while "--x" and "----" are not.
    const std::string longName(32, 'X');
    const std::string name29(29, 'X');
    const std::vector<HilitCase> cases = {
        {"From: a b", 0, "666666666", 1},
        {" continued", 1, "6666666666", 1},
        {"\tcont", 1, "666666666666", 1},
        {"Body", 1, "0000", 0},
        {"> quoted", 0, "77777777", 0},
        {" > q", 0, "7777", 0},
        {"  > q", 0, "00000", 0},
        {"-- ", 0, "EEE", 0},
        {"--", 0, "EE", 0},
        {"---", 0, "EEE", 0},
        {"... x", 0, "EEEEE", 0},
        {"--x", 0, "000", 0},
        {"----", 0, "0000", 0},
        {" * Origin: x", 0, "JJJJJJJJJJJJ", 0},
        {" * Origin:", 0, "0000000000", 0},
        {"\x01"
         "AREA",
         0, "JJJJJ", 0},
        {"a <b: c", 0, "0000000", 0},
        {"", 1, "", 0},
        {"x", 3, "0", 0},
    };
    ExpectCases(*this, HighlightMsg, cases);
    ExpectCases(*this, HighlightMsg,
                {
                    {(name29 + ": x").c_str(), 0, std::string(32, '6').c_str(), 1},
                    {(longName + ": x").c_str(), 0, std::string(35, '0').c_str(), 0},
                });
    // Once "subject" is a keyword it is marked in the header name and in plain text alike.
    AddKeywords({"subject"});
    ExpectCases(*this, HighlightMsg,
                {{"Subject: hi", 0, "KKKKKKK6666", 1}, {"a subject", 0, "00KKKKKKK", 0}});
}

TEST_F(HilitTest, DiffAndMerge) {
    // The first character alone decides the colour of the whole row.
    ExpectCases(*this, HighlightDiff,
                {
                    {"+a", 0, "GG", 0},
                    {">a", 0, "GG", 0},
                    {"-a", 0, "HH", 0},
                    {"<a", 0, "HH", 0},
                    {"!a", 0, "II", 0},
                    {" a", 0, "00", 0},
                    {"", 0, "", 0},
                    {"x", 5, "0", 0},
                });
    // Markers are seven characters long. States 1, 2 and 3 mean ours, base and theirs, and
    // ">>>>>>>" returns to 0. Six '<' is no marker, and "<<<<<<=" inside ours is just text.
    ExpectCases(*this, HighlightMerge,
                {
                    {"<<<<<<< HEAD", 0, "JJJJJJJJJJJJ", 1},
                    {"ours", 1, "IIII", 1},
                    {"|||||||", 1, "JJJJJJJ", 2},
                    {"base", 2, "HHHH", 2},
                    {"=======", 2, "JJJJJJJ", 3},
                    {"theirs", 3, "GGGGGG", 3},
                    {">>>>>>> x", 3, "JJJJJJJJJ", 0},
                    {"<<<<<<", 0, "000000", 0},
                    {"<<<<<<=", 1, "IIIIIII", 1},
                    {"x", 9, "0", 0},
                });
}

TEST_F(HilitTest, Makefiles) {
    // A row starting with a tab is a recipe and gets D throughout, with the tab taking its
    // columns. A comment ending in a backslash carries state 1 to the next row. A dot at the start
    // of a row is a directive even when it starts in state 1.
    ExpectCases(*this, HighlightMake,
                {
                    {"\tcc -o x", 0, "DDDDDDDDDDDDDDD", 0},
                    {".PHONY: all", 0, "NNNNNNNNNNN", 0},
                    {"# c \\", 0, "33333", 1},
                    {"more", 1, "3333", 0},
                    {"x \\", 3, "DDD", 3},
                    {".x", 1, "NN", 0},
                    {"all: x # y", 0, "0000000000", 0},
                    {"x", 7, "0", 0},
                    {"", 2, "", 0},
                });
}

TEST_F(HilitTest, Overstrike) {
    // A character, a backspace and the same character again shows as one bold column, and an
    // underscore, backspace and character shows as one column of M. Any other backspace stays in
    // the text, written as '?' in the comparison text. Every row passes start state 5 through
    // unchanged.
    const struct {
        const char *Line;
        const char *Slots;
        const char *Text;
    } cases[] = {
        {"a\ba", "1", "a"}, {"_\bx", "M", "x"},      {"x\bx\bx y", "100", "x y"}, {"_\bx_\by", "MM", "xy"},
        {"_\b_", "1", "_"}, {"a\bb", "000", "a\bb"}, {"a_\b", "000", "a_\b"},     {"\b", "0", "\b"},
    };
    for (const auto &c : cases) {
        HilitResult r = Run(HighlightCatBs, c.Line, 5);
        std::string text;
        for (const char *p = c.Text; *p; p++)
            text += *p == '\b' ? '?' : *p;
        EXPECT_EQ(r.Slots, c.Slots) << r;
        EXPECT_EQ(r.Text, text) << r;
        EXPECT_EQ(r.EndCol, int(r.Slots.size())) << r;
        EXPECT_EQ(r.EndState, 5) << "the state passes through: " << r;
    }
}

// States carried down several lines, each line starting in the end state of the one above.
TEST_F(HilitTest, MarkupStatesCarryAcrossLines) {
    // Each row starts in the end state of the row above, so a construct left open on one row
    // colours the next.
    const struct {
        SyntaxProc Proc;
        std::vector<std::string> Lines;
        std::vector<std::string> Slots;
    } cases[] = {
        {HighlightHtml, {"<!-- a", "b", "-->x", "y"}, {"DD3333", "3", "33D0", "0"}},
        {HighlightHtml, {"<img src=\"a", "b\"", ">t"}, {"DDDDDDDDD22", "22", "D0"}},
        {HighlightIpf, {":link", "res=1.", "x"}, {"EEEEE", "EEEEEE", "0"}},
        {HighlightTex, {"a\\", "foo b"}, {"0E", "EEE00"}},
        {HighlightMsg, {"Subject: a", " b", "", "> q"}, {"6666666666", "66", "", "777"}},
        {HighlightMsg, {"-- ", "Name: x"}, {"EEE", "6666666"}},
        {HighlightMerge, {"=======", "a", ">>>>>>>", "b"}, {"JJJJJJJ", "G", "JJJJJJJ", "0"}},
        {HighlightMake, {"CFLAGS = \\", "  -O2", "x"}, {"0000000000", "00000", "0"}},
    };
    for (const auto &c : cases) {
        std::vector<HilitResult> r = RunLines(c.Proc, c.Lines);
        for (std::size_t i = 0; i < c.Lines.size(); i++)
            EXPECT_EQ(r[i].Slots, c.Slots[i]) << "line " << i << " \"" << c.Lines[i] << "\": " << r[i];
    }
}

} // namespace
