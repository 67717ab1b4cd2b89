// A highlighter pass over a long line resumes at a mark before the edit and stops where it meets an
// old mark again; a row far right is drawn from the mark before it. Whatever the edits, every row's
// cells and every line's end state must be those of whole runs over copies of the lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "config/c_color.h"
#include "editor/e_cell.h"
#include "editor/e_hilit_marks.h"
#include "highlight/h_ada.h"
#include "highlight/h_c.h"
#include "highlight/h_catbs.h"
#include "highlight/h_diff.h"
#include "highlight/h_html.h"
#include "highlight/h_ipf.h"
#include "highlight/h_machine.h"
#include "highlight/h_make.h"
#include "highlight/h_merge.h"
#include "highlight/h_msg.h"
#include "highlight/h_pascal.h"
#include "highlight/h_perl.h"
#include "highlight/h_rexx.h"
#include "highlight/h_sh.h"
#include "highlight/h_simple.h"
#include "highlight/h_tex.h"
#include "highlight/h_wib.h"
#include "highlight/hilit_fixture.h"
#include "highlight/machine_builder.h"
#include "views/gui.h"

namespace {

constexpr int kWidth = 80;

const char *const kPieces[] = {
    "/*",      "*/",      "//",      "\"",      "'",      "\\",   "#",          "include", "<",
    ">",       "call",    "if",      "(",       ":",      "0x1f", "12.5",       "(*",      "*)",
    "{",       "}",       "$",       "--",      "%",      "[",    "]",          "\t",      "word",
    "CALL",    "\n",      " ",       "&",       ".",      ";",    "/",          "=",       "@",
    "<<<<<<<", "=======", ">>>>>>>", "|||||||", "From: ", "> ",   " * Origin:", "\x01",    "+",
    "!",       "<<",      "EOF",     "<<-",     "`",      "${",   "$$",         "=>",      "q",
    "qq",      "s",       "m",       "tr",      "y",      "-e",   "|",          "=head",   "=cut",
    "__END__", "<<'A'",   "~",       "$1",      "<<<",    "s{",   "}{",         "m(",      "q<",
    "_\b",     "x\bx",    "\b",      "_\b_\bx", "\t\b\t"};

class HilitMarks : public HilitTest {
  protected:
    std::mt19937 Rng{7};

    int Pick(int n) { return int(Rng() % unsigned(n)); }
    // One empty line, as a new buffer has.
    void EmptyBuffer() {
        while (B->RCount > 1)
            B->DeleteLine(1, 0);
        B->DeleteChars(0, 0, B->RealLine(0)->Count);
    }
    std::string Pieces(int bytes) {
        std::string s;
        while (int(s.size()) < bytes) {
            const char *p = kPieces[Pick(int(std::size(kPieces)))];
            s += *p == '\n' ? "  " : p;
            s += Pick(3) ? " " : "";
        }
        return s;
    }

    // A C-like machine with a keyword that moves it to another state, a literal of a few
    // characters, a set entered without consuming and a re-scan of words that are no keywords.
    void BuildMachine() {
        Colorize.hm = std::make_unique<HStateMachine>();
        HStateMachine &m = *Colorize.hm;
        auto lit = [&](const char *text, int next, int color, int flags) {
            AddTransition(m, text, next, color, flags);
        };
        HState code;
        code.wordChars.emplace();
        SetCharSet(*code.wordChars, "a-zA-Z_");
        AddKeyword(code.keywords, kKeywordAttr, "call");
        code.nextKwdMatchedState = 4;
        m.AddState(code);
        lit("/*", 1, 3, 0);
        lit("\"", 2, 2, hmf::RecordNew);
        lit("0-9", 3, 8, hmf::InSet | hmf::NoConsume);
        lit("include", 2, 4, hmf::PlainNext);
        HState comment;
        comment.color = 3;
        m.AddState(comment);
        lit("*/", 0, 3, 0);
        HState string;
        string.color = 2;
        m.AddState(string);
        lit("\\", 2, 2, hmf::PlainNext);
        lit("\"", 0, 2, 0);
        HState number;
        number.color = 8;
        m.AddState(number);
        lit("0-9x.", 0, 8, hmf::NotInSet | hmf::NoConsume);
        HState called; // the word after "call"; any other word is taken again in code
        called.color = 12;
        called.wordChars.emplace();
        SetCharSet(*called.wordChars, "a-z");
        called.nextKwdNotMatchedState = 0;
        called.options = hso::RescanNotKeyword;
        m.AddState(called);
        lit(" ", 4, 12, 0);
    }

    // Whole runs over copies of the lines, from the top: their end states, and the cells of each
    // row at the given columns (when negative, -kWidth for the row whose last cell is just past the
    // row's end), with the marker there where markers are shown.
    void Expect(const std::vector<int> &cols, const char *what) {
        B->CatchUpHilit(B->RCount);
        unsigned short state = 0;
        for (int r = 0; r < B->RCount; r++) {
            const ETextLine *line = B->RealLine(r);
            ETextLine copy(line->Count, line->Chars.get());
            const unsigned short in = state;
            unsigned short st = in;
            int endCol = 0;
            B->Highlighter(B.get(), r, nullptr, 0, 0, &copy, st, nullptr, endCol);
            for (int firstCol : cols) {
                const int col = firstCol < 0 ? int(std::max(0LL, endCol + 1LL + firstCol)) : firstCol;
                std::vector<TCell> drawn(kWidth), whole(kWidth);
                FillCells(whole.data(), U' ', ColorOf(UiColor::PlainBackground), kWidth);
                st = in;
                int end = 0;
                B->Highlighter(B.get(), r, whole.data(), col, kWidth, &copy, st, nullptr, end);
                if (B->Settings.Num[bf::ShowMarkers])
                    PutCharCells(whole.data(), endCol - col, kWidth,
                                 GetDrawChar(r == B->RCount - 1 ? 13 : 12), ColorOf(UiColor::PlainMarkers),
                                 1);
                int changed = 0;
                B->DrawRow(drawn.data(), B->RealToVis(r), col, kWidth, &changed);
                for (int i = 0; i < kWidth; i++)
                    ASSERT_TRUE(drawn[std::size_t(i)].Ch == whole[std::size_t(i)].Ch &&
                                drawn[std::size_t(i)].Attr == whole[std::size_t(i)].Attr)
                        << what << ": row " << r << " column " << col + i;
            }
            int end = 0;
            B->Highlighter(B.get(), r, nullptr, 0, 0, &copy, state, nullptr, end);
            ASSERT_EQ(B->RealLine(r)->EndState, state) << what << ": end state of row " << r;
        }
    }

    // Random edits of every kind on lines of about 70 to 140 KB, each checked.
    void EditAtRandom(SyntaxProc proc, int rounds) {
        B->Highlighter = proc;
        B->Settings.Num[bf::Highlighting] = 1;
        B->Settings.Num[bf::CarryHighlightState] = 1;
        // The marker shows the row's end column.
        B->Settings.Num[bf::ShowMarkers] = 1;
        B->Settings.Num[bf::Undo] = 0;
        EmptyBuffer();
        const int sizes[] = {20, 70000 + Pick(70000), 30, 70000 + Pick(70000)};
        for (int r = 0; r < 4; r++) {
            if (r > 0) B->InsertLine(r, 0, 0);
            std::string s = Pieces(sizes[r]);
            B->InsertChars(r, 0, int(s.size()), s.data());
        }
        B->Settings.Num[bf::Undo] = 1;
        Expect({0, 20000, -kWidth}, "loaded");
        int lastOfs = 0;
        for (int round = 0; round < rounds; round++) {
            B->BeginCommandGroup();
            const int row = Pick(B->RCount);
            const int count = B->RealLine(row)->Count;
            // Near the last edit half the time, as typing goes; else anywhere.
            int ofs = Pick(2) ? std::clamp(lastOfs + Pick(64) - 32, 0, count) : Pick(count + 1);
            const char *kind = "";
            switch (Pick(7)) {
            case 0:
            case 1: {
                kind = "type";
                std::string s = kPieces[Pick(int(std::size(kPieces)))];
                if (s == "\n") s = "\t";
                B->InsertChars(row, ofs, int(s.size()), s.data());
                break;
            }
            case 2:
                kind = "delete";
                if (ofs < count) B->DeleteChars(row, ofs, 1 + Pick(5));
                break;
            case 3: {
                kind = "paste";
                std::string s = Pieces(1 + Pick(40000));
                B->InsertChars(row, ofs, int(s.size()), s.data());
                break;
            }
            case 4:
                kind = "delete a block";
                if (ofs < count) B->DeleteChars(row, ofs, Pick(30000));
                break;
            case 5:
                kind = "undo";
                B->Undo();
                break;
            case 6: {
                // Several changes before the next pass, as a replace or a macro makes them.
                kind = "three edits";
                for (int k = 0; k < 3; k++) {
                    const int at = Pick(B->RealLine(row)->Count + 1);
                    if (Pick(2))
                        B->InsertChars(row, at, 2, "*/");
                    else if (at < B->RealLine(row)->Count)
                        B->DeleteChars(row, at, 1 + Pick(3));
                }
                break;
            }
            }
            lastOfs = ofs;
            std::string what = std::string(kind) + " at " + std::to_string(row) + ":" + std::to_string(ofs);
            Expect({0, Pick(150000), -kWidth, -Pick(40000)}, what.c_str());
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(HilitMarks, EveryEditGivesWhatWholeRunsGive) {
    AddKeywords({"if", "call", "include", "word"});
    const struct {
        const char *Name;
        SyntaxProc Proc;
    } procs[] = {{"C", HighlightC},           {"REXX", HighlightRexx}, {"Ada", HighlightAda},
                 {"PASCAL", HighlightPascal}, {"WIB", HighlightWib},   {"SIMPLE", HighlightSimple},
                 {"HTML", HighlightHtml},     {"TEX", HighlightTex},   {"MAKE", HighlightMake},
                 {"MERGE", HighlightMerge},   {"MSG", HighlightMsg},   {"DIFF", HighlightDiff},
                 {"SH", HighlightSh},         {"PERL", HighlightPerl}, {"CATBS", HighlightCatBs},
                 {"IPF", HighlightIpf}};
    BuildMachine();
    // Tabs of 3, so that columns move by other than whole tab stops; the last one without.
    for (std::size_t k = 0; k < std::size(procs); k++) {
        const int tabs = k + 1 < std::size(procs);
        SCOPED_TRACE(testing::Message() << procs[k].Name << (tabs ? " with tabs of 3" : " without tabs"));
        B->Settings.Num[bf::ExpandTabs] = tabs;
        B->Settings.Num[bf::TabSize] = 3;
        EditAtRandom(procs[k].Proc, 25);
        if (HasFatalFailure()) return;
    }
}

// A whole-line highlighter takes a line's class from its first characters and its end state also
// from its last one: an edit at either end of a long line must reach all of it and the lines after.
TEST_F(HilitMarks, WholeLineClassesFollowEditsAtTheLineEnds) {
    AddKeywords({"word"});
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 0;
    const struct {
        const char *Name;
        SyntaxProc Proc;
        std::vector<std::string> Starts; // typed at the start of the long line, one at a time
    } cases[] = {
        {"MAKE", HighlightMake, {"\t", ".", "#"}},
        {"MERGE", HighlightMerge, {"<<<<<<<", "|||||||", "=======", ">>>>>>>", "<<<<<<"}},
        {"MSG", HighlightMsg, {"From: ", "> ", "-- ", " * Origin:", "\x01", " "}},
        {"DIFF", HighlightDiff, {"+", "-", "!"}},
    };
    std::string body;
    while (body.size() < 100000)
        body += "word text ";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        B->Highlighter = c.Proc;
        EmptyBuffer();
        // A header above, for the message's continuation lines.
        B->InsertChars(0, 0, 5, "To: a");
        const char *const below[] = {"", " x", "y"};
        for (int r = 0; r < 3; r++) {
            B->InsertLine(r + 1, 0, 0);
            const std::string text = r == 0 ? body : below[r];
            B->InsertChars(r + 1, 0, int(text.size()), text.data());
        }
        Expect({0, 50000, -kWidth}, "loaded");
        for (const std::string &start : c.Starts) {
            B->InsertChars(1, 0, int(start.size()), start.data());
            Expect({0, 50000, -kWidth}, ("typed " + start).c_str());
            B->InsertChars(1, B->RealLine(1)->Count, 1, "\\");
            Expect({0, 50000, -kWidth}, ("a backslash after " + start).c_str());
            B->DeleteChars(1, B->RealLine(1)->Count - 1, 1);
            B->DeleteChars(1, 0, int(start.size()));
            Expect({0, 50000, -kWidth}, ("taken back " + start).c_str());
            if (HasFatalFailure()) return;
        }
    }
}

// The marks hold for one text, state, highlighter and set of settings; each change of those must
// leave them unused.
TEST_F(HilitMarks, MarksAreNotUsedOnceWhatTheyCameFromChanged) {
    AddKeywords({"call"});
    BuildMachine();
    B->Highlighter = HighlightC;
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 0;
    std::string s = Pieces(100000);
    B->InsertChars(0, 0, int(s.size()), s.data());
    B->InsertLine(0, 0, 0);
    Expect({0, -kWidth}, "first");
    ASSERT_NE(hilitmarks::Find(B->RealLine(1)), nullptr);
    // Dirty: the change alters the states, and its own command would have the rows highlighted
    // again; the others must be seen by the marks themselves.
    const struct {
        const char *What;
        void (*Change)(EBuffer &);
        bool Dirty;
    } changes[] = {
        {"the row above opens a comment", [](EBuffer &b) { b.InsertChars(0, 0, 2, "/*"); }, false},
        {"the row above closes it", [](EBuffer &b) { b.DeleteChars(0, 0, 2); }, false},
        {"the tab size", [](EBuffer &b) { b.Settings.Num[bf::TabSize] = 5; }, false},
        {"tabs", [](EBuffer &b) { b.Settings.Num[bf::ExpandTabs] ^= 1; }, false},
        {"the highlighter", [](EBuffer &b) { b.Highlighter = HighlightSimple; }, true},
        {"a highlighted word", [](EBuffer &b) { b.AddHilitWord("word"); }, true},
        {"no highlighted word", [](EBuffer &b) { b.RemoveHilitWord("word"); }, true},
        {"characters changed in place",
         [](EBuffer &b) {
             ETextLine *line = b.RealLine(1);
             b.RecordCharsChange(1, line->Count / 2, 1);
             line->Chars[line->Count / 2] = '"';
             line->CharsChanged();
         },
         false},
    };
    for (const auto &c : changes) {
        c.Change(*B);
        if (c.Dirty) {
            // As a change of mode does.
            B->MarkHilitDirty(0);
            B->LastHilitRow = -1;
        }
        B->RedrawAll();
        Expect({0, 30000, -kWidth}, c.What);
    }
}

// A pass that meets an old mark in the same state but another context must go on: the context
// decides what comes after it.
TEST_F(HilitMarks, TheContextAtAMarkCountsAsMuchAsTheState) {
    AddKeywords({"call", "if"});
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 0;
    const std::string blanks(40000, ' ');
    const int far = int(blanks.size());
    const struct {
        const char *What;
        SyntaxProc Proc;
        std::string Line;
        int Ofs;          // where one character
        const char *With; // becomes this one
        int Col;          // a row that shows the difference
    } cases[] = {
        // An include name after "<" carries on to the next line; after another word it does not.
        {"C include", HighlightC, "#include" + blanks + "<a " + std::string(40000, 'b'), 5, "x", far},
        // A "#" after nothing but blanks opens a preprocessor line.
        {"C leading blanks", HighlightC, blanks + blanks + "#if " + std::string(40000, 'b'), 0, "x", 2 * far},
        // The word after CALL is a routine's name, however far.
        {"REXX call", HighlightRexx, "call" + blanks + "name " + std::string(40000, 'b'), 3, "x", far},
        // The first word of a command is a command's name.
        {"SH command start", HighlightSh, ";" + blanks + "name " + std::string(40000, 'b'), 0, "x", far},
        // A keyword starts a new command only after a blank, ";" or "(": the character before the
        // mark right in front of it decides.
        {"SH keyword", HighlightSh,
         "a" + std::string(hilitmarks::kEvery - 1, ' ') + "if" + blanks + "name " + std::string(40000, 'b'),
         hilitmarks::kEvery - 1, "=", hilitmarks::kEvery + 2 + far},
        // The here-document's word ends the body on the lines below.
        {"SH here-document", HighlightSh, "cat <<EOF" + std::string(80000, ';'), 6, "x", 0},
        {"PERL here-document", HighlightPerl, "print <<A" + std::string(80000, ';'), 8, "x", 0},
        // Whether a q is a hash key shows only past the blanks after it.
        {"PERL hash key", HighlightPerl, "q" + blanks + "=>'" + std::string(40000, 'b'), far + 1, "#", far},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        B->Highlighter = c.Proc;
        EmptyBuffer();
        B->InsertChars(0, 0, int(c.Line.size()), c.Line.data());
        B->InsertLine(1, 0, 0);
        B->InsertChars(1, 0, 3, "a b");
        Expect({0, c.Col, -kWidth}, "before");
        B->DeleteChars(0, c.Ofs, 1);
        B->InsertChars(0, c.Ofs, 1, c.With);
        Expect({0, c.Col, -kWidth}, "after");
    }
}

// The step before a mark may have read the characters at it: an edit right there must not leave
// the mark standing.
TEST_F(HilitMarks, AnEditAtAMarkTakesIt) {
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 0;
    std::string struck;
    while (struck.size() < 100000)
        struck += "a\bb";
    const struct {
        const char *What;
        SyntaxProc Proc;
        std::string Line;
        int Mark;         // the edit at this mark
        int Past;         // and so many characters past it
        const char *Text; // inserts this
    } cases[] = {
        // A "/" right after a star closes the comment.
        {"C comment of stars", HighlightC, "/*" + std::string(100000, '*'), 1, 0, "/"},
        // The first mark stands at a backspace after an "a" that it does not strike over; an "a"
        // after the backspace does.
        {"CATBS", HighlightCatBs, struck, 0, 1, "a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        B->Highlighter = c.Proc;
        EmptyBuffer();
        B->InsertChars(0, 0, int(c.Line.size()), c.Line.data());
        Expect({0, -kWidth}, "before");
        const EHilitMarks *m = hilitmarks::Find(B->RealLine(0));
        ASSERT_TRUE(m && m->Known > c.Mark);
        B->InsertChars(0, m->Marks[std::size_t(c.Mark)].Ofs + c.Past, int(std::strlen(c.Text)), c.Text);
        Expect({0, -kWidth}, "after");
    }
}

// A character typed left of the marks moves their columns by one only up to the next tab, which
// takes it up: a row far right must be drawn from where its mark really is. The overstruck
// characters in front take no column, so that there a column is not the line's.
TEST_F(HilitMarks, ColumnsAfterAnEditFollowTheTabs) {
    B->Settings.Num[bf::Highlighting] = 1;
    B->Settings.Num[bf::CarryHighlightState] = 1;
    B->Settings.Num[bf::ShowMarkers] = 1;
    B->Settings.Num[bf::ExpandTabs] = 1;
    // The last one with tabs so wide that the columns come near the largest there is, where a
    // column is walked rather than moved.
    const struct {
        const char *Name;
        SyntaxProc Proc;
        const char *Front; // 20000 of these, then digits and tabs
        int TabSize;
    } cases[] = {{"C", HighlightC, "a", 8},
                 {"CATBS", HighlightCatBs, "a\ba", 8},
                 {"CATBS with wide tabs", HighlightCatBs, "a\ba", 100000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        B->Highlighter = c.Proc;
        B->Settings.Num[bf::TabSize] = c.TabSize;
        EmptyBuffer();
        std::string line;
        for (int i = 0; i < 20000; i++)
            line += c.Front;
        for (int i = 0; i < 80000; i++)
            line += i % 2 ? "\t" : "1";
        B->InsertChars(0, 0, int(line.size()), line.data());
        Expect({0, -kWidth}, "tabs after the first mark");
        const int front = int(std::strlen(c.Front));
        for (int ofs : {100, 200, 300}) {
            B->InsertChars(0, ofs * front, 1, "x");
            Expect({0}, "a character typed");
            // Rows that start just left and just right of each mark: the whole run over the line
            // up to the mark ends at its column.
            std::vector<int> cols;
            const EHilitMarks *m = hilitmarks::Find(B->RealLine(0));
            ASSERT_TRUE(m && m->Known > 2);
            for (const EHilitMark &mk : m->Marks) {
                ETextLine upTo(mk.Ofs, B->RealLine(0)->Chars.get());
                unsigned short st = 0;
                int col = 0;
                B->Highlighter(B.get(), 0, nullptr, 0, 0, &upTo, st, nullptr, col);
                cols.push_back(col - 2);
                cols.push_back(col < INT_MAX ? col + 1 : col);
            }
            cols.push_back(-kWidth);
            Expect(cols, "at the marks");
        }
    }
}

} // namespace
