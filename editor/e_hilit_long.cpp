#include "editor/e_hilit_long.h"

#include <climits>
#include <cstring>
#include <utility>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_hilit_marks.h"
#include "editor/e_tags.h"
#include "highlight/h_ada.h"
#include "highlight/h_c.h"
#include "highlight/h_catbs.h"
#include "highlight/h_diff.h"
#include "highlight/h_html.h"
#include "highlight/h_ipf.h"
#include "highlight/h_make.h"
#include "highlight/h_merge.h"
#include "highlight/h_msg.h"
#include "highlight/h_pascal.h"
#include "highlight/h_perl.h"
#include "highlight/h_rexx.h"
#include "highlight/h_run.h"
#include "highlight/h_sh.h"
#include "highlight/h_simple.h"
#include "highlight/h_tex.h"
#include "highlight/h_wib.h"

namespace {

EHilitStamp StampOf(const EBuffer &b, SyntaxProc proc) {
    EHilitStamp s;
    s.Proc = proc;
    s.Colorize = b.Mode ? b.Mode->fColorize : nullptr;
    s.TabSize = b.TabSize();
    s.ExpandTabs = b.Settings.Num[bf::ExpandTabs];
    s.MatchCase = b.Settings.Num[bf::MatchCase];
    s.Words = b.HilitWordsVersion;
    s.Tags = TagsVersion();
    return s;
}

// The marks of the line, when they are those of its text coming in with in under b's settings.
EHilitMarks *CurrentMarks(const EBuffer &b, SyntaxProc proc, const ETextLine *line, unsigned short in) {
    EHilitMarks *m = hilitmarks::Find(line);
    if (!m || !m->Complete || m->StartState != in || !(m->Stamp == StampOf(b, proc))) return nullptr;
    return m;
}

// The overstrike highlighter draws the characters it hides in no column: its columns are those of
// its own pass, not the line's.
bool OwnColumns(SyntaxProc proc) {
    return proc == HighlightCatBs;
}

// Gives the known mark i its column; an edit left of it may have taken it. The line's own column
// index keeps this a walk from a nearby point; a highlighter with columns of its own walks from the
// last mark before it that has one, giving each on the way its own.
void FixColumn(EBuffer &b, SyntaxProc proc, const ETextLine *line, EHilitMarks &m, int i) {
    if (m.Marks[std::size_t(i)].Col >= 0) return;
    if (!OwnColumns(proc)) {
        m.Marks[std::size_t(i)].Col = b.ScreenColumn(line, m.Marks[std::size_t(i)].Ofs);
        return;
    }
    int j = i;
    while (j > 0 && m.Marks[std::size_t(j - 1)].Col < 0)
        j--;
    int ofs = j > 0 ? m.Marks[std::size_t(j - 1)].Ofs : 0;
    int col = j > 0 ? m.Marks[std::size_t(j - 1)].Col : 0;
    for (; j <= i; j++) {
        EHilitMark &k = m.Marks[std::size_t(j)];
        k.Col = CatBsColumnAfter(&b, line, ofs, k.Ofs, col);
        ofs = k.Ofs;
        col = k.Col;
    }
}

// From here on a column may have met the largest one, where columns stop: not moved, walked.
constexpr int kSafeCol = kMaxPosition - 1;

// The old marks from first on, of a highlighter with columns of its own: the one at first has its
// new column, the others and oldEnd (the column at the line's end) those the old pass gave them.
// Up to the first tab each moved as far as the one at first did; that tab takes up all of the move
// but a multiple of the tab size, which then moves the rest. Only the stretch with that tab is walked.
// Returns the new end column; -1 marks a column not known.
int MoveOwnColumns(EBuffer &b, const ETextLine *line, std::vector<EHilitMark> &marks, std::size_t first,
                   int oldCol, int oldEnd) {
    const int tabSize = b.Settings.Num[bf::ExpandTabs] ? b.TabSize() : 0;
    const bool tabs = tabSize > 0 && line->FirstTab() < line->Count;
    const char *text = line->Chars.get();
    long long shift = static_cast<long long>(marks[first].Col) - oldCol;
    bool lost = oldCol < 0 || oldCol > kSafeCol || marks[first].Col > kSafeCol || line->Count > kSafeCol;
    for (std::size_t i = first + 1; i <= marks.size(); i++) {
        const bool end = i == marks.size();
        const int ofs = end ? line->Count : marks[i].Ofs;
        const int old = end ? oldEnd : marks[i].Col;
        const EHilitMark &prev = marks[i - 1];
        long long col = -1;
        if (!lost && old >= 0 && old <= kSafeCol) {
            if (tabs && shift % tabSize != 0 &&
                std::memchr(text + prev.Ofs, '\t', std::size_t(ofs - prev.Ofs))) {
                col = CatBsColumnAfter(&b, line, prev.Ofs, ofs, prev.Col);
                shift = col - old;
            } else {
                col = old + shift;
            }
        }
        if (col < 0 || col > kSafeCol) {
            lost = true;
            col = -1;
        }
        if (end) return int(col);
        marks[i].Col = int(col);
    }
    return -1;
}

} // namespace

bool KeepsHilitMarks(const EBuffer &b, SyntaxProc proc, int row) {
    if (b.RealLine(row)->Count < hilitmarks::kMinLine) return false;
    // The configured machine may look at a highlighted word of any length: see there.
    if (proc == HighlightSimple) return b.HilitWordCount() == 0;
    return proc == HighlightC || proc == HighlightRexx || proc == HighlightAda || proc == HighlightPascal ||
           proc == HighlightWib || proc == HighlightHtml || proc == HighlightTex || proc == HighlightIpf ||
           proc == HighlightMake || proc == HighlightMerge || proc == HighlightMsg || proc == HighlightDiff ||
           proc == HighlightSh || proc == HighlightPerl || proc == HighlightCatBs;
}

unsigned short LongLineEndState(EBuffer &b, SyntaxProc proc, int row, unsigned short in) {
    ETextLine *line = b.RealLine(row);
    EHilitMarks &m = hilitmarks::Make(line);
    const EHilitStamp stamp = StampOf(b, proc);
    if (!(m.Stamp == stamp)) {
        m = EHilitMarks{};
        m.Stamp = stamp;
    }
    if (m.StartState != in) {
        // Every place may be met again whose text after it is as the last pass saw it: all of them
        // when nothing changed since, else only those right of the changes.
        if (!m.Complete) m.Marks.erase(m.Marks.begin(), m.Marks.begin() + m.Known);
        m.Known = 0;
        m.Complete = false;
        m.StartState = in;
    }
    if (m.Complete) return static_cast<unsigned short>(m.EndState);
    const bool expandTabs = b.Settings.Num[bf::ExpandTabs] != 0;
    EHilitPass pass;
    pass.Line = line;
    if (m.Known > 0) {
        FixColumn(b, proc, line, m, m.Known - 1);
        pass.From = &m.Marks[std::size_t(m.Known - 1)];
    }
    pass.Record = true;
    pass.Meet = m.Marks.data() + m.Known;
    pass.MeetEnd = m.Marks.data() + m.Marks.size();
    b.HilitResume = &pass;
    unsigned short state = in;
    int end = 0;
    proc(&b, row, nullptr, 0, 0, line, state, nullptr, end);
    b.HilitResume = nullptr;
    if (!pass.Taken) {
        hilitmarks::Drop(line);
        return state;
    }
    std::vector<EHilitMark> marks(m.Marks.begin(), m.Marks.begin() + m.Known);
    marks.insert(marks.end(), pass.Left.begin(), pass.Left.end());
    int endCol = end;
    if (const EHilitMark *met = pass.Met) {
        const std::size_t first = marks.size();
        marks.insert(marks.end(), met, pass.MeetEnd);
        marks[first].Col = pass.MetCol;
        if (OwnColumns(proc)) {
            endCol = MoveOwnColumns(b, line, marks, first, met->Col, m.EndCol);
        } else {
            // The old marks from there on stand; their columns moved by as much as the one met did,
            // unless a tab after it takes up a part of that.
            const long long moved = static_cast<long long>(pass.MetCol) - met->Col;
            const bool shift = met->Col >= 0 && (!expandTabs || moved % b.TabSize() == 0);
            for (std::size_t i = first + 1; i < marks.size(); i++) {
                EHilitMark &k = marks[i];
                const long long col = k.Col + moved;
                k.Col = shift && k.Col >= 0 && k.Col < kMaxPosition && col >= 0 && col < kMaxPosition
                            ? int(col)
                            : -1;
            }
            endCol = -1;
        }
        state = static_cast<unsigned short>(m.EndState);
    }
    m.Marks = std::move(marks);
    m.Known = int(m.Marks.size());
    m.Complete = true;
    m.Margin = pass.Margin;
    m.EndState = state;
    m.EndCol = endCol;
    return state;
}

int LongLineEndCol(EBuffer &b, SyntaxProc proc, int row, unsigned short in) {
    if (!OwnColumns(proc)) return b.LineWidth(row);
    ETextLine *line = b.RealLine(row);
    EHilitMarks *m = CurrentMarks(b, proc, line, in);
    if (!m) {
        unsigned short state = in;
        int end = 0;
        proc(&b, row, nullptr, 0, 0, line, state, nullptr, end);
        return end;
    }
    if (m->EndCol < 0) {
        int ofs = 0, col = 0;
        if (!m->Marks.empty()) {
            const int last = int(m->Marks.size()) - 1;
            FixColumn(b, proc, line, *m, last);
            ofs = m->Marks.back().Ofs;
            col = m->Marks.back().Col;
        }
        m->EndCol = CatBsColumnAfter(&b, line, ofs, line->Count, col);
    }
    return m->EndCol;
}

bool DrawLongLineCells(EBuffer &b, SyntaxProc proc, int row, unsigned short in, TCell *cells, int firstCol,
                       int width) {
    ETextLine *line = b.RealLine(row);
    EHilitMarks *m = CurrentMarks(b, proc, line, in);
    if (!m) return false;
    // Columns grow with offsets: the last mark not right of firstCol.
    int pick = -1;
    for (int i = 0; i < m->Known; i++) {
        FixColumn(b, proc, line, *m, i);
        if (m->Marks[std::size_t(i)].Col > firstCol) break;
        pick = i;
    }
    if (pick < 0) return false;
    EHilitPass pass;
    pass.Line = line;
    pass.From = &m->Marks[std::size_t(pick)];
    b.HilitResume = &pass;
    unsigned short state = in;
    int end = 0;
    proc(&b, row, cells, firstCol, width, line, state, nullptr, end);
    b.HilitResume = nullptr;
    return true;
}
