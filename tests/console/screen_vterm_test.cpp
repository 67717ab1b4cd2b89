// The cell writer against a real terminal model: what libvterm shows equals the shadow, glyphs and
// colours included, through changes, scrolls and resizes; text with control bytes puts no control
// sequence on the terminal.

#include <random>
#include <termios.h>

#include "console/console_fixture.h"
#include "platform/term_screen.h"

namespace {

// The palette index a PC colour is shown in: the ANSI colour, bright ones as 8 to 15.
int PaletteOf(int pc) {
    // Bit 3 of the PC colour adds 8 and the low three bits go through AnsiColor, so PC colour 12
    // becomes 8 plus AnsiColor(4).
    return (pc & 8 ? 8 : 0) + AnsiColor(pc & 7);
}

// Each check flushes the writer and lets Term read the pty before comparing, so the terminal model
// and the shadow hold the same frame.
class ScreenOnTerminal : public ConsoleTest {
  protected:
    // Every cell of the terminal against the shadow; stops at the first few differences.
    void ExpectTerminalShowsShadow(const char *when) {
        // Without the flush the writer's pending cells stay unsent. Without Sync the model may not
        // have read them yet, so the comparison would see an older frame.
        ScreenFlush();
        Term.Sync();
        const ShadowScreen &s = ScreenShadow();
        // A width mismatch would misalign every later cell comparison, so it ends the check at
        // once.
        ASSERT_EQ(s.Width(), Term.Cols());
        // Counts mismatches. Both loops stop at five so a broken frame gives a short report rather
        // than thousands of failures.
        int wrong = 0;
        for (int y = 0; y < s.Height() && wrong < 5; y++)
            for (int x = 0; x < s.Width() && wrong < 5; x++) {
                TCell want = s.At(x, y);
                PtyTerminal::Cell got = Term.At(x, y);
                // The expected glyph goes through SafeGlyph, the substitution the writer is
                // expected to apply. The attribute's low nibble is the foreground and its high
                // nibble the background, so attribute 0x1E expects PaletteOf(14) on PaletteOf(1).
                bool same = got.Ch == SafeGlyph(want.Ch) && got.Fg == PaletteOf(want.Attr & 15) &&
                            got.Bg == PaletteOf(want.Attr >> 4);
                if (!same) {
                    wrong++;
                    ADD_FAILURE() << when << ": cell " << x << "," << y << " shows U+" << std::hex
                                  << unsigned(got.Ch) << " in " << std::dec << got.Fg << " on " << got.Bg
                                  << ", the shadow holds U+" << std::hex << unsigned(want.Ch) << " attribute "
                                  << unsigned(want.Attr);
                }
            }
        // The position is compared only while the caret is shown, because a hidden caret's place
        // on the terminal is not meaningful.
        if (ScreenIsCaretShown()) {
            int cx = 0, cy = 0;
            ScreenQueryCaret(&cx, &cy);
            EXPECT_EQ(Term.CursorX(), cx) << when;
            EXPECT_EQ(Term.CursorY(), cy) << when;
        }
        // Visibility itself is compared in both states, so a hide that never reached the terminal
        // also fails.
        EXPECT_EQ(Term.CursorVisible(), bool(ScreenIsCaretShown())) << when;
    }

    // A fixed seed makes every run replay the same boxes, so a failure reproduces.
    std::mt19937 Random{1234};
    // Any of the 256 code page 437 glyphs with any of 256 attribute values.
    TCell RandomCell() {
        return TCell{Cp437Glyph(static_cast<unsigned char>(Random() & 0xFF)),
                     static_cast<TAttr>(Random() & 0xFF)};
    }
    void RandomBox() {
        const ShadowScreen &s = ScreenShadow();
        // Width and height run from 0 to one past the screen, and the corner from 2 before to 1
        // past each edge. On 80 columns, w is 0 to 81 and x is -2 to 81, so boxes may be empty,
        // start off screen or overhang any side.
        int w = int(Random() % unsigned(s.Width() + 2)), h = int(Random() % unsigned(s.Height() + 2));
        int x = int(Random() % unsigned(s.Width() + 4)) - 2, y = int(Random() % unsigned(s.Height() + 4)) - 2;
        // The product is taken in size_t. It is zero when w or h is 0, and the write then gets an
        // empty buffer.
        std::vector<TCell> cells(std::size_t(w) * std::size_t(h));
        for (TCell &c : cells)
            c = RandomCell();
        // Picks one of four operations with equal chance.
        switch (Random() % 4) {
        case 0: ScreenWriteBox(x, y, w, h, cells.data()); break;
        case 1: ScreenFillBox(x, y, w, h, RandomCell()); break;
        // The first argument takes one of four values and the last one of five. The fill attribute
        // comes from a random cell.
        case 2: ScreenScrollBox(int(Random() % 4), x, y, w, h, RandomCell().Attr, int(Random() % 5)); break;
        default:
            // Skipped when w is 0. The random h is passed as it stands, including 0.
            if (w > 0) ScreenWriteLineRepeat(x, y, w, h, cells.data());
            break;
        }
    }
};

TEST_F(ScreenOnTerminal, TheTerminalShowsTheShadow) {
    // 80 by 25 cells. The glyph index wraps every 256 cells while the attribute steps by 7, so
    // neighbouring cells differ in both glyph and colour.
    std::vector<TCell> all(80 * 25);
    for (std::size_t i = 0; i < all.size(); i++)
        all[i] = TCell{Cp437Glyph(static_cast<unsigned char>(i)), static_cast<TAttr>(i * 7)};
    ScreenWriteBox(0, 0, 80, 25, all.data());
    ScreenSetCaret(10, 5);
    ScreenShowCaret();
    ExpectTerminalShowsShadow("every glyph of code page 437 in every attribute");
    // Forty rounds of three random boxes and a random caret position. Rounds 3, 10, 17 and so on
    // hide the caret, so both hiding and showing again are checked.
    for (int round = 0; round < 40; round++) {
        for (int i = 0; i < 3; i++)
            RandomBox();
        ScreenSetCaret(int(Random() % 80), int(Random() % 25));
        if (round % 7 == 3)
            ScreenHideCaret();
        else
            ScreenShowCaret();
        ExpectTerminalShowsShadow("after random writes and scrolls");
        // Later rounds build on the screen left by earlier ones, so the test stops at the first
        // failing round.
        if (HasFailure()) return;
    }
}

TEST_F(ScreenOnTerminal, ResizedToAnySize) {
    // The sizes take in a single cell, a very wide screen and a very short one, and end back at 80
    // by 25.
    const int sizes[][2] = {{1, 1}, {2, 5}, {500, 40}, {120, 3}, {80, 25}};
    for (const auto &size : sizes) {
        // The terminal model is resized before the writer, so the writer's output for the new size
        // lands on a terminal that already has it.
        Term.Resize(size[0], size[1]);
        ScreenResize(size[0], size[1]);
        for (int i = 0; i < 5; i++)
            RandomBox();
        // The bottom right cell is the last position the caret can take at each size.
        ScreenSetCaret(size[0] - 1, size[1] - 1);
        ExpectTerminalShowsShadow("resized");
        if (HasFailure()) return;
    }
}

TEST_F(ScreenOnTerminal, CursorShapes) {
    ScreenShowCaret();
    // Each shape change needs its own flush and sync before the model reports it.
    ScreenSetCaretShape(0, 100);
    ScreenFlush();
    Term.Sync();
    EXPECT_EQ(Term.CursorShape(), 1) << "block";
    ScreenSetCaretShape(85, 100);
    ScreenFlush();
    Term.Sync();
    EXPECT_EQ(Term.CursorShape(), 2) << "underline";
}

// Whatever a file holds is drawn as glyphs: each byte becomes its code page 437 character, and the
// bytes that go to the terminal are only the writer's own cursor moves, colours and cursor modes.
TEST_F(ScreenOnTerminal, ControlBytesInTextAreGlyphsOnly) {
    // The literal is split where a hex escape is followed by a hex digit, since a hex escape would
    // otherwise swallow the characters after it.
    const std::string text = "\x1b]0;owned\x07\x1b[2J\x1b[31m\x9b"
                             "5n\x1bP+q\x1b\\\x0d\x0a\x08\x7f\x9d"
                             "end";
    // A blank row in attribute 0x07, into which the text is put from column 0 in attribute 0x1E.
    std::vector<TCell> row(80, TCell{U' ', 0x07});
    PutTextCells(row.data(), 0, 80, text.data(), 0x1E, int(text.size()));
    // A marker in the bottom left cell. It would vanish if any of the text's bytes cleared the
    // screen.
    TCell mark{U'M', 0x07};
    ScreenWriteBox(0, 24, 1, 1, &mark);
    ExpectTerminalShowsShadow("before");
    // Discards everything sent so far, so the later TakeRaw holds only the bytes of the row write
    // and its flush.
    Term.TakeRaw();
    ScreenWriteBox(0, 3, 80, 1, row.data());
    ExpectTerminalShowsShadow("a line of control bytes");
    EXPECT_EQ(Term.Title(), "") << "no OSC reached the terminal";
    EXPECT_EQ(Term.At(0, 24).Ch, U'M') << "no clear reached the terminal";
    EXPECT_EQ(Term.At(0, 3).Ch, U'\u2190') << "ESC is shown as its glyph";
    std::string raw = Term.TakeRaw();
    for (std::size_t i = 0; i < raw.size(); i++) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        // 0xC2 followed by 0x80 to 0x9F is the UTF-8 form of U+0080 to U+009F, so this catches C1
        // controls sent encoded.
        if (c == 0xC2 && i + 1 < raw.size()) {
            unsigned char next = static_cast<unsigned char>(raw[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "a C1 control at byte " << i;
        }
        // Any C0 byte other than ESC, carriage return and line feed included, ends the test, as
        // does DEL on the next line.
        ASSERT_FALSE(c < 0x20 && c != 0x1B) << "control byte " << int(c) << " at " << i;
        ASSERT_NE(c, 0x7F) << "at " << i;
        // Bytes other than ESC may be text or UTF-8 continuation bytes and need no further check.
        if (c != 0x1B) continue;
        // ESC [ then parameters, then H, m, q (after a blank) or h/l of ?25: nothing else.
        ASSERT_LT(i + 1, raw.size());
        ASSERT_EQ(raw[i + 1], '[') << "at " << i;
        // After ESC and '[', an optional '?' and then any digits and semicolons are skipped,
        // leaving j on the final byte.
        std::size_t j = i + 2;
        bool query = j < raw.size() && raw[j] == '?';
        if (query) j++;
        while (j < raw.size() && ((raw[j] >= '0' && raw[j] <= '9') || raw[j] == ';'))
            j++;
        ASSERT_LT(j, raw.size());
        std::string seq = raw.substr(i, j + 1 - i);
        // A sequence with '?' must be exactly one of the two cursor visibility sequences. Any
        // other must end in H or m, or in a space followed by q.
        bool ok = query ? (seq == "\x1b[?25h" || seq == "\x1b[?25l")
                        : (raw[j] == 'H' || raw[j] == 'm' ||
                           (raw[j] == ' ' && j + 1 < raw.size() && raw[j + 1] == 'q'));
        // substr(1) drops the ESC so the message prints readably.
        EXPECT_TRUE(ok) << "an unexpected sequence at " << i << ": " << seq.substr(1);
    }
}

// The editor's modes are put on the terminal at start and taken off at the end.
TEST_F(ScreenOnTerminal, ModesAtStartAndEnd) {
    // Syncs before taking the raw bytes so that all start-up output is included.
    Term.Sync();
    std::string start = Term.TakeRaw();
    // Each sequence only has to appear somewhere in the start-up bytes. Their order is not
    // checked.
    for (const char *mode : {"\x1b[?1049h", "\x1b[?1h\x1b=", "\x1b[>4;2m", "\x1b[?7l", "\x1b[?1002h",
                             "\x1b[?1006h", "\x1b[?2004h"})
        EXPECT_NE(start.find(mode), std::string::npos) << "asked for " << mode + 1;
    EXPECT_TRUE(Term.AltScreen());
    // The slave's termios shows the line settings the program put in place: echo, canonical input,
    // signal keys, extended input processing, flow control and CR translation all off.
    termios t{};
    ASSERT_EQ(tcgetattr(Term.Slave(), &t), 0);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
    // Destroying the application is what must write the end sequences and restore the line
    // settings.
    App.reset();
    Term.Sync();
    std::string end = Term.TakeRaw();
    for (const char *mode : {"\x1b[?1049l", "\x1b[?1l\x1b>", "\x1b[>4m", "\x1b[?7h", "\x1b[?1002l",
                             "\x1b[?1006l", "\x1b[?2004l", "\x1b[?25h"})
        EXPECT_NE(end.find(mode), std::string::npos) << "left " << mode + 1;
    EXPECT_FALSE(Term.AltScreen());
    ASSERT_EQ(tcgetattr(Term.Slave(), &t), 0);
    // After the end, only ICANON and ECHO are checked, not a full comparison with the settings
    // before start.
    EXPECT_NE(t.c_lflag & ICANON, 0u) << "the terminal's own modes are back";
    EXPECT_NE(t.c_lflag & ECHO, 0u);
}

} // namespace
