#pragma once

// The front-end contract: the whole of how the editor core reaches the screen, the keyboard and
// mouse, dialogs, the clipboard and child programs. Each program links exactly one front end that
// defines everything declared here, except the few members marked "core" (views/gui.cpp).

#include <cstdarg>
#include <memory>
#include <string>

#include "editor/e_cell.h"
#include "views/g_event.h"

class GFrame;
class GView;
class EModel;
class EBuffer;
struct SearchReplaceRecord;
struct ViewPeer;  // front-end state of a view, opaque to the core
struct FramePeer; // front-end state of a frame, opaque to the core

// The application. EGUI derives from it; the loop runs while doLoop is non-zero.
class GUI {
  public:
    int fArgc;
    char **fArgv;
    int doLoop = 0;

    // Brings the front end up and sets gui; -1 sizes mean the front end's default.
    GUI(int &argc, char **argv, int width, int height);
    virtual ~GUI();
    // Hands an event with What != 0 to the view's HandleEvent.
    virtual int DispatchEvent(GFrame *frame, GView *view, GEvent &event);
    virtual int Start(int &argc, char **argv); // core: 0 = started
    virtual void Stop();                       // core: nothing

    // Start, then ProcessEvent while doLoop, then Stop (only when Start gave 0).
    int Run();
    // One event to DispatchEvent; when none waits, frames are updated first.
    int ProcessEvent();
    int ShowUserScreen();
    int RunProgram(int mode, const char *command);
    // A command line whose output no one reads (a print command), run and waited for: its exit
    // status. No terminal window opens for it; the console runs it as RunProgram does.
    int RunAndWait(const char *command);
    // Child output on a pipe: id 0 to 3 or -1; NotifyPipeData events tell `notify` about data.
    // The child starts in directory (the editor's own when none): the editor's never changes.
    int OpenPipe(const char *command, EModel *notify, const char *directory = nullptr);
    // n > 0 bytes copied, 0 nothing yet, -1 the child ended and all was read.
    int ReadPipe(int id, void *buf, int len);
    int ClosePipe(int id); // the child's exit status
    // Another model receives the pipe's notifications; -1 for a pipe not in use.
    int SetPipeTarget(int id, EModel *notify);

    void StopLoop();                 // core
    void DeleteFrame(GFrame *frame); // core
};

// A top-level window holding a ring of views.
class GFrame {
  public:
    GFrame *Prev = nullptr;
    GFrame *Next = nullptr;
    GView *Top = nullptr;    // first view; views ring through Next/Prev
    GView *Active = nullptr; // the view with the focus
    std::unique_ptr<FramePeer> Peer;
    std::string Menu; // name of the menu bar shown

    // Links the frame into the ring as frames; hidden until Show.
    GFrame(int width, int height);
    virtual ~GFrame();
    virtual void Update();  // UpdateMenu, then every view's Update
    virtual void Repaint(); // every view's Repaint
    virtual void UpdateMenu();

    void SetTitle(const char *title, const char *shortTitle);
    void SelectNextView(int backward);
    int SetMenu(const char *name);
    int OpenMenuByKey(char key);
    int ShowPopupMenu(const char *name);
    void Show();
    void Activate();

    static bool IsOnlyFrame(GFrame *frame); // core
};

// A pane: cells whose last row is the status line. Coordinates are cells inside the view.
class GView {
  public:
    GFrame *Parent = nullptr;
    GView *Next = nullptr;
    GView *Prev = nullptr;
    std::unique_ptr<ViewPeer> Peer;
    int Result = 0; // -2 while RunModal runs

    // -1 sizes: the frame places the view (a later view takes the lower part of the active one).
    GView(GFrame *parent, int width, int height);
    virtual ~GView();
    virtual int RunModal(); // events until EndModal; -1 when another view is modal
    virtual void Update();
    virtual void Repaint();
    virtual void Activate(int gotFocus);
    virtual void Resize(int width, int height); // base: Repaint
    virtual void HandleEvent(GEvent &event);

    // Cell output: 0, or -1 when the rectangle is not inside the view. cells holds w * h cells.
    int WriteBox(int x, int y, int w, int h, const TCell *cells);
    int WriteLineRepeat(int x, int y, int w, int h, const TCell *cells);   // one row of w, h times
    int ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n); // 0 up 1 down 2 left 3 right
    int QueryGridSize(int *w, int *h);
    int SetCaret(int x, int y);
    int ShowCaret();
    int HideCaret();
    int SetCaretShape(int start, int end); // percent of the cell height, 0 at the top
    int SetVScroll(int pos, int amount, int total);
    int SetHScroll(int pos, int amount, int total);
    int GrowHeight(int n); // rows taken from the next view; -1 when refused
    void EndModal(int result);
    int IsActive();
    int GrabMouse(int grab); // non-zero on success
};

int MultipleFramesAllowed();
[[noreturn]] void FatalError(int exitCode, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Line-drawing characters by index 0 to 20 (5 the vertical bar, 13 and 14 the text marks).
char32_t GetDrawChar(int index);

// Dialogs, asked for only when their FrontEndCaps bit is set. args: count labels, a format and its
// arguments; the result is the button index, count - 1 when the box is closed.
int DialogChoice(GView *view, const char *title, int count, va_list args, int flags);
int DialogPrompt(GView *view, const char *prompt, int bufLen, char *buffer, int historyId);
int DialogFileName(GView *view, const char *title, int bufLen, char *name, int flags);
int DialogFind(GView *view, SearchReplaceRecord *record);
int DialogFindReplace(GView *view, SearchReplaceRecord *record);
// The system clipboard's text with LF line ends: 0; -1 (out empty) when it could not be read.
int ReadClipboardText(std::string &out);
int WriteClipboardText(const std::string &text);
// A mouse selection's text for the display's primary selection (none where there is no display),
// and its release when that selection has changed or gone; only the copy and cut commands write
// the clipboard.
int WritePrimaryText(const std::string &text);
void ReleasePrimaryText();
// core: the scrap buffer SS from the clipboard (0) and back (1); the scrap of a mouse selection in
// b to the primary selection (1), held there until the block changes or goes (PrimaryFollowsBlock,
// run when the views are brought up to date).
int ClipboardToScrap();
int ScrapToClipboard();
int ScrapToPrimary(EBuffer &b);
void PrimaryFollowsBlock();

constexpr int kCapChoiceBox = 0x01;
constexpr int kCapPrompt = 0x02;
constexpr int kCapFileDialog = 0x08;
constexpr int kCapFind = 0x10;
constexpr int kCapFindReplace = 0x20;

extern GUI *gui;
extern GFrame *frames; // head of the ring of frames, the current frame
extern int FrontEndCaps;
extern int ShowVScroll, ShowHScroll, ShowMenuBar, ToolBarMode;
