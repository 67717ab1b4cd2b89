#include "platform/term_keys.h"

#include <algorithm>

namespace {

constexpr unsigned char kEsc = 0x1B;
// No real key or report is this long: a longer sequence is junk and is dropped whole, up to its
// end or the next pause in the input.
constexpr std::size_t kMaxSequence = 4096;
constexpr int kMaxParams = 16;
// A parameter above this is no key: the sequence is not understood.
constexpr int kMaxParam = 0x10FFFF;
// Decoded bytes are cut off the front once they are this many and the larger part.
constexpr std::size_t kCompactAt = 4096;
// What ends a bracketed paste; nothing else inside one means anything.
constexpr std::string_view kPasteEnd = "\x1b[201~";

// The modifier parameter of xterm's sequences: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
TKeyCode ModBits(int param) {
    if (param <= 1) return 0;
    int bits = param - 1;
    TKeyCode mods = 0;
    if (bits & 1) mods |= KeyModShift;
    if (bits & (2 | 8)) mods |= KeyModAlt;
    if (bits & 4) mods |= KeyModCtrl;
    return mods;
}

// The keys of the cursor block come from the separate (gray) keys of a PC keyboard.
constexpr TKeyCode Gray(TKeyCode key) {
    return key | KeyModGray;
}

TKeyCode TildeKey(int number) {
    switch (number) {
    case 1:
    case 7: return Gray(KeyHome);
    case 2: return Gray(KeyIns);
    case 3: return Gray(KeyDel);
    case 4:
    case 8: return Gray(KeyEnd);
    case 5: return Gray(KeyPgUp);
    case 6: return Gray(KeyPgDn);
    case 11: return KeyF1;
    case 12: return KeyF2;
    case 13: return KeyF3;
    case 14: return KeyF4;
    case 15: return KeyF5;
    case 17: return KeyF6;
    case 18: return KeyF7;
    case 19: return KeyF8;
    case 20: return KeyF9;
    case 21: return KeyF10;
    case 23: return KeyF11;
    case 24: return KeyF12;
    // F13 to F20: the linux console's default key map gives them to Shift+F1 to Shift+F8.
    case 25: return KeyF1 | KeyModShift;
    case 26: return KeyF2 | KeyModShift;
    case 28: return KeyF3 | KeyModShift;
    case 29: return KeyF4 | KeyModShift;
    case 31: return KeyF5 | KeyModShift;
    case 32: return KeyF6 | KeyModShift;
    case 33: return KeyF7 | KeyModShift;
    case 34: return KeyF8 | KeyModShift;
    default: return 0;
    }
}

TKeyCode LetterKey(char final) {
    switch (final) {
    case 'A': return Gray(KeyUp);
    case 'B': return Gray(KeyDown);
    case 'C': return Gray(KeyRight);
    case 'D': return Gray(KeyLeft);
    case 'H': return Gray(KeyHome);
    case 'F': return Gray(KeyEnd);
    case 'E': return KeyCenter;
    case 'P': return KeyF1;
    case 'Q': return KeyF2;
    case 'R': return KeyF3;
    case 'S': return KeyF4;
    default: return 0;
    }
}

} // namespace

KeyDecoder::KeyDecoder(TermFlavour flavour, unsigned char erase) : Flavour(flavour), Erase(erase) {}

void KeyDecoder::Feed(std::string_view bytes, long long nowMs) {
    if (bytes.empty()) return;
    // A pause ends a sequence that is being dropped: what comes after it is read afresh.
    if (Dropping != Drop::None && nowMs - LastByteMs >= kEscTimeoutMs) Dropping = Drop::None;
    // So does a pause in a paste whose end never came, also when nobody asked in between.
    if (Pasting && nowMs - LastByteMs >= kPasteTimeoutMs) ParsePaste(true);
    if (Start >= Bytes.size()) {
        Bytes.clear();
        Start = 0;
    } else if (Start >= kCompactAt && Start * 2 >= Bytes.size()) {
        Bytes.erase(0, Start);
        Start = 0;
    }
    Bytes.append(bytes);
    LastByteMs = nowMs;
}

bool KeyDecoder::Next(TermInput &out, long long nowMs) {
    bool timedOut = nowMs - LastByteMs >= kEscTimeoutMs;
    bool pasteTimedOut = nowMs - LastByteMs >= kPasteTimeoutMs;
    while (Ready.empty() && (Start < Bytes.size() || Pasting)) {
        Parse step = Pasting ? ParsePaste(pasteTimedOut) : ParseOne(timedOut);
        if (step == Parse::NeedMore) break;
    }
    if (Ready.empty()) return false;
    out = std::move(Ready.front());
    Ready.pop_front();
    return true;
}

int KeyDecoder::PendingTimeout(long long nowMs) const {
    if (!Ready.empty()) return 0;
    if (Start >= Bytes.size() && !Pasting) return -1;
    long long left = (Pasting ? kPasteTimeoutMs : kEscTimeoutMs) - (nowMs - LastByteMs);
    return left > 0 ? int(left) : 0;
}

void KeyDecoder::PushKey(TKeyCode code) {
    if (code == 0) return;
    TermInput in;
    in.Code = code;
    Ready.push_back(in);
}

TKeyCode KeyDecoder::ByteKey(unsigned char byte) const {
    switch (byte) {
    case 0x00: return ' ' | KeyModCtrl;
    case 0x08: return Erase == 0x08 ? KeyBackSp : KeyBackSp | KeyModCtrl;
    case 0x09: return KeyTab;
    case 0x0A: return 'J' | KeyModCtrl;
    case 0x0D: return KeyEnter;
    case 0x1B: return KeyEsc;
    case 0x7F: return KeyBackSp;
    default: return byte < 0x20 ? (byte + 0x40) | KeyModCtrl : byte;
    }
}

// Terminals number keys of their own there (kitty's keypad, tmux's keys): no text to type.
static bool PrivateUse(unsigned long cp) {
    return (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000;
}

// A key told by its character (CSI u, modifyOtherKeys): letters with Ctrl or Alt are upper case,
// Shift alone on a printable character is already in the character.
void KeyDecoder::PushCodepoint(unsigned long cp, TKeyCode mods) {
    bool printable = cp >= 0x20 && cp != 0x7F;
    if (printable && mods == KeyModShift) mods = 0;
    switch (cp) {
    case 8:
    case 127: PushKey(KeyBackSp | mods); return;
    case 9: PushKey(KeyTab | mods); return;
    case 13: PushKey(KeyEnter | mods); return;
    case 27: PushKey(KeyEsc | mods); return;
    default: break;
    }
    if (cp < 0x20) {
        PushKey(ByteKey(static_cast<unsigned char>(cp)) | mods);
    } else if (cp < 0x80) {
        if (cp >= 'a' && cp <= 'z' && (mods & (KeyModCtrl | KeyModAlt))) cp -= 0x20;
        PushKey(TKeyCode(cp) | mods);
    } else if (cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) && !PrivateUse(cp)) {
        // Text arrives as its UTF-8 bytes, one key each, as it does without the protocol.
        unsigned char buf[4];
        int n;
        if (cp < 0x800) {
            buf[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            n = 1;
        } else if (cp < 0x10000) {
            buf[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            n = 2;
        } else {
            buf[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            buf[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            n = 3;
        }
        buf[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        for (int i = 0; i < n; i++)
            PushKey(buf[i]);
    }
}

KeyDecoder::Parse KeyDecoder::ParseOne(bool timedOut) {
    if (Dropping != Drop::None) return DropRest(timedOut);
    unsigned char b = At(0);
    if (b != kEsc) {
        PushKey(ByteKey(b));
        Start++;
        return Parse::Done;
    }
    return ParseEscape(0, 0, timedOut);
}

// The rest of a sequence too long to be real, up to its end; what follows is read again.
KeyDecoder::Parse KeyDecoder::DropRest(bool timedOut) {
    std::size_t size = Avail(), i = 0;
    for (; i < size; i++) {
        unsigned char c = At(i);
        if (Dropping == Drop::ToFinal) {
            if (c >= 0x20 && c <= 0x3F) continue;
            if (c >= 0x40 && c <= 0x7E) i++;
            Dropping = Drop::None;
            break;
        }
        if (c == 0x07 || c == 0x18 || c == 0x1A) { // BEL ends the string, CAN and SUB abort it
            i++;
            Dropping = Drop::None;
            break;
        }
        if (c == kEsc) {
            if (i + 1 >= size && !timedOut) {
                Start += i;
                return Parse::NeedMore; // ESC \ may be on its way
            }
            if (i + 1 < size && At(i + 1) == '\\')
                i += 2;
            else if (i + 1 >= size)
                i++;
            Dropping = Drop::None;
            break;
        }
    }
    Start += i;
    return Parse::Done;
}

// The control strings (OSC, DCS, SOS, PM, APC) run to BEL or ESC \; nothing here asks for one.
static bool StringIntroducer(unsigned char c) {
    return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

KeyDecoder::Parse KeyDecoder::ParseEscape(std::size_t at, TKeyCode extraMods, bool timedOut) {
    std::size_t size = Avail();
    if (at + 1 >= size) {
        if (!timedOut) return Parse::NeedMore;
        PushKey(KeyEsc | extraMods);
        Start += at + 1;
        return Parse::Done;
    }
    unsigned char c = At(at + 1);
    if (c == '[' || c == 'O') {
        std::size_t end = c == '[' ? ParseCsi(at + 2, extraMods) : ParseSs3(at + 2, extraMods);
        if (end == 0) {
            if (!timedOut) return Parse::NeedMore;
            // Settled by the timeout: ESC [ alone was Alt+[; a longer fragment is dropped.
            if (at + 2 == size) PushKey((c == '[' ? '[' : 'O' | KeyModShift) | KeyModAlt | extraMods);
            Start += size;
            return Parse::Done;
        }
        Start += end;
        return Parse::Done;
    }
    if (at == 0 && StringIntroducer(c)) {
        // ESC and the introducer alone, or before another ESC, are Alt and a key.
        if (2 >= size && !timedOut) return Parse::NeedMore;
        if (2 < size && At(2) != kEsc) return ParseString(timedOut);
    }
    if (c == kEsc && at == 0) {
        // ESC ESC [ ... is Alt with a special key; otherwise the first ESC is a key of its own.
        if (at + 2 >= size && !timedOut) return Parse::NeedMore;
        if (at + 2 < size) {
            unsigned char d = At(at + 2);
            if (d == '[' || d == 'O') return ParseEscape(at + 1, KeyModAlt, timedOut);
        }
        PushKey(KeyEsc);
        Start++;
        return Parse::Done;
    }
    if (c >= 0x80 || c == kEsc) {
        // Alt with a UTF-8 character cannot be bound: the Esc stands alone, the text follows.
        PushKey(KeyEsc | extraMods);
        Start += at + 1;
        return Parse::Done;
    }
    TKeyCode key = ByteKey(c);
    if (c >= 'a' && c <= 'z')
        key = c - 0x20;
    else if (c >= 'A' && c <= 'Z')
        key |= KeyModShift;
    PushKey(key | KeyModAlt | extraMods);
    Start += at + 2;
    return Parse::Done;
}

// A control string from its introducer (ESC and one byte) on: swallowed whole.
KeyDecoder::Parse KeyDecoder::ParseString(bool timedOut) {
    std::size_t size = Avail(), i = 2;
    for (; i < size && i <= kMaxSequence; i++) {
        unsigned char c = At(i);
        if (c == 0x07 || c == 0x18 || c == 0x1A) {
            Start += i + 1;
            return Parse::Done;
        }
        if (c == kEsc && i + 1 < size) {
            // ESC \ ends it; ESC and anything else begins the next sequence.
            Start += At(i + 1) == '\\' ? i + 2 : i;
            return Parse::Done;
        }
    }
    if (i > kMaxSequence) {
        Start += i;
        Dropping = Drop::ToStringEnd;
        return Parse::Done;
    }
    if (!timedOut) return Parse::NeedMore;
    Start += size;
    return Parse::Done;
}

// Inside a paste: everything up to the end marker is text. A tail that may be the start of the
// marker waits for the next read; the timeout takes it as text too.
KeyDecoder::Parse KeyDecoder::ParsePaste(bool timedOut) {
    std::string_view rest(Bytes.data() + Start, Avail());
    std::size_t end = rest.find(kPasteEnd);
    if (end != std::string_view::npos) {
        TakePaste(rest.substr(0, end));
        Start += end + kPasteEnd.size();
        EndPaste();
        return Parse::Done;
    }
    std::size_t keep = 0;
    if (!timedOut)
        for (std::size_t k = std::min(rest.size(), kPasteEnd.size() - 1); k > 0 && !keep; k--)
            if (kPasteEnd.substr(0, k) == rest.substr(rest.size() - k)) keep = k;
    TakePaste(rest.substr(0, rest.size() - keep));
    Start += rest.size() - keep;
    if (!timedOut) return Parse::NeedMore;
    EndPaste();
    return Parse::Done;
}

void KeyDecoder::TakePaste(std::string_view text) {
    while (PasteText.size() + text.size() > kMaxPaste) {
        std::size_t room = kMaxPaste - PasteText.size();
        // A CR LF pair stays in one piece (one byte over), so that it stays one line end.
        if (text[room] == '\n' && (room > 0 ? text[room - 1] : PasteText.back()) == '\r') room++;
        PasteText.append(text.substr(0, room));
        text.remove_prefix(room);
        EndPaste();
        Pasting = true;
    }
    PasteText.append(text);
}

void KeyDecoder::EndPaste() {
    Pasting = false;
    if (PasteText.empty()) return;
    TermInput in;
    in.What = TermInput::Kind::Paste;
    in.Text = std::move(PasteText);
    PasteText.clear();
    Ready.push_back(std::move(in));
}

// Returns the index just past the sequence, or 0 while it is incomplete. A sequence too long to
// be real is dropped: all that is there is taken, and the rest up to its end later.
std::size_t KeyDecoder::ParseCsi(std::size_t p, TKeyCode extraMods) {
    std::size_t size = Avail();
    std::size_t start = p;
    if (p >= size) return 0;
    if (At(p) == '[') { // linux console F1 to F5: ESC [ [ A .. E
        if (p + 1 >= size) return 0;
        unsigned char f = At(p + 1);
        if (f >= 'A' && f <= 'E') PushKey((KeyF1 + (f - 'A')) | extraMods);
        return p + 2;
    }
    if (At(p) == 'M') { // X10 mouse: three bytes follow
        if (p + 4 > size) return 0;
        MouseReport(At(p + 1) - 32, At(p + 2) - 33, At(p + 3) - 33, (At(p + 1) & 3) == 3);
        return p + 4;
    }
    char prefix = 0;
    if (At(p) == '<' || At(p) == '>' || At(p) == '?' || At(p) == '=') prefix = char(At(p++));
    int params[kMaxParams] = {};
    int count = 0;
    bool sub = false; // inside a ':' sub-parameter, which is not kept
    bool any = false;
    bool understood = true; // no parameter too large for any key
    for (; p < size && p - start <= kMaxSequence; p++) {
        unsigned char c = At(p);
        if (c >= '0' && c <= '9') {
            any = true;
            if (sub || count >= kMaxParams) continue;
            if (params[count] > (kMaxParam - (c - '0')) / 10)
                understood = false;
            else
                params[count] = params[count] * 10 + (c - '0');
        } else if (c == ';') {
            if (count < kMaxParams) count++;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= 0x20 && c <= 0x2F) {
            // intermediate bytes: none of the keys uses one
        } else if (c >= 0x40 && c <= 0x7E) {
            int n = any || count > 0 ? (count < kMaxParams ? count + 1 : kMaxParams) : 0;
            if (understood) CsiFinal(char(c), prefix, params, n, extraMods);
            return p + 1;
        } else {
            return p; // a control byte breaks the sequence off; it is decoded on its own
        }
    }
    if (p - start <= kMaxSequence) return 0;
    Dropping = Drop::ToFinal;
    return p;
}

void KeyDecoder::CsiFinal(char final, char prefix, const int *params, int count, TKeyCode mods) {
    auto param = [&](int i, int dflt) { return i < count ? params[i] : dflt; };
    if (prefix == '<') {
        if (final == 'M' || final == 'm') SgrMouse(params, count, final == 'm');
        return;
    }
    if (prefix) return; // replies to queries we never make
    mods |= ModBits(param(1, 1));
    if (final == '~') {
        int number = param(0, 0);
        if (number == 200) {
            Pasting = true;
            return;
        }
        if (number == 27) {
            PushCodepoint(static_cast<unsigned long>(param(2, 0)), mods);
            return;
        }
        TKeyCode key = TildeKey(number);
        if (key) PushKey(key | mods);
        return;
    }
    if (final == 'u') {
        PushCodepoint(static_cast<unsigned long>(param(0, 0)), mods);
        return;
    }
    if (final == 'Z') {
        PushKey(KeyTab | KeyModShift | mods);
        return;
    }
    if (final == 'G') { // linux console: the keypad 5
        PushKey(KeyCenter | mods);
        return;
    }
    if (TKeyCode key = LetterKey(final)) PushKey(key | mods);
}

std::size_t KeyDecoder::ParseSs3(std::size_t p, TKeyCode extraMods) {
    std::size_t size = Avail(), start = p;
    int last = 0; // the modifier, as the last number before the final byte
    int value = 0;
    for (; p < size && p - start <= kMaxSequence; p++) {
        unsigned char c = At(p);
        if (c >= '0' && c <= '9') {
            if (value < 1000) value = value * 10 + (c - '0');
            last = value;
        } else if (c == ';') {
            value = 0;
        } else if (c >= 0x40 && c <= 0x7E) {
            Ss3Final(char(c), ModBits(last) | extraMods);
            return p + 1;
        } else {
            return p;
        }
    }
    if (p - start <= kMaxSequence) return 0;
    Dropping = Drop::ToFinal;
    return p;
}

void KeyDecoder::Ss3Final(char final, TKeyCode mods) {
    bool linux = Flavour == TermFlavour::Linux;
    TKeyCode key = 0;
    switch (final) {
    case 'M': key = Gray(KeyEnter); break;
    case 'j': key = Gray('*'); break;
    case 'k': key = Gray('+'); break;
    case 'm': key = Gray('-'); break;
    case 'o': key = Gray('/'); break;
    case 'l': key = linux ? Gray('+') : ','; break;
    case 'n': key = '.'; break;
    case 'X': key = '='; break;
    case 'P': key = linux ? 0 : KeyF1; break; // linux: Num Lock
    case 'Q': key = linux ? Gray('/') : KeyF2; break;
    case 'R': key = linux ? Gray('*') : KeyF3; break;
    case 'S': key = linux ? Gray('-') : KeyF4; break;
    default:
        if (final >= 'p' && final <= 'y')
            key = '0' + (final - 'p');
        else
            key = LetterKey(final);
        break;
    }
    if (key) PushKey(key | mods);
}

void KeyDecoder::SgrMouse(const int *params, int count, bool release) {
    if (count < 3) return;
    MouseReport(params[0], params[1] - 1, params[2] - 1, release);
}

void KeyDecoder::MouseReport(int code, int x, int y, bool release) {
    if (code < 0 || (code & 128)) return; // buttons 8 and up
    TermInput in;
    in.What = TermInput::Kind::Mouse;
    TermMouse &m = in.Mouse;
    m.X = x < 0 ? 0 : x;
    m.Y = y < 0 ? 0 : y;
    if (code & 4) m.Mods |= KeyModShift;
    if (code & 8) m.Mods |= KeyModAlt;
    if (code & 16) m.Mods |= KeyModCtrl;
    static constexpr int kBit[4] = {1, 4, 2, 0}; // left, middle, right, none
    int bit = kBit[code & 3];
    if (code & 64) {
        if ((code & 3) > 1 || release) return; // sideways wheels
        m.Wheel = (code & 3) == 0 ? -1 : 1;
    } else if (code & 32) {
        Held |= bit; // a motion report with a button whose press was lost
    } else if (release) {
        Held = bit ? Held & ~bit : 0; // X10 does not say which button was released
    } else {
        Held |= bit;
    }
    m.Buttons = Held;
    Ready.push_back(in);
}
