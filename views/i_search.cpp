#include "views/i_search.h"

#include <vector>

#include "config/c_keycode.h"
#include "config/c_settings.h"
#include "editor/e_buffer.h"
#include "editor/e_search.h"
#include "views/g_event.h"
#include "views/gx_view.h"

std::string LastISearchString;

namespace {

constexpr TAttr kStatusAttr = 0x17;
constexpr TKeyCode KeyCtrlQ = KeyModCtrl | 'Q';

const char *Notice(int state) {
    switch (state) {
    case ExISearch::NoMatch: return " No Match. ";
    case ExISearch::NoPrevMatch: return " No Prev Match. ";
    case ExISearch::NoNextMatch: return " No Next Match. ";
    default: return "";
    }
}

} // namespace

ExISearch::ExISearch(EBuffer *buffer)
    : OrgRow(buffer->Cursor.Row), OrgCol(buffer->Cursor.Col), Buffer(buffer) {
    Stack.reserve(kISearchMaxLen);
}

ExISearch::~ExISearch() {
    if (!ISearchStr.empty()) LastISearchString = ISearchStr;
}

ExView *ExISearch::GetViewTarget() {
    return Next;
}

void ExISearch::RefreshView() {
    if (Next) Next->RefreshView();
}

void ExISearch::DrawView() {
    if (Next) Next->DrawView();
}

void ExISearch::RefreshStatus() {
    DrawStatus();
}

void ExISearch::SetState(int state) {
    State = state;
    DrawStatus();
}

unsigned ExISearch::Opts() const {
    return Buffer->Settings.Num[bf::MatchCase] ? 0u : unsigned(FindOpt_IgnoreCase);
}

int ExISearch::Find(unsigned options) {
    return Buffer->FindText(ISearchStr.data(), Len(), options);
}

void ExISearch::HandleEvent(GEvent &event) {
    ExView::HandleEvent(event);
    if (event.What == EventCommand && event.Command == EventCmdPaste) {
        // A paste is one extension of the text, never a command: searching for each of its
        // characters in turn would run through a large file once for every one that is not found.
        State = NoNotice;
        Extend(PastedLine(event, std::size_t(kISearchMaxLen - Len())));
        event.What = EventNone;
        return;
    }
    if (event.What != EventKeyDown) return;
    State = NoNotice;
    TKeyCode code = event.Code & KeyCompareMask;
    event.What = EventNone;
    switch (code) {
    case KeyEnter: EndModal(1); return;
    case KeyEsc:
        Buffer->MoveTo(OrgCol, OrgRow, 0);
        EndModal(0);
        return;
    case KeyTab:
        Direction = 0;
        FindAgain(0);
        return;
    case KeyModShift | KeyTab:
        Direction = FindOpt_Backward;
        FindAgain(1);
        return;
    case KeyBackSp: TakeBack(); return;
    case KeyCtrlQ:
        // No key (a refused prompt) types nothing.
        code = Win ? Win->PromptKey(nullptr) : 0;
        if (code) TypeChar(code);
        return;
    default: MoveKey(code); return;
    }
}

void ExISearch::MoveKey(unsigned code) {
    switch (code) {
    case KeyLeft: Buffer->ShiftLeft(8); break;
    case KeyRight: Buffer->ShiftRight(8); break;
    case KeyUp: Buffer->ShiftUp(1); break;
    case KeyDown: Buffer->ShiftDown(1); break;
    case KeyHome: Buffer->MoveLineStart(); break;
    case KeyEnd: Buffer->MoveLineEnd(); break;
    case KeyPgUp: Buffer->MovePageUp(); break;
    case KeyPgDn: Buffer->MovePageDown(); break;
    case KeyModCtrl | KeyPgUp: Buffer->MoveFileStart(); break;
    case KeyModCtrl | KeyPgDn: Buffer->MoveFileEnd(); break;
    default: TypeChar(code); break;
    }
}

void ExISearch::TypeChar(unsigned code) {
    if (code & (KeyModAlt | KeyModCtrl)) return;
    if ((code & 0xFFFFF) > 255 || Len() >= kISearchMaxLen) return;
    Extend(std::string(1, char(code & 0xFF)));
}

void ExISearch::Extend(const std::string &more) {
    if (more.empty()) return;
    // Each added character gets the cursor from before the extension, so BackSp steps back one
    // character at a time and finds each shorter text from there, as if it had been typed.
    Stack.insert(Stack.end(), more.size(), Buffer->Cursor);
    ISearchStr += more;
    if (Find(Opts() | Direction)) return;
    SetState(NoMatch);
    ISearchStr.resize(ISearchStr.size() - more.size());
    Stack.resize(Stack.size() - more.size());
    // The shorter text stays marked.
    Find(Opts() | Direction);
}

void ExISearch::TakeBack() {
    if (ISearchStr.empty()) {
        Buffer->CenterAt(OrgCol, OrgRow, 0);
        return;
    }
    if (!Stack.empty()) {
        EPos back = Stack.back();
        Stack.pop_back();
        if (!Buffer->CenterAt(back.Col, back.Row, 0)) return;
    }
    ISearchStr.pop_back();
    if (!ISearchStr.empty() && !Find(Opts() | Direction)) SetState(NoMatch);
}

void ExISearch::FindAgain(int backward) {
    if (ISearchStr.empty()) {
        if (LastISearchString.empty()) return;
        ISearchStr = LastISearchString.substr(0, kISearchMaxLen);
    }
    if (Find(Opts() | Direction | FindOpt_SkipCurrent)) return;
    // The occurrence at the cursor is marked again.
    Find(Opts());
    SetState(backward ? NoPrevMatch : NoNextMatch);
}

void ExISearch::DrawStatus() {
    int w = 0, h = 0;
    QueryGridSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    const std::string head = "ISearch [";
    const std::string tail = std::string("]") + Notice(State);
    // A text too long for the row loses its start, so its end, the bracket and the notice show.
    std::string shown = ISearchStr;
    int room = w - int(head.size() + tail.size());
    if (room >= 1 && int(shown.size()) > room) shown.erase(0, shown.size() - std::size_t(room));
    std::string text = head + shown + tail;
    if (int(text.size()) > w) text.erase(0, text.size() - std::size_t(w));

    std::vector<TCell> row(std::size_t(w), TCell{U' ', kStatusAttr});
    PutTextCells(row.data(), 0, w, text.data(), kStatusAttr, int(text.size()));
    SetCaret(int(text.size()) - 1, h - 1);
    ShowCaret();
    WriteBox(0, h - 1, w, 1, row.data());
}
