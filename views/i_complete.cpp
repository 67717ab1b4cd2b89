// Word completion at the cursor: the candidates, narrowing and stepping through them, and the
// status row that shows the prefix with the current one.
#include "views/i_complete.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/c_keycode.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"
#include "editor/e_tags.h"
#include "views/e_view.h"
#include "views/g_event.h"
#include "views/gx_view.h"

namespace {

constexpr TAttr kStatusAttr = 0x17;
constexpr TAttr kWordAttr = 0x1C;
constexpr TAttr kFixedAttr = 0x2E;
constexpr TAttr kOpenAttr = 0x1E; // the rest of a candidate that others still share

// Letters, digits, "_" and "."; ASCII only, never the locale.
bool IsCompletionChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

// True when the first n bytes agree; a string shorter than n matches only one that ends at the
// same place, and n of 0 matches every pair.
bool SameStart(const std::string &a, const std::string &b, int n) {
    return std::strncmp(a.c_str(), b.c_str(), std::size_t(n)) == 0;
}

} // namespace

ExComplete::ExComplete(EBuffer *buffer) : Buffer(buffer) {
    if (!Buffer) return;
    // The cursor is recorded first because CollectWords reads the prefix at OrgRow and OrgCol, and
    // Accept inserts there.
    OrgRow = Buffer->Cursor.Row;
    OrgCol = Buffer->Cursor.Col;
    Words.reserve(kMaxWords + 2);
    CollectWords();
}

ExView *ExComplete::GetViewTarget() {
    return Next;
}

int ExComplete::BeginCommand() {
    return 1;
}

void ExComplete::RefreshView() {
    if (Next) Next->RefreshView();
}

void ExComplete::DrawView() {
    if (Next) Next->DrawView();
}

void ExComplete::RefreshStatus() {
    DrawStatus();
}

bool ExComplete::CompareWords(const std::string &a, const std::string &b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

int ExComplete::CollectWords() {
    // A cursor at column 0 has no prefix. The prefix is the run of completion characters ending at
    // the cursor: on the line "x = buf_le" with the cursor at its end, end is 10, start 4 and
    // WordBegin "buf_le".
    if (OrgCol == 0 || !Buffer->MoveTo(OrgCol, OrgRow, 0)) return 0;
    const int row = Buffer->VisToReal(OrgRow);
    const ETextLine *line = Buffer->RealLine(row);
    const int end = Buffer->ColumnToOffset(line, OrgCol);
    if (end <= 0 || end > line->Count) return 0;
    int start = end;
    while (start > 0 && IsCompletionChar(static_cast<unsigned char>(line->Chars[start - 1])))
        start--;
    if (start == end) return 0;
    WordBegin.assign(line->Chars.get() + start, std::size_t(end - start));
    const int length = end - start;

    // Tag names come first; the buffer search then adds candidates until kMaxWords in all.
    TagsComplete(&Words, &WordsCount, kMaxWords, WordBegin.c_str());

    // The search starts at the buffer's top; after the first match SkipCurrent makes each search
    // move past the one before.
    Buffer->FoundRow = 0;
    Buffer->FoundCol = 0;
    uint32_t options = FindOpt_KeepCursor | FindOpt_WordStart;
    while (WordsCount < kMaxWords && Buffer->FindText(WordBegin.data(), length, options)) {
        options |= FindOpt_SkipCurrent;
        const int r = Buffer->FoundRow;
        const ETextLine *found = Buffer->RealLine(r);
        const int at = Buffer->ColumnToOffset(found, Buffer->FoundCol);
        if (r == row && at == start) continue; // the prefix being completed
        // Only the remainder after the prefix is kept: a match in "buf_length" adds "ngth", and a
        // match with nothing after the prefix adds nothing.
        const int from = at + length;
        int to = from;
        while (to < found->Count && IsCompletionChar(static_cast<unsigned char>(found->Chars[to])))
            to++;
        if (to == from) continue;
        std::string remainder(found->Chars.get() + from, std::size_t(to - from));
        // lower_bound finds where the remainder belongs in byte order, and an equal entry there
        // drops it as a repeat.
        auto place = std::lower_bound(Words.begin(), Words.end(), remainder, CompareWords);
        if (place != Words.end() && *place == remainder) continue;
        Words.insert(place, std::move(remainder));
        WordsCount++;
    }
    // The found position is cleared so the search leaves no match recorded on the buffer.
    Buffer->FoundRow = Buffer->FoundCol = -1;
    Buffer->FoundWidth = Buffer->FoundLength = 0;
    std::sort(Words.begin(), Words.end(), CompareWords);
    CountFixed(0);
    return WordsCount;
}

// WordFixed counts the locked leading characters of the current candidate. A negative delta
// unlocks one, or at none counts every candidate; a positive one locks one more while the
// candidate is longer. Example: with "ngth", "ngthy" and "st", WordPos 0 and WordFixed 2, the
// locked "ng" is shared by two, so WordFixedCount is 2.
void ExComplete::CountFixed(int delta) {
    if (delta < 0) {
        if (WordFixed == 0) {
            WordFixedCount = WordsCount;
            return;
        }
        WordFixed += delta;
    }
    if (delta > 0 && WordsCount > 0 && WordFixed < int(Words[std::size_t(WordPos)].size()))
        WordFixed += delta;
    WordFixedCount = 0;
    for (int i = 0; i < WordsCount; i++)
        if (SharesFixed(i)) WordFixedCount++;
}

bool ExComplete::SharesFixed(int i) const {
    return SameStart(Words[std::size_t(i)], Words[std::size_t(WordPos)], WordFixed);
}

void ExComplete::HandleEvent(GEvent &event) {
    // Only keys and presses answer: a resize, the wheel or a mouse release is no answer.
    if (!(event.What & (EventKeyDown | EventKeyUp | EventMouseDown))) return;
    // With one candidate any key or press inserts it unless it is Esc; with none the run ends with
    // 0.
    if (WordsCount < 2) {
        const bool esc = event.What == EventKeyDown && (event.Code & KeyCompareMask) == KeyEsc;
        event.What = EventNone;
        if (WordsCount == 1 && !esc)
            Accept();
        else
            EndModal(0);
        return;
    }
    if (event.What == EventKeyDown) HandleKey(event);
}

void ExComplete::HandleKey(GEvent &event) {
    switch (event.Code & KeyCompareMask) {
    case KeyRight:
    case KeyPgDn:
        // Stepping skips candidates that do not share the locked characters; when none is found
        // WordPos stays.
        for (int i = WordPos + 1; i < WordsCount; i++)
            if (SharesFixed(i)) {
                WordPos = i;
                break;
            }
        break;
    case KeyLeft:
    case KeyPgUp:
        for (int i = WordPos - 1; i >= 0; i--)
            if (SharesFixed(i)) {
                WordPos = i;
                break;
            }
        break;
    case KeyHome:
        for (int i = 0; i < WordsCount; i++)
            if (SharesFixed(i)) {
                WordPos = i;
                break;
            }
        break;
    case KeyEnd:
        for (int i = WordsCount - 1; i >= 0; i--)
            if (SharesFixed(i)) {
                WordPos = i;
                break;
            }
        break;
    case KeyTab:
    case KeyModShift | KeyTab: {
        // To the start of the next (or previous) group by the character after the fixed part.
        const int step = (event.Code & KeyModShift) ? -1 : 1;
        int i = WordPos + step;
        // Example: with the candidates above, WordFixed 0 and WordPos 0, Tab passes "ngthy", which
        // shares "n" with its predecessor, and stops on "st"; Shift+Tab from there returns to 0.
        while (i > 0 && i < WordsCount &&
               SameStart(Words[std::size_t(i)], Words[std::size_t(i - 1)], WordFixed + 1))
            i += step;
        WordPos = std::clamp(i, 0, WordsCount - 1);
        // The fixed characters are now those of another candidate.
        CountFixed(0);
        break;
    }
    case KeyUp:
    case KeyIns: CountFixed(+1); break;
    case KeyDown:
    case KeyBackSp:
    case KeyDel: CountFixed(-1); break;
    case KeyEnter:
    case ' ':
    case KeyModCtrl | KeyTab: Accept(); break;
    case KeyEsc: EndModal(0); break;
    default:
        // Codes of 256 and above and characters outside the completion set are left for the pane.
        if (event.Code >= 256 || !IsCompletionChar(static_cast<unsigned char>(event.Code))) return;
        TypeWordChar(char(event.Code));
        break;
    }
    event.What = EventNone;
}

void ExComplete::TypeWordChar(char c) {
    // The first candidate matching the locked part plus c becomes current; if only one candidate
    // shared the locked part before, it is inserted, otherwise one more character is locked. With
    // the candidates above and WordFixed 0, typing s selects "st" and locks "s", then t inserts
    // it. A character no candidate continues changes nothing.
    std::string wanted = Words[std::size_t(WordPos)].substr(0, std::size_t(WordFixed));
    wanted += c;
    for (int i = 0; i < WordsCount; i++) {
        if (!SameStart(Words[std::size_t(i)], wanted, WordFixed + 1)) continue;
        const bool last = WordFixedCount == 1;
        WordPos = i;
        if (last)
            Accept();
        else
            CountFixed(+1);
        return;
    }
}

void ExComplete::Accept() {
    const std::string &word = Words[std::size_t(WordPos)];
    const int n = int(word.size());
    const int row = Buffer->VisToReal(OrgRow);
    const int ok =
        Buffer->InsertText(row, OrgCol, n, word.data(), 1) && Buffer->MoveTo(OrgCol + n, OrgRow, 0);
    Buffer->InvalidateRows(row, row);
    EndModal(ok ? 1 : 0);
}

void ExComplete::DrawStatus() {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    std::vector<TCell> row(std::size_t(w), TCell{U' ', kStatusAttr});
    TCell *cells = row.data();
    if (WordsCount > 0) {
        // Below 35 columns the label is dropped to leave room for the words.
        const char *open = w >= 35 ? "Complete Word: [" : "[";
        int x = int(std::strlen(open));
        PutTextCells(cells, 0, w, open, kStatusAttr, x);
        PutTextCells(cells, x, w, WordBegin.data(), kWordAttr, int(WordBegin.size()));
        x += int(WordBegin.size());
        const std::string &word = Words[std::size_t(WordPos)];
        const int fixed = std::min(WordFixed, int(word.size()));
        PutTextCells(cells, x, w, word.data(), kFixedAttr, fixed);
        x += fixed;
        const int rest = int(word.size()) - fixed;
        // The unlocked rest shows in the word colour once this is the only candidate sharing the
        // locked part, and in kOpenAttr while others share it.
        PutTextCells(cells, x, w, word.data() + fixed, WordFixedCount == 1 ? kWordAttr : kOpenAttr, rest);
        x += rest;
        char tail[64];
        // T is the current candidate's position and the count, S the number sharing the locked
        // part; the length snprintf reports is clamped to the buffer.
        const int n =
            std::snprintf(tail, sizeof tail, "] (T:%d/%d  S:%d)", WordPos + 1, WordsCount, WordFixedCount);
        PutTextCells(cells, x, w, tail, kStatusAttr, std::clamp(n, 0, int(sizeof tail) - 1));
    } else {
        static constexpr char kNone[] = "No word for completition...";
        PutTextCells(cells, 0, w, kNone, kWordAttr, int(sizeof kNone - 1));
    }
    WriteBox(0, h - 1, w, 1, cells);
    // The caret is only shown; its position is not set here.
    ShowCaret();
}

// The command of a buffer: the completion runs in the pane of its view.
int EBuffer::CompleteWord() {
    GxView *pane = Pane();
    // Without a pane the command gives 0.
    return pane ? pane->CompleteWord(View) : 0;
}
