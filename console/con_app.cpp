// The console's application object and the free functions of the front-end contract: the user
// screen, shell commands in the terminal, the fatal-error exit and the line-drawing characters.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/c_globals.h"
#include "console/con_input.h"
#include "console/con_peer.h"
#include "console/con_screen.h"
#include "editor/e_check.h"
#include "editor/e_format.h"
#include "platform/exit_rescue.h"
#include "platform/pipe_slots.h"
#include "platform/shell_run.h"
#include "platform/term_tty.h"
#include "platform/utf8.h"

GUI *gui = nullptr;
GFrame *frames = nullptr;
int FrontEndCaps = 0;
int ShowVScroll = 1;
int ShowHScroll = 1;
int ShowMenuBar = 1;
int ToolBarMode = 0;

namespace {

constexpr const char *kCheckUnit = "con_os2";

// The code page 437 characters of the ASCII line-drawing table.
constexpr unsigned char kAsciiTab[21] = {0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
                                         0x1A, 0x2E, 0x04, 0x2D, 0x2B, 0x2B, 0x23, 0x2B, 0x1B, 0x1A};

// The application object that brought the console up, and so takes it down.
GUI *ConsoleOwner = nullptr;

void ConsoleSuspend() {
    RestoreUserScreen();
    ConsoleRestoreModes();
}

void ConsoleResume() {
    SaveUserScreen();
    ConsoleSetModes();
    int w = 0, h = 0;
    TtyQuerySize(w, h);
    ScreenResize(w, h);
}

} // namespace

GUI::GUI(int &argc, char **argv, int width, int height) : fArgc(argc), fArgv(argv) {
    // Without a terminal gui stays none, which start-up reports as a display that did not start.
    if (!ConsoleInit()) return;
    ConsoleOwner = this;
    SaveUserScreen();
    ScreenSetGridSize(width, height);
    gui = this;
}

GUI::~GUI() {
    if (ConsoleOwner == this) {
        RestoreUserScreen();
        ConsoleDone();
        ConsoleOwner = nullptr;
    }
    if (gui == this) gui = nullptr;
}

int GUI::ShowUserScreen() {
    MouseHidePointer();
    RestoreUserScreen();
    // Child programs' notifications that come meanwhile are kept for the loop, not lost.
    bool kept[kPipeSlots] = {};
    GEvent event;
    for (;;) {
        if (ConsoleGetEvent(kMaskKeys, &event, -1, 1) != 0) break; // no input at all
        if (event.What == EventKeyDown) break;
        if (event.What == EventNotify && event.Param1 >= 0 && event.Param1 < kPipeSlots)
            kept[event.Param1] = true;
    }
    for (int id = 0; id < kPipeSlots; id++)
        if (kept[id]) RepostPipeData(id);
    ReturnFromUserScreen();
    MouseShowPointer();
    if (frames) frames->Repaint();
    return 1;
}

int GUI::RunProgram(int, const char *command) {
    int w = 0, h = 0;
    ScreenQueryGridSize(&w, &h);
    MouseHidePointer();
    ConsoleSuspend();
    int result = RunShellCommand(command, TtyFd());
    ConsoleResume();
    MouseShowPointer();
    int nw = 0, nh = 0;
    ScreenQueryGridSize(&nw, &nh);
    if (frames && (nw != w || nh != h)) FrameLayout::ResizeFrame(frames, nw, nh);
    if (frames) frames->Repaint();
    return result;
}

int GUI::RunAndWait(const char *command) {
    return RunProgram(0, command);
}

int MultipleFramesAllowed() {
    return 0;
}

// The terminal is put back first, so that the message is seen and the shell is usable.
void FatalError(int exitCode, const char *fmt, ...) {
    TtyRestoreForExit();
    va_list args;
    va_start(args, fmt);
    std::string message = FormatV(fmt, args);
    va_end(args);
    // A name in it (an option, a configuration file) must not act on the terminal.
    std::fputs(EscapedForTerminal(message, true).c_str(), stderr);
    if (message.empty() || message.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
    std::exit(exitCode);
}

void ConsoleEndOnSignal(int sig) {
    // Nothing is taken down: the buffers stay as they are, for the copies only.
    std::_Exit(EndForExitSignal("wib", sig, TtyRestoreForExit));
}

char32_t GetDrawChar(int index) {
    E_CHECK_TEXT(index >= 0 && index < 21, "index >= 0 && index < strlen(tab)");
    return AsciiDrawChars ? Cp437Glyph(kAsciiTab[index]) : Cp437DrawChar(index);
}
