/*
 * Implements the console screen driver over one shadow screen. Cell writes, reads, fills and
 * scrolls change only the shadow, and ScreenFlush sends its difference to the terminal only while
 * the terminal modes are on. Caret and pointer visibility are kept in flags beside the shadow, and
 * the pointer position is whatever MouseNotePos last recorded.
 */
#include "console/con_screen.h"

#include "platform/term_screen.h"
#include "platform/term_tty.h"

namespace {

// A function-local static, so the shadow is built on its first use.
ShadowScreen &Shadow() {
    static ShadowScreen screen;
    return screen;
}

int PointerShown = 0;
int CaretShown = 0;
// Both stay -1 until the first mouse report; MouseQueryPos fails while PointerX is negative.
int PointerX = -1, PointerY = -1;

} // namespace

const ShadowScreen &ScreenShadow() {
    return Shadow();
}

int ScreenWriteBox(int x, int y, int w, int h, const TCell *cells) {
    Shadow().WriteBox(x, y, w, h, cells);
    return 0;
}

int ScreenReadBox(int x, int y, int w, int h, TCell *cells) {
    Shadow().ReadBox(x, y, w, h, cells);
    return 0;
}

int ScreenWriteLineRepeat(int x, int y, int w, int h, const TCell *cells) {
    Shadow().WriteLineRepeat(x, y, w, h, cells);
    return 0;
}

int ScreenFillBox(int x, int y, int w, int h, TCell cell) {
    Shadow().FillBox(x, y, w, h, cell);
    return 0;
}

int ScreenScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n) {
    Shadow().ScrollBox(way, x, y, w, h, attr, n);
    return 0;
}

int ScreenClear() {
    ShadowScreen &s = Shadow();
    // Every cell becomes a space in attribute 0x07, over the shadow's current size.
    s.FillBox(0, 0, s.Width(), s.Height(), TCell{U' ', 0x07});
    return 0;
}

int ScreenSetGridSize(int cols, int rows) {
    // Succeeds only for the size the shadow already has; nothing is resized here.
    return cols == Shadow().Width() && rows == Shadow().Height() ? 0 : -1;
}

int ScreenQueryGridSize(int *cols, int *rows) {
    if (cols) *cols = Shadow().Width();
    if (rows) *rows = Shadow().Height();
    return 0;
}

int ScreenSetCaret(int x, int y) {
    Shadow().SetCursor(x, y);
    return 0;
}

int ScreenQueryCaret(int *x, int *y) {
    if (x) *x = Shadow().CursorX();
    if (y) *y = Shadow().CursorY();
    return 0;
}

int ScreenShowCaret() {
    CaretShown = 1;
    Shadow().SetCursorVisible(true);
    return 0;
}

int ScreenHideCaret() {
    CaretShown = 0;
    Shadow().SetCursorVisible(false);
    return 0;
}

int ScreenIsCaretShown() {
    return CaretShown == 1;
}

int ScreenSetCaretShape(int start, int end) {
    Shadow().SetCursorShape(start, end);
    return 0;
}

void ScreenUseCursorStyles(bool use) {
    Shadow().UseCursorStyles(use);
}

int ScreenSetTitle(const char *, const char *) {
    return 0;
}

int MouseShowPointer() {
    PointerShown = 1;
    TtyMouse(true);
    return 0;
}

int MouseHidePointer() {
    PointerShown = 0;
    TtyMouse(false);
    return 0;
}

int MouseIsPointerShown() {
    return PointerShown == 1;
}

int MouseQueryPos(int *x, int *y) {
    if (PointerX < 0) return -1;
    if (x) *x = PointerX;
    if (y) *y = PointerY;
    return 0;
}

int MouseSetPos(int, int) {
    return -1;
}

int MouseQueryButtons(int *n) {
    if (n) *n = 3;
    return 0;
}

void MouseNotePos(int x, int y) {
    PointerX = x;
    PointerY = y;
}

void SaveUserScreen() {}

int RestoreUserScreen() {
    TtyShowNormalScreen(true);
    return 1;
}

void ReturnFromUserScreen() {
    TtyShowNormalScreen(false);
    // The terminal showed the user screen meanwhile, so the shadow is marked invalid and the next
    // flush rewrites every cell.
    Shadow().Invalidate();
}

unsigned long long ScreenRowWritten(int y) {
    return Shadow().RowWritten(y);
}

void ScreenResize(int cols, int rows) {
    Shadow().Resize(cols, rows);
}

void ScreenInvalidate() {
    Shadow().Invalidate();
}

void ScreenFlush() {
    // Outside the terminal modes nothing is written and Diff is not taken.
    if (TtyInModes()) TtyWrite(Shadow().Diff());
}
