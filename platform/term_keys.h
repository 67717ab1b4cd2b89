#pragma once

// Turns the bytes a terminal sends into key codes and mouse reports. It is a pure function of the
// bytes and of the time they arrived: nothing here reads a terminal or a clock.
//
// Understood: single bytes (control characters as Ctrl+letter, UTF-8 text one event per byte),
// Alt+key as ESC + key, legacy xterm and linux-console sequences with modifiers (CSI 1;m X, CSI n;m ~,
// SS3, the keypad in keypad-transmit mode), CSI u, xterm's modifyOtherKeys (CSI 27;m;k ~) and mouse
// reports (SGR, mode 1006, and the older X10 form), and bracketed paste (ESC [200~ text ESC [201~),
// whose text comes as one input and never as keys. Anything else that starts with ESC [ or ESC O,
// and every control string (ESC ] ... BEL and the like), is swallowed whole, so no part of an
// unknown sequence is ever typed into a buffer. Decoding is linear in the bytes; a sequence longer
// than any real one is dropped up to its end.

#include <deque>
#include <string>
#include <string_view>

#include "config/c_keycode.h"

// Where the sequences of the terminal differ: the linux console sends ESC [ [ A for F1 and, in
// keypad-transmit mode, ESC O Q R S l for the gray / * - + keys.
enum class TermFlavour { Xterm, Linux };

struct TermMouse {
    int X = 0, Y = 0;  // cell, 0-based
    int Buttons = 0;   // held after this report: 1 left, 2 right, 4 middle
    int Wheel = 0;     // -1 a notch up, 1 a notch down; Buttons are then those still held
    TKeyCode Mods = 0; // KeyModShift, KeyModAlt, KeyModCtrl
};

struct TermInput {
    enum class Kind { Key, Mouse, Paste } What = Kind::Key;
    TKeyCode Code = 0; // a key
    TermMouse Mouse;   // a mouse report
    std::string Text;  // pasted text, never empty, as the terminal sent it
};

class KeyDecoder {
  public:
    // A lone ESC is the Esc key once this long has passed with no byte after it.
    static constexpr int kEscTimeoutMs = 40;
    // A paste whose end marker does not come is taken as it stands once the input has paused this
    // long; one larger than kMaxPaste comes in pieces of that size.
    static constexpr int kPasteTimeoutMs = 1000;
    static constexpr std::size_t kMaxPaste = std::size_t(64) << 20;

    // erase: the terminal's erase character (VERASE); when it is 0x08, that byte is BackSp rather
    // than Ctrl+BackSp.
    explicit KeyDecoder(TermFlavour flavour = TermFlavour::Xterm, unsigned char erase = 0x7F);

    void Feed(std::string_view bytes, long long nowMs);
    // The next decoded input; false when there is none yet (an incomplete sequence waits for its
    // end or for the timeout).
    bool Next(TermInput &out, long long nowMs);
    // Milliseconds until an incomplete sequence or paste is settled by its timeout; -1 when none
    // waits.
    int PendingTimeout(long long nowMs) const;
    bool Idle() const { return Start >= Bytes.size() && Ready.empty() && !Pasting; }
    // Bytes received and not yet decoded.
    std::size_t Undecoded() const { return Bytes.size() - Start; }

  private:
    enum class Parse { Done, NeedMore };
    Parse ParseOne(bool timedOut);
    Parse DropRest(bool timedOut);
    Parse ParseEscape(std::size_t at, TKeyCode extraMods, bool timedOut);
    Parse ParseString(bool timedOut);
    Parse ParsePaste(bool timedOut);
    void TakePaste(std::string_view text);
    void EndPaste();
    std::size_t ParseCsi(std::size_t at, TKeyCode extraMods);
    std::size_t ParseSs3(std::size_t at, TKeyCode extraMods);
    void CsiFinal(char final, char prefix, const int *params, int count, TKeyCode mods);
    void Ss3Final(char final, TKeyCode mods);
    void SgrMouse(const int *params, int count, bool release);
    void MouseReport(int code, int x, int y, bool release);
    void PushKey(TKeyCode code);
    void PushCodepoint(unsigned long cp, TKeyCode mods);
    TKeyCode ByteKey(unsigned char byte) const;

    TermFlavour Flavour;
    unsigned char Erase;
    std::size_t Avail() const { return Bytes.size() - Start; }
    unsigned char At(std::size_t i) const { return static_cast<unsigned char>(Bytes[Start + i]); }

    std::string Bytes;     // received; decoded up to Start
    std::size_t Start = 0; // cut off the front now and then, so that decoding stays linear
    // A sequence too long to be real is being dropped: up to its final byte, or to the end of a
    // control string.
    enum class Drop { None, ToFinal, ToStringEnd } Dropping = Drop::None;
    long long LastByteMs = 0;
    int Held = 0;          // mouse buttons held, as the reports told
    bool Pasting = false;  // between the paste markers
    std::string PasteText; // the paste so far
    std::deque<TermInput> Ready;
};
