// The least of the console front end: enough for `wib` to link while it only prints its usage.
// Nothing here draws or reads input yet; the console screen, views and event loop replace it.

#include <cstdio>
#include <cstdlib>

#include "editor/e_check.h"
#include "views/gui.h"

// Empty versions of the front-end contract, just enough for the program to link. Each call either
// does nothing, reports success with 0, or reports failure with -1, and nothing draws or reads
// input. Run calls Start once and, when it succeeds, Stop, with no event loop in between. Asking
// for a dialog trips an internal check, since no dialog capability is offered.
struct ViewPeer {};
struct FramePeer {};

GUI *gui = nullptr;
GFrame *frames = nullptr;
int FrontEndCaps = 0;
int ShowVScroll = 1;
int ShowHScroll = 1;
int ShowMenuBar = 1;
int ToolBarMode = 0;

// Only keeps argc and argv for Run; the global gui is left as it was.
GUI::GUI(int &argc, char **argv, int, int) : fArgc(argc), fArgv(argv) {}
GUI::~GUI() {}
int GUI::DispatchEvent(GFrame *, GView *view, GEvent &event) {
    if (event.What != EventNone && view) view->HandleEvent(event);
    return 0;
}
int GUI::Run() {
    // Start returning 0 leads to Stop and result 0; any other result gives 1 without calling Stop.
    return Start(fArgc, fArgv) == 0 ? (Stop(), 0) : 1;
}
// Reads no event and ends the loop at once.
int GUI::ProcessEvent() {
    StopLoop();
    return 0;
}
int GUI::ShowUserScreen() {
    return 1;
}
int GUI::RunProgram(int, const char *) {
    return 0;
}
int GUI::OpenPipe(const char *, EModel *) {
    return -1;
}
int GUI::ReadPipe(int, void *, int) {
    return -1;
}
int GUI::ClosePipe(int) {
    return 0;
}

// A frame forms a ring of one and becomes the current frame; the destructor clears frames only
// while it still points here.
GFrame::GFrame(int, int) {
    Prev = Next = this;
    frames = this;
}
GFrame::~GFrame() {
    if (frames == this) frames = nullptr;
}
void GFrame::Update() {}
void GFrame::Repaint() {}
void GFrame::UpdateMenu() {}
void GFrame::SetTitle(const char *, const char *) {}
void GFrame::SelectNextView(int) {}
int GFrame::SetMenu(const char *) {
    return 0;
}
int GFrame::OpenMenuByKey(char) {
    return -1;
}
int GFrame::ShowPopupMenu(const char *) {
    return -1;
}
void GFrame::Show() {}
void GFrame::Activate() {}

GView::GView(GFrame *parent, int, int) : Parent(parent) {}
GView::~GView() {}
int GView::RunModal() {
    return -1;
}
void GView::Update() {}
void GView::Repaint() {}
void GView::Activate(int) {}
// Repainting here does nothing, so a resize has no visible effect.
void GView::Resize(int, int) {
    Repaint();
}
void GView::HandleEvent(GEvent &) {}
int GView::WriteBox(int, int, int, int, const TCell *) {
    return -1;
}
int GView::WriteLineRepeat(int, int, int, int, const TCell *) {
    return -1;
}
int GView::ScrollBox(int, int, int, int, int, TAttr, int) {
    return -1;
}
// Reports a 0 by 0 grid, skipping whichever pointer is null.
int GView::QueryGridSize(int *w, int *h) {
    if (w) *w = 0;
    if (h) *h = 0;
    return 0;
}
int GView::SetCaret(int, int) {
    return 0;
}
int GView::ShowCaret() {
    return 0;
}
int GView::HideCaret() {
    return 0;
}
int GView::SetCaretShape(int, int) {
    return 0;
}
int GView::SetVScroll(int, int, int) {
    return 0;
}
int GView::SetHScroll(int, int, int) {
    return 0;
}
int GView::GrowHeight(int) {
    return -1;
}
// The result is stored even though RunModal returns -1 without running.
void GView::EndModal(int result) {
    Result = result;
}
int GView::IsActive() {
    return 0;
}
int GView::GrabMouse(int) {
    return 0;
}

int MultipleFramesAllowed() {
    return 0;
}

// The message goes out as given: no newline is added and the terminal is not restored first.
void FatalError(int exitCode, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::exit(exitCode);
}

char32_t GetDrawChar(int index) {
    constexpr const char *kCheckUnit = "con_os2";
    // Accepts indices 0 through 20.
    E_CHECK(index >= 0 && index <= 20);
    return Cp437DrawChar(index);
}

// The console offers no dialogs (FrontEndCaps is 0), so being asked for one is an internal error.
static int NoDialog() {
    constexpr const char *kCheckUnit = "g_nodlg";
    E_CHECK_TEXT(false, "0");
}
int DialogChoice(GView *, const char *, int, va_list, int) {
    return NoDialog();
}
int DialogPrompt(GView *, const char *, int, char *, int) {
    return NoDialog();
}
int DialogFileName(GView *, const char *, int, char *, int) {
    return NoDialog();
}
int DialogFind(GView *, SearchReplaceRecord *) {
    return NoDialog();
}
int DialogFindReplace(GView *, SearchReplaceRecord *) {
    return NoDialog();
}

// Reads always give empty text and writes are dropped, both reported as success.
int ReadClipboardText(std::string &out) {
    out.clear();
    return 0;
}
int WriteClipboardText(const std::string &) {
    return 0;
}
