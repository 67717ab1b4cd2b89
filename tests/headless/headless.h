#pragma once

// The headless front end: the front-end contract with cells in memory, a scripted event queue, a
// fake clock, fake pipes, scripted dialogs and a clipboard string. Tests queue keys and mouse
// events, run the editor (or a modal prompt) until the script is used up, and read back rows of
// cells, attributes, carets and scroll bars.
//
// Frames are screens of cells; the views of a frame are bands of rows stacked from the top, each
// as wide as the frame (no menu bar, no scroll-bar cells). Rows and columns are frame cells unless
// a function takes a view. A negative row counts from the bottom (-1 is the last row).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "views/gui.h"

namespace headless {

// Resets every piece of headless state when it starts and when it ends; frames still alive at the
// end are deleted. A GUI object (GUI itself, or EGUI) is the test's to create, with Argc/Argv.
class Session {
  public:
    explicit Session(int width = 80, int height = 25);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    int Argc = 1;
    char *Argv[2];
};

// --- The script. Items run in order, one per GUI::ProcessEvent.
void Type(std::string_view text);  // one key event per byte; \t \n \r \b \x1b become their keys
void Press(std::string_view keys); // key names separated by blanks: "C+Q Esc S+Tab A+G-Up"
void Key(TKeyCode code);
TKeyCode KeyCode(std::string_view keySpec); // a key name as the front end delivers it

// Mouse events at frame cells; without a grab a press selects the view under it.
void MouseDown(int x, int y, int buttons = MouseLeft, int count = 1, TKeyCode keyMask = 0);
void MouseMove(int x, int y, int buttons = MouseLeft);
void MouseUp(int x, int y, int buttons = MouseLeft);
void MouseAuto(int x, int y, int buttons = MouseLeft);
void Click(int x, int y, int buttons = MouseLeft); // down, then up at the same cell

void Command(int command, long param1 = 0, void *param2 = nullptr, GView *view = nullptr);
void Event(const GEvent &event, GView *view = nullptr); // any event; key events to the active view
// Runs check when reached, after the frames were updated (so the screen is current).
void Then(std::function<void()> check);
void Wait(int ms); // advances the clock when reached

int Pending(); // items not yet processed
void Drain();  // GUI::ProcessEvent until the script is used up, then one update
void Update(); // frames->Update() now

// When the script is used up at the top level the loop stops (GUI::StopLoop), so GUI::Run returns.
// Used up inside a modal run, the test fails and the innermost run ends with -1.

// --- Reading back.
std::string Row(int y);  // the row of `frames` as UTF-8, full width
std::string Text(int y); // the same without trailing blanks
std::string Screen();    // every row by Text, joined with "\n"
std::string ViewRow(GView *view, int y);
TCell Cell(int x, int y);
std::vector<TAttr> Attrs(int y);
std::string AttrRuns(int y); // "0F*5 07*75": attribute and run length, left to right
int Width();
int Height();

struct Caret {
    int X = 0, Y = 0; // in the view
    bool Visible = false;
    int Start = 0, End = 100;
    bool Focus = false; // the caret shows only in the view with the focus
};
Caret CaretOf(GView *view);

struct ScrollBar {
    int Pos = 0, Amount = 0, Total = 0;
    friend bool operator==(const ScrollBar &, const ScrollBar &) = default;
};
ScrollBar VScroll(GView *view);
ScrollBar HScroll(GView *view);

struct Band {
    int Y = 0, Width = 0, Height = 0;
};
Band BandOf(GView *view); // where the view lies in its frame
std::string Title();      // title given to `frames`
std::string ShortTitle();

// --- Front-end services.
long long NowMs();
void SetMultipleFrames(bool allowed); // MultipleFramesAllowed(); off by default, as in the console

struct DialogCall {
    std::string Kind;  // "choice", "prompt", "file", "find", "replace"
    std::string Title; // title or prompt text
    std::string Message;
    std::vector<std::string> Buttons;
    int Flags = 0;
    int HistoryId = 0;
    int BufLen = 0;
};
// The next dialog returns result (for prompts and file dialogs also text, cut to the buffer).
void AnswerDialog(int result, std::string text = {});
void ForgetAnswers(); // the answers queued and not used yet
const std::vector<DialogCall> &DialogCalls();

struct MenuRequest {
    std::string Kind; // "menubar" (with Key) or "popup" (with Name)
    std::string Name;
    char Key = 0;
};
const std::vector<MenuRequest> &MenuRequests();

struct ProgramRun {
    int Mode = 0;
    std::string Command;
    bool Hidden = false; // from RunAndWait, without a terminal window
};
const std::vector<ProgramRun> &ProgramRuns();
// With true, RunProgram and RunAndWait also run each command through /bin/sh -c (standard input
// /dev/null) and give its exit status; off by default, when they only record and give 0.
void RunProgramsInShell(bool run);
int UserScreenShown();

// Pipes: OpenPipe takes the lowest free slot of four. Output and the end arrive as notify events.
void FailNextPipe();
bool PipeInUse(int id);
std::string PipeCommand(int id);
std::string PipeDirectory(int id); // where the child was started; empty for the editor's own
void PipeWrite(int id, std::string_view data);
void PipeEnd(int id, int exitStatus);

void SetClipboard(std::string_view text);
void SetClipboardFails(bool fails); // reads fail until cleared
std::string Clipboard();
std::string Primary(); // the primary selection the editor holds, empty for none

} // namespace headless
