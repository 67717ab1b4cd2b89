#pragma once

// The terminal the console program runs in: its modes, its size, reading and writing, and putting
// it back as it was found on every way out - a normal exit, exit() from anywhere, abort() (failed
// internal checks), and every signal whose default ends the program (SIGSEGV, SIGABRT and the like;
// those that can come back to the loop until the front end takes them over, platform/exit_signals).
// While the editor's modes are on, what the program writes to stderr is kept aside and shown on
// the normal screen when they are left, so that a last message is never lost on the alternate
// screen. SIGTSTP leaves the modes and stops; SIGCONT brings them back and asks for a redraw.

#include <string_view>

#include "platform/term_keys.h"

// Opens the terminal: fd, or /dev/tty when fd is -1 (the descriptor given stays the caller's).
// Saves its modes and installs the handlers. false when it is not a terminal.
bool TtyOpen(int fd = -1);
// Leaves the editor's modes and closes the terminal.
void TtyClose();
bool TtyIsOpen();
int TtyFd();
TermFlavour TtyFlavour(); // from TERM
unsigned char TtyEraseChar();

// The editor's modes: raw input (no echo, no signals from keys, no flow control), the alternate
// screen, keypad-transmit, modifyOtherKeys level 2, no autowrap, bracketed paste (mode 2004), and
// mouse reports (modes 1002 and 1006) while TtyMouse is on.
void TtyEnterModes();
// Back to the modes found at open and the normal screen.
void TtyLeaveModes();
bool TtyInModes();
void TtyMouse(bool on);
// Inside the editor's modes: the normal screen shown (true) or the alternate one back (false);
// the input stays raw.
void TtyShowNormalScreen(bool shown);

void TtyWrite(std::string_view bytes);
// What is there to read now, without waiting: the byte count, 0 for none, -1 when the terminal is
// gone.
int TtyRead(char *buf, int len);
// Waits for input on the terminal or a wake-up of the loop (LoopWake), at most timeoutMs (-1 without
// limit). 1: the terminal has input; 0: woken or timed out; -1: the terminal hung up.
int TtyWait(int timeoutMs);
// The size in cells; 80 x 25 when the terminal does not tell.
void TtyQuerySize(int &width, int &height);

// Set by SIGWINCH; read and cleared.
bool TtyTakeResized();
// Set after a resume: what the terminal shows is not known any more. Read and cleared.
bool TtyTakeRedraw();

// The terminal put back for an end of the program; safe in a signal handler, does nothing twice.
void TtyRestoreForExit();
