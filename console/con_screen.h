#pragma once

// The console's screen driver: rectangles of cells, scrolling, the screen size, the hardware
// cursor, the mouse pointer and the user screen. The cells go to a shadow of the terminal that
// ScreenFlush writes out as a difference, when the input is idle; every write is clipped to the
// screen. Results are 0 unless said otherwise.

#include "editor/e_cell.h"

class ShadowScreen;

int ScreenWriteBox(int x, int y, int w, int h, const TCell *cells);
int ScreenReadBox(int x, int y, int w, int h, TCell *cells);
int ScreenWriteLineRepeat(int x, int y, int w, int h, const TCell *cells);
int ScreenFillBox(int x, int y, int w, int h, TCell cell);
// way 0 up, 1 down, 2 left, 3 right by n; the uncovered cells become blanks in attr.
int ScreenScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n);
int ScreenClear();
// A terminal's size is the user's to change: -1 for any size but the current one.
int ScreenSetGridSize(int cols, int rows);
int ScreenQueryGridSize(int *cols, int *rows);
int ScreenSetCaret(int x, int y);
int ScreenQueryCaret(int *x, int *y);
int ScreenShowCaret();
int ScreenHideCaret();
int ScreenIsCaretShown();
int ScreenSetCaretShape(int start, int end);
void ScreenUseCursorStyles(bool use);                          // the linux console has no cursor shapes
int ScreenSetTitle(const char *title, const char *shortTitle); // no effect on a console

// The pointer is the terminal's own; "shown" means that mouse reports are asked for.
int MouseShowPointer();
int MouseHidePointer();
int MouseIsPointerShown();
int MouseQueryPos(int *x, int *y); // the last reported cell; -1 before any report
int MouseSetPos(int x, int y);     // -1: a terminal cannot move its pointer
int MouseQueryButtons(int *n);
void MouseNotePos(int x, int y); // from each mouse report

// The user screen is the terminal's normal screen, which it keeps while the editor shows the
// alternate one: saving needs nothing, restoring shows it, returning shows the editor's again.
void SaveUserScreen();
int RestoreUserScreen();
void ReturnFromUserScreen();

// Changes whenever screen row y is written (see ShadowScreen::RowWritten).
unsigned long long ScreenRowWritten(int y);

// The shadow follows a new terminal size (its content is kept where it overlaps).
void ScreenResize(int cols, int rows);
// The terminal's content is unknown: the next flush writes every cell.
void ScreenInvalidate();
// Brings the terminal up to date with the shadow.
void ScreenFlush();
// The shadow itself, for the tests that compare it with a terminal model.
const ShadowScreen &ScreenShadow();
