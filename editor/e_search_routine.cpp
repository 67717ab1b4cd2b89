// The routine lines of a buffer: the scan that lists them all, the search for the nearest one, and
// the moves, marking and indenting built on that search. Both compile the mode's routine pattern
// afresh each time and match it the same way, so the list and the moves always agree.
#include "editor/e_buffer.h"
#include "editor/e_regex.h"
#include "views/gx_view.h"

namespace {

// The buffer's routine pattern compiled for one scan or search. Without a pattern, or with one
// that does not compile, the error box has been shown and nothing matches.
class RoutineMatcher {
  public:
    explicit RoutineMatcher(EBuffer &b) : B(b) {
        const char *text = b.Settings.Text(bf::RoutinePattern);
        GxView *pane = b.Pane();
        if (!text || !*text) {
            if (pane) pane->PromptChoice(4, "Error", 1, "O&K", "No routine regexp.");
            return;
        }
        Pattern.reset(RegexCompile(text));
        if (!Pattern) {
            if (pane) pane->PromptChoice(4, "Error", 1, "O&K", "Failed to compile regexp '%s'", text);
            return;
        }
        b.Msg(0, "Matching %s", text);
    }

    bool Ok() const { return Pattern != nullptr; }
    // Anywhere in the line, letter case compared whatever MatchCase says: 1 or 0, or
    // RegexExec_TooComplex when the matcher gave up on the line.
    int Matches(int row) const {
        const ETextLine *line = B.RealLine(row);
        RegexMatch match;
        return RegexExecChecked(Pattern.get(), line->Chars.get(), line->Count, line->Chars.get(), &match,
                                RegexOption_MatchCase);
    }
    // Whether the line holds a routine is not known: said as the search says it.
    void SayTooComplex(int row) const {
        if (GxView *pane = B.Pane())
            pane->PromptChoice(4, "Error", 1, "O&K", "Pattern too complex for line %d.", row + 1);
    }

  private:
    const EBuffer &B;
    RegexPtr Pattern;
};

} // namespace

int EBuffer::ScanRoutines() {
    RoutineMatcher matcher(*this);
    if (!matcher.Ok()) return 0;
    RoutineRows.clear();
    // Each line stands alone, so one the matcher gave up on leaves the others listed; the first is said.
    bool said = false;
    for (int row = 0; row < RCount; row++) {
        const int found = matcher.Matches(row);
        if (found == RegexExec_TooComplex && !said) {
            matcher.SayTooComplex(row);
            said = true;
        }
        if (found != 1) continue;
        RoutineRows.push_back(row);
        Msg(0, "Routines: %d", RoutineCount());
    }
    return 1;
}

int EBuffer::FindRoutine(int startDelta, int step) {
    RoutineMatcher matcher(*this);
    if (!matcher.Ok()) return -1;
    int row = VisToReal(Cursor.Row) + startDelta;
    for (;;) {
        if (row < 0) {
            row = 0;
            break;
        }
        // Going down the last line is where the search ends anyway, so it is not tested; going up
        // it can be the start, and is.
        if (row >= RCount || (step > 0 && row >= RCount - 1)) break;
        const int found = matcher.Matches(row);
        // Going on could pass over the nearest routine.
        if (found == RegexExec_TooComplex) {
            matcher.SayTooComplex(row);
            return -1;
        }
        if (found) break;
        row += step;
    }
    // An empty buffer has no last line: -1, and the caller fails.
    if (row >= RCount) row = RCount - 1;
    return row;
}

int EBuffer::MoveFunctionPrev() {
    const int row = FindRoutine(-1, -1);
    return row == -1 ? 0 : CenterAtReal(0, row, 0);
}

int EBuffer::MoveFunctionNext() {
    const int row = FindRoutine(1, 1);
    return row == -1 ? 0 : CenterAtReal(0, row, 0);
}

int EBuffer::BlockMarkFunction() {
    // The routine is found first, so that a missing or broken pattern leaves the block as it was.
    const int start = FindRoutine(0, -1);
    if (start == -1) return 0;
    const int end = FindRoutine(1, 1);
    if (end == -1 || !BlockUnmark()) return 0;
    BlockMode = 1;
    return SetBB(EPos{start, 0}) && SetBE(EPos{end, 0});
}

int EBuffer::IndentFunction() {
    const int start = FindRoutine(0, -1);
    if (start == -1) return 0;
    const int end = FindRoutine(1, 1);
    if (end == -1) return 0;
    const EPos back{VisToReal(Cursor.Row), Cursor.Col};
    for (int row = start; row < end; row++)
        if (!MoveToReal(0, row, 0) || !LineIndent()) return 0;
    return MoveToReal(back.Col, back.Row, 0);
}
