// The headless API: the script, reading back cells, and the front-end services tests control.

#include <cstdio>

#include "config/c_keys.h"
#include "headless/peers.h"
#include "platform/term_screen.h"

namespace headless {

// A single State lives for the whole process, built on first use; every function below reads and
// writes it through here, so tests share it until ResetState replaces it.
State &S() {
    static State state;
    return state;
}

// Assigning a fresh State{} clears everything at once: script, answers, pipes, records and grabs.
// A width or height of zero or less falls back to 80 or 25, so ResetState(0, -3) gives 80 by 25.
void ResetState(int width, int height) {
    State &s = S();
    s = State{};
    s.DefaultWidth = width > 0 ? width : 80;
    s.DefaultHeight = height > 0 ? height : 25;
    FrontEndCaps = 0;
}

// Argv points at a writable static name and ends with a null, matching Argc of 1. The loop ends
// only because deleting the frame at `frames` moves `frames` on, so every leftover frame goes
// before the state is reset.
Session::Session(int width, int height) {
    static char program[] = "wib";
    Argv[0] = program;
    Argv[1] = nullptr;
    while (frames)
        delete frames;
    ResetState(width, height);
}

// Frames are torn down first, while their state still exists, and the reset to 80 by 25 leaves
// defaults for whatever runs next.
Session::~Session() {
    while (frames)
        delete frames;
    ResetState(80, 25);
}

namespace {

// Items go on the back and are taken from the front, so the script runs in the order it was
// queued.
void Queue(ScriptItem item) {
    S().Script.push_back(std::move(item));
}

void QueueEvent(const GEvent &event, GView *target = nullptr) {
    ScriptItem item;
    item.Ev = event;
    item.Target = target;
    Queue(std::move(item));
}

void QueueMouse(int what, int x, int y, int buttons, int count, TKeyCode keyMask) {
    GEvent e;
    e.What = what;
    e.X = x;
    e.Y = y;
    e.Buttons = buttons;
    e.Count = count;
    e.KeyMask = keyMask;
    QueueEvent(e);
}

// Only the first frame, `frames`, is read. On a 10-row frame y = -1 becomes 9, while y = -11
// becomes -1 and gives null, as does a missing frame.
TCell *FrameRow(int y) {
    if (!frames) return nullptr;
    FramePeer &p = *frames->Peer;
    if (y < 0) y += p.Height;
    if (y < 0 || y >= p.Height) return nullptr;
    return p.RowAt(y);
}

// Each cell's character is appended as UTF-8, so the string can be longer than n bytes; nothing is
// trimmed.
std::string CellsText(const TCell *cells, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        AppendUtf8(out, cells[i].Ch);
    return out;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

TKeyCode KeyCode(std::string_view keySpec) {
    // The keys a binding requires; "X-" modifiers (either) are left off the key pressed.
    return ParseKey(keySpec).Key;
}

// Each byte is read as unsigned, so bytes from 0x80 up become codes 128 to 255, and a multibyte
// UTF-8 character becomes several key events.
void Type(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        TKeyCode code = c;
        switch (c) {
        case '\t': code = KeyTab; break;
        case '\n':
        case '\r': code = KeyEnter; break;
        case '\b':
        case 0x7F: code = KeyBackSp; break;
        case 0x1B: code = KeyEsc; break;
        default:
            // Control bytes not handled above become Ctrl plus the byte + 0x40: 0x01 gives Ctrl
            // with 'A' (0x41), and 0x1F gives Ctrl with '_'.
            if (c < 0x20) code = KeyModCtrl | (c + 0x40u);
            break;
        }
        Key(code);
    }
}

// Runs of blanks are skipped and each word goes through KeyCode, so "C+Q  Esc" queues two key
// events and an empty string queues none.
void Press(std::string_view keys) {
    std::size_t i = 0;
    while (i < keys.size()) {
        if (keys[i] == ' ') {
            i++;
            continue;
        }
        std::size_t j = keys.find(' ', i);
        if (j == std::string_view::npos) j = keys.size();
        Key(KeyCode(keys.substr(i, j - i)));
        i = j;
    }
}

void Key(TKeyCode code) {
    GEvent e;
    e.What = EventKeyDown;
    e.Code = code;
    QueueEvent(e);
}

void MouseDown(int x, int y, int buttons, int count, TKeyCode keyMask) {
    QueueMouse(EventMouseDown, x, y, buttons, count, keyMask);
}

void MouseMove(int x, int y, int buttons) {
    QueueMouse(EventMouseMove, x, y, buttons, 1, 0);
}

void MouseUp(int x, int y, int buttons) {
    QueueMouse(EventMouseUp, x, y, buttons, 1, 0);
}

void MouseAuto(int x, int y, int buttons) {
    QueueMouse(EventMouseAuto, x, y, buttons, 1, 0);
}

// Two items are queued, so the press and the release are handled by separate ProcessEvent calls.
void Click(int x, int y, int buttons) {
    MouseDown(x, y, buttons);
    MouseUp(x, y, buttons);
}

void Command(int command, long param1, void *param2, GView *view) {
    GEvent e;
    e.What = EventCommand;
    e.Command = command;
    e.Param1 = param1;
    e.Param2 = param2;
    QueueEvent(e, view);
}

void Event(const GEvent &event, GView *view) {
    QueueEvent(event, view);
}

void Then(std::function<void()> check) {
    ScriptItem item;
    item.What = ScriptItem::Kind::Call;
    item.Fn = std::move(check);
    Queue(std::move(item));
}

void Wait(int ms) {
    ScriptItem item;
    item.What = ScriptItem::Kind::Wait;
    item.Ms = ms;
    Queue(std::move(item));
}

// Call and Wait items count as well as events.
int Pending() {
    return int(S().Script.size());
}

// With no gui object nothing is processed and only the update runs. The loop ends only if each
// ProcessEvent takes items off the script.
void Drain() {
    while (gui && !S().Script.empty())
        gui->ProcessEvent();
    Update();
}

void Update() {
    if (frames) frames->Update();
}

// The full frame width, blanks included; empty when there is no frame or the row is out of range.
std::string Row(int y) {
    const TCell *row = FrameRow(y);
    return row ? CellsText(row, frames->Peer->Width) : std::string();
}

std::string Text(int y) {
    return TrimRight(Row(y));
}

// Rows are trimmed and joined with no trailing newline; with no frame Height() is 0 and the result
// is empty.
std::string Screen() {
    std::string out;
    for (int y = 0; y < Height(); y++) {
        if (y) out += '\n';
        out += Text(y);
    }
    return out;
}

// Here y is counted within the view's band, negative from its bottom; the cells are read from the
// parent frame at row p.Y + y, for the view's width only.
std::string ViewRow(GView *view, int y) {
    if (!view || !view->Parent) return {};
    const ViewPeer &p = *view->Peer;
    if (y < 0) y += p.Height;
    if (y < 0 || y >= p.Height) return {};
    return CellsText(view->Parent->Peer->RowAt(p.Y + y), p.Width);
}

TCell Cell(int x, int y) {
    const TCell *row = FrameRow(y);
    if (!row || x < 0 || x >= frames->Peer->Width) return TCell{};
    return row[x];
}

std::vector<TAttr> Attrs(int y) {
    std::vector<TAttr> out;
    if (const TCell *row = FrameRow(y))
        for (int x = 0; x < frames->Peer->Width; x++)
            out.push_back(row[x].Attr);
    return out;
}

// Equal neighbours merge into one run, written as two hex digits, '*' and the count: 37 cells of
// 0x07 and then 3 of 0x1F give "07*37 1F*3".
std::string AttrRuns(int y) {
    std::vector<TAttr> attrs = Attrs(y);
    std::string out;
    for (std::size_t i = 0; i < attrs.size();) {
        std::size_t j = i;
        while (j < attrs.size() && attrs[j] == attrs[i])
            j++;
        char part[24];
        std::snprintf(part, sizeof part, "%s%02X*%zu", out.empty() ? "" : " ", attrs[i], j - i);
        out += part;
        i = j;
    }
    return out;
}

int Width() {
    return frames ? frames->Peer->Width : 0;
}

int Height() {
    return frames ? frames->Peer->Height : 0;
}

// The view must be non-null, since its peer is read without a check.
Caret CaretOf(GView *view) {
    const ViewPeer &p = *view->Peer;
    return {p.CaretX, p.CaretY, p.CaretVisible, p.CaretStart, p.CaretEnd, p.Focus};
}

ScrollBar VScroll(GView *view) {
    return view->Peer->V;
}

ScrollBar HScroll(GView *view) {
    return view->Peer->H;
}

Band BandOf(GView *view) {
    return {view->Peer->Y, view->Peer->Width, view->Peer->Height};
}

std::string Title() {
    return frames ? frames->Peer->Title : std::string();
}

std::string ShortTitle() {
    return frames ? frames->Peer->ShortTitle : std::string();
}

long long NowMs() {
    return S().ClockMs;
}

void SetMultipleFrames(bool allowed) {
    S().MultipleFrames = allowed;
}

void AnswerDialog(int result, std::string text) {
    S().Answers.push_back({result, std::move(text)});
}

void ForgetAnswers() {
    S().Answers.clear();
}

const std::vector<DialogCall> &DialogCalls() {
    return S().Dialogs;
}

const std::vector<MenuRequest> &MenuRequests() {
    return S().Menus;
}

const std::vector<ProgramRun> &ProgramRuns() {
    return S().Programs;
}

void RunProgramsInShell(bool run) {
    S().RunPrograms = run;
}

int UserScreenShown() {
    return S().UserScreens;
}

void FailNextPipe() {
    S().FailNextPipe = true;
}

// The range check makes any id, negative or past the four slots, read as not in use.
bool PipeInUse(int id) {
    return id >= 0 && id < int(S().Pipes.size()) && S().Pipes[id].Used;
}

std::string PipeCommand(int id) {
    return PipeInUse(id) ? S().Pipes[id].Command : std::string();
}

std::string PipeDirectory(int id) {
    return PipeInUse(id) ? S().Pipes[id].Directory : std::string();
}

// The id is not checked here, so callers pass only slots in use; the event names the slot's model
// and carries the id in Param1.
void NotifyPipe(int id) {
    GEvent e;
    e.What = EventNotify;
    e.Command = NotifyPipeData;
    e.Model = S().Pipes[id].Notify;
    e.Param1 = id;
    QueueEvent(e);
}

// Each call appends to the slot's data and queues its own notify event; for a slot not in use
// nothing happens.
void PipeWrite(int id, std::string_view data) {
    if (!PipeInUse(id)) return;
    S().Pipes[id].Data += data;
    NotifyPipe(id);
}

// The end is recorded along with the status, and a notify event tells the reader.
void PipeEnd(int id, int exitStatus) {
    if (!PipeInUse(id)) return;
    S().Pipes[id].Ended = true;
    S().Pipes[id].Status = exitStatus;
    NotifyPipe(id);
}

void SetClipboard(std::string_view text) {
    S().ClipboardText = text;
}

void SetClipboardFails(bool fails) {
    S().ClipboardFails = fails;
}

std::string Clipboard() {
    return S().ClipboardText;
}

std::string Primary() {
    return S().PrimaryText;
}

} // namespace headless
