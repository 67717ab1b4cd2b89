#include "editor/e_hilit_long.h"

#include <climits>
#include <utility>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_hilit_marks.h"
#include "editor/e_tags.h"
#include "highlight/h_ada.h"
#include "highlight/h_c.h"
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

// Gives the known mark i its column; an edit left of it may have taken it. The line's own column
// index keeps this a walk from a nearby point.
void FixColumn(const EBuffer &b, const ETextLine *line, EHilitMarks &m, int i) {
    EHilitMark &mk = m.Marks[std::size_t(i)];
    if (mk.Col < 0) mk.Col = b.ScreenColumn(line, mk.Ofs);
}

} // namespace

bool KeepsHilitMarks(const EBuffer &b, SyntaxProc proc, int row) {
    if (b.RealLine(row)->Count < hilitmarks::kMinLine) return false;
    // The configured machine may look at a highlighted word of any length: see there.
    if (proc == HighlightSimple) return b.HilitWordCount() == 0;
    return proc == HighlightC || proc == HighlightRexx || proc == HighlightAda || proc == HighlightPascal ||
           proc == HighlightWib || proc == HighlightHtml || proc == HighlightTex || proc == HighlightIpf ||
           proc == HighlightMake || proc == HighlightMerge || proc == HighlightMsg || proc == HighlightDiff ||
           proc == HighlightSh || proc == HighlightPerl;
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
        FixColumn(b, line, m, m.Known - 1);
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
    if (const EHilitMark *met = pass.Met) {
        // The old marks from there on stand; their columns moved by as much as the one met did,
        // unless a tab after it takes up a part of that.
        const long long moved = static_cast<long long>(pass.MetCol) - met->Col;
        const bool shift = met->Col >= 0 && (!expandTabs || moved % b.TabSize() == 0);
        for (const EHilitMark *p = met; p < pass.MeetEnd; p++) {
            EHilitMark k = *p;
            const long long col = k.Col + moved;
            k.Col = p == met                                            ? pass.MetCol
                    : shift && k.Col >= 0 && col >= 0 && col <= INT_MAX ? int(col)
                                                                        : -1;
            marks.push_back(k);
        }
        state = static_cast<unsigned short>(m.EndState);
    }
    m.Marks = std::move(marks);
    m.Known = int(m.Marks.size());
    m.Complete = true;
    m.Margin = pass.Margin;
    m.EndState = state;
    return state;
}

bool DrawLongLineCells(EBuffer &b, SyntaxProc proc, int row, unsigned short in, TCell *cells, int firstCol,
                       int width) {
    ETextLine *line = b.RealLine(row);
    EHilitMarks *m = CurrentMarks(b, proc, line, in);
    if (!m) return false;
    // Columns grow with offsets: the last mark not right of firstCol.
    int pick = -1;
    for (int i = 0; i < m->Known; i++) {
        FixColumn(b, line, *m, i);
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
