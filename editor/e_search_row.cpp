// Replace-all without questions on one row. Match after match, the run would delete the found text,
// insert the replacement and search on right after it, each step moving the rest of the line. Here
// the matches that run would meet on the row are found first, in the old text seen as each search
// would see it, the row is rebuilt once and recorded for undo once (the old text of the changed
// part, then its new length), and every other effect of each step - the found text, the cursor move,
// the stored positions, the count - follows in the same order.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_regex.h"
#include "editor/e_replace.h"
#include "editor/e_search.h"
#include "editor/e_search_plain.h"
#include "editor/e_tabindex.h"

namespace {

// One step of the run: the match at [At, End) of the old text, and the Length characters of the new
// text that replace it, or -1 when the template does not expand for it and the match stays.
struct RowStep {
    int At;
    int End;
    int Length;
};

// The steps of a run over one row and the new text of the part of the row they change, from the
// first match on.
struct RowRun {
    std::string Old;
    int First = 0;
    std::vector<RowStep> Steps;
    std::string Text; // the new text of Old[First, Ofs)
    int Ofs = 0;

    // A match and what replaces it (none: it stays).
    void Add(int at, int end, const std::string_view *with) {
        Text.append(Old, std::size_t(Ofs), std::size_t(at - Ofs));
        if (with) Text.append(*with);
        Steps.push_back(RowStep{at, end, with ? int(with->size()) : -1});
        Ofs = with ? end : at;
    }
    // Where the old offset at (not before Ofs) stands in the new row.
    int NewOffset(int at) const { return First + int(Text.size()) + at - Ofs; }
    // The byte before the new offset of at, which is not the row's start.
    unsigned char NewByteBefore(int at) const {
        if (at > Ofs) return static_cast<unsigned char>(Old[std::size_t(at - 1)]);
        return static_cast<unsigned char>(Text.empty() ? Old[std::size_t(First - 1)] : Text.back());
    }
};

// Moves every offset of match that is set by shift.
void ShiftMatch(RegexMatch &match, int shift) {
    for (int i = 0; i <= RegexMaxGroups; i++) {
        if (match.Open[i] != -1) match.Open[i] += shift;
        if (match.Close[i] != -1) match.Close[i] += shift;
    }
}

// The plain matches after the first. Each search resumes where the replacement ends, with that
// text (or what came before it, when it is empty) before it.
void FindPlainSteps(RowRun &run, const PlainPattern &pattern, std::string_view replace) {
    const std::string &old = run.Old;
    const int count = int(old.size()), n = pattern.N, len = int(replace.size());
    auto byte = [&](int k) { return k >= 0 ? static_cast<unsigned char>(old[std::size_t(k)]) : -1; };
    int before = len > 0 ? static_cast<unsigned char>(replace.back()) : byte(run.First - 1);
    run.Add(run.First, run.First + n, &replace);
    for (int d = run.First + n; d < count; d = run.Steps.back().End) {
        int hit = -1;
        if (d <= count - n && pattern.PassesAfter(old.data(), d, count, before))
            hit = d;
        else if (d + 1 <= count - n)
            hit = pattern.Scan(old.data(), d + 1, 0, count - n, count, 1);
        if (hit < 0) break;
        // An empty replacement leaves before the next search what stood before this match.
        if (len == 0 && hit > d) before = byte(hit - 1);
        run.Add(hit, hit + n, &replace);
    }
}

// The next expression match of the run from the old offset from (not the row's start), with its
// offsets in the old text; false for none, and when the matcher gave up: the run's own search then
// meets that line and says so. What the matcher reads before from is the new row's: the byte just
// before decides "<" and ">", and only the row's first offset is "^"; from there on the row is still
// the old text.
bool NextRegexMatch(RowRun &run, const RegexNode *pattern, int from, int regexOptions, RegexMatch &match) {
    std::string &old = run.Old;
    // The text given to the matcher starts one byte early, holding the new row's byte there.
    const bool rowStart = run.NewOffset(from) == 0;
    char *text = old.data() + from - (rowStart ? 0 : 1);
    const char saved = *text;
    if (!rowStart) *text = char(run.NewByteBefore(from));
    const int found = RegexExecChecked(pattern, text, int(old.size()) - int(text - old.data()),
                                       old.data() + from, &match, regexOptions);
    *text = saved;
    if (found == 1) ShiftMatch(match, int(text - old.data()));
    return found == 1;
}

// The expression matches from the first (match, offsets from the row's start) on; the last one,
// with offsets in the new row, is left in match. A search resumes after the replacement, one byte
// further after an empty match, and after the match itself when the template did not expand.
void FindRegexSteps(RowRun &run, const RegexNode *pattern, RegexMatch &match, std::string_view replace,
                    int regexOptions) {
    const int count = int(run.Old.size());
    std::string expanded;
    for (;;) {
        const int at = match.Open[0], end = match.Close[0];
        const bool ok = RegexBuildReplacement(replace, run.Old.data(), count, match, expanded) == 0;
        const int shift = run.NewOffset(at) - at;
        const std::string_view with(expanded);
        run.Add(at, end, ok ? &with : nullptr);
        const int from = std::max(end, at + 1);
        RegexMatch next;
        if (from >= count || !NextRegexMatch(run, pattern, from, regexOptions, next)) {
            ShiftMatch(match, shift);
            return;
        }
        match = next;
    }
}

// The column after count characters of p that start at column col.
int ColumnAfter(const EBuffer &b, const char *p, int count, int col) {
    const long long after = b.Settings.Num[bf::ExpandTabs]
                                ? tabwalk::ColumnAfter(p, 0, count, col, b.TabSize())
                                : static_cast<long long>(col) + count;
    return int(std::min<long long>(after, kMaxPosition));
}

} // namespace

int EBuffer::ReplaceRestOfRow(const RegexNode *pattern, std::string_view find, std::string_view replace,
                              uint32_t options, int *matchCount, int *matchLength) {
    const int row = FoundRow;
    const ETextLine *line = RealLine(row);
    RowRun run;
    run.Old.assign(line->Chars.get(), std::size_t(line->Count));
    run.First = run.Ofs = pattern ? LastMatch.Open[0] : ColumnToOffset(line, FoundCol);
    RegexMatch last = LastMatch;
    if (pattern) {
        FindRegexSteps(run, pattern, last, replace, options & FindOpt_IgnoreCase ? 0 : RegexOption_MatchCase);
    } else {
        const PlainPattern plain{find.data(),
                                 int(find.size()),
                                 (options & FindOpt_IgnoreCase) != 0,
                                 (options & FindOpt_WordStart) != 0,
                                 (options & FindOpt_WordEnd) != 0,
                                 Settings.WordChars};
        FindPlainSteps(run, plain, replace);
    }
    const std::string &old = run.Old;
    const int first = run.First, end = run.Ofs;
    bool rebuilt = false;
    // The column in the new row of the old offset ofs, and the offset in the new text of the same.
    int col = FoundCol, ofs = first, piece = 0;
    for (std::size_t i = 0; i < run.Steps.size(); i++) {
        const RowStep &step = run.Steps[i];
        if (i > 0) {
            col = ColumnAfter(*this, old.data() + ofs, step.At - ofs, col);
            piece += step.At - ofs;
            DropFound();
            (*matchCount)++;
            FoundRow = row;
            FoundCol = col;
            FoundLength = step.End - step.At;
            FoundWidth = ColumnAfter(*this, old.data() + step.At, FoundLength, col) - col;
            // As a search's own move, whose failure the run does not look at.
            if (options & FindOpt_Center)
                CenterAtReal(col, row, 0);
            else
                MoveToReal(col, row, 0);
            InvalidateRows(row, row);
        }
        ofs = step.At;
        if (step.Length < 0) continue;
        // The changes that deleting the match and inserting its replacement begin.
        for (int k = 1 + (step.End > step.At) + (step.Length > 0 ? 2 : 0); k > 0; k--)
            if (!BeginChange()) return 0;
        // The undo records go where the first deletion or insertion would push its own; an empty
        // match replaced by nothing changes nothing.
        if (!rebuilt && (step.End > step.At || step.Length > 0)) {
            rebuilt = true;
            const int oldLength = end - first, newLength = int(run.Text.size());
            if (Flag(bf::Undo) == 1 &&
                !((oldLength == 0 ||
                   (PushUndoData(old.data() + first, oldLength) && PushUndoLong(oldLength) &&
                    PushUndoLong(first) && PushUndoLong(row) && PushUndoByte(uk::DelChars))) &&
                  (newLength == 0 || (PushUndoLong(row) && PushUndoLong(first) && PushUndoLong(newLength) &&
                                      PushUndoByte(uk::InsChars)))))
                return 0;
            ETextLine *changed = RealLine(row);
            changed->ReplaceChars(first, oldLength, run.Text.data(), newLength);
            InvalidateRows(row, row);
            MarkHilitDirty(row);
        }
        if (step.End > step.At) ShiftAllMarks(0, row, col, 0, FoundWidth);
        if (step.Length > 0) ShiftAllMarks(1, row, col, 0, step.Length);
        FoundLength = step.Length;
        FoundWidth = ColumnAfter(*this, run.Text.data() + piece, step.Length, col) - col;
        piece += step.Length;
        col += FoundWidth;
        ofs = step.End;
    }
    const RowStep &lastStep = run.Steps.back();
    FoundCol = lastStep.Length < 0 ? col : col - FoundWidth;
    if (pattern) LastMatch = last;
    *matchLength = lastStep.End - lastStep.At;
    return lastStep.Length < 0 ? -1 : 1;
}
