// The terminal key decoder: byte sequences of xterm, tmux and the linux console to key codes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "platform/term_keys.h"

namespace {

// Short names for the modifier bits, ORed onto a key code as in C | G | KeyUp.
constexpr TKeyCode S = KeyModShift, A = KeyModAlt, C = KeyModCtrl, G = KeyModGray;

// Renders bytes for failure messages: ESC as \e, other control and high bytes as \xNN, the rest as
// they are.
std::string Show(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char buf[8];
        if (c == 0x1B)
            out += "\\e";
        else if (c < 0x20 || c >= 0x7F)
            std::snprintf(buf, sizeof buf, "\\x%02X", c), out += buf;
        else
            out += char(c);
    }
    return out;
}

// All codes in hex on one line, so a mismatch shows both full lists at once; an empty list prints
// "(none)", so an expectation of no keys is visible.
std::string Codes(const std::vector<TKeyCode> &codes) {
    std::string out;
    for (TKeyCode c : codes) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : " ", c);
        out += buf;
    }
    return out.empty() ? "(none)" : out;
}

// Every key the bytes give, a lone ESC settled by the timeout.
std::vector<TKeyCode> Decode(const std::string &bytes, TermFlavour flavour = TermFlavour::Xterm,
                             unsigned char erase = 0x7F) {
    // A fresh decoder for each input, so no state carries over between cases.
    KeyDecoder d(flavour, erase);
    d.Feed(bytes, 0);
    std::vector<TKeyCode> keys;
    TermInput in;
    // Everything is fed at time 0 and taken at 0, then again at 1000 ms; the second pass is what
    // lets a trailing ESC or an unfinished sequence settle. Mouse and paste inputs are skipped,
    // only keys are kept.
    for (long long now : {0LL, 1000LL})
        while (d.Next(in, now))
            if (in.What == TermInput::Kind::Key) keys.push_back(in.Code);
    return keys;
}

// The erase character is always 0x7F for these cases; only the flavour can be set.
struct KeyCase {
    const char *Name;
    std::string Bytes;
    std::vector<TKeyCode> Keys;
    TermFlavour Flavour = TermFlavour::Xterm;
};

// Comparing the code strings instead of the vectors puts the whole expected and actual lists, with
// the input bytes, in one failure message.
void Check(const std::vector<KeyCase> &cases) {
    for (const KeyCase &c : cases) {
        std::vector<TKeyCode> got = Decode(c.Bytes, c.Flavour);
        EXPECT_EQ(Codes(got), Codes(c.Keys)) << c.Name << ": bytes \"" << Show(c.Bytes) << "\"";
    }
}

// The modifier parameter of xterm's sequences and the bits it stands for.
struct Mod {
    int Param;
    TKeyCode Bits;
};
// The parameter is 1 plus the bits Shift 1, Alt 2, Ctrl 4: 6 = 1 + 1 + 4 gives S | C, 8 gives all
// three. 9 is read as Alt alone.
const Mod kMods[] = {{2, S}, {3, A}, {4, S | A}, {5, C}, {6, S | C}, {7, A | C}, {8, S | A | C}, {9, A}};

TEST(KeyDecoder, CursorBlockWithEveryModifier) {
    struct Key {
        const char *Name;
        std::string Plain;  // unmodified
        std::string Prefix; // before the modifier parameter
        std::string Final;
        TKeyCode Code;
    };
    // The cursor block carries the gray bit G, the function keys do not. Modified F1 to F4 switch
    // from SS3 to the CSI 1 ; m form with the same final letter.
    const Key keys[] = {
        {"Up", "\x1b[A", "\x1b[1;", "A", G | KeyUp},       {"Down", "\x1b[B", "\x1b[1;", "B", G | KeyDown},
        {"Right", "\x1b[C", "\x1b[1;", "C", G | KeyRight}, {"Left", "\x1b[D", "\x1b[1;", "D", G | KeyLeft},
        {"Home", "\x1b[H", "\x1b[1;", "H", G | KeyHome},   {"End", "\x1b[F", "\x1b[1;", "F", G | KeyEnd},
        {"Ins", "\x1b[2~", "\x1b[2;", "~", G | KeyIns},    {"Del", "\x1b[3~", "\x1b[3;", "~", G | KeyDel},
        {"PgUp", "\x1b[5~", "\x1b[5;", "~", G | KeyPgUp},  {"PgDn", "\x1b[6~", "\x1b[6;", "~", G | KeyPgDn},
        {"F1", "\x1bOP", "\x1b[1;", "P", KeyF1},           {"F2", "\x1bOQ", "\x1b[1;", "Q", KeyF2},
        {"F3", "\x1bOR", "\x1b[1;", "R", KeyF3},           {"F4", "\x1bOS", "\x1b[1;", "S", KeyF4},
        {"F5", "\x1b[15~", "\x1b[15;", "~", KeyF5},        {"F6", "\x1b[17~", "\x1b[17;", "~", KeyF6},
        {"F7", "\x1b[18~", "\x1b[18;", "~", KeyF7},        {"F8", "\x1b[19~", "\x1b[19;", "~", KeyF8},
        {"F9", "\x1b[20~", "\x1b[20;", "~", KeyF9},        {"F10", "\x1b[21~", "\x1b[21;", "~", KeyF10},
        {"F11", "\x1b[23~", "\x1b[23;", "~", KeyF11},      {"F12", "\x1b[24~", "\x1b[24;", "~", KeyF12},
    };
    // Each of the 22 keys gives its plain sequence plus eight modified ones: 198 cases.
    std::vector<KeyCase> cases;
    for (const Key &k : keys) {
        cases.push_back({k.Name, k.Plain, {k.Code}});
        for (const Mod &m : kMods)
            cases.push_back({k.Name, k.Prefix + std::to_string(m.Param) + k.Final, {k.Code | m.Bits}});
    }
    Check(cases);
}

TEST(KeyDecoder, OtherSequencesOfTheCursorBlockAndFunctionKeys) {
    // Alt sent as a leading ESC adds A to whatever the rest decodes to, gray bit included for Up
    // but none for F5. The keypad centre has no gray bit.
    Check({
        {"Up, cursor keys in application mode", "\x1bOA", {G | KeyUp}},
        {"End, application mode", "\x1bOF", {G | KeyEnd}},
        {"Home as tmux and the vt220 send it", "\x1b[1~", {G | KeyHome}},
        {"End as tmux sends it", "\x1b[4~", {G | KeyEnd}},
        {"Home, rxvt", "\x1b[7~", {G | KeyHome}},
        {"Ctrl+End, tmux", "\x1b[4;5~", {G | C | KeyEnd}},
        {"F1, old xterm", "\x1b[11~", {KeyF1}},
        {"Shift+F1 in SS3 form", "\x1bO2P", {S | KeyF1}},
        {"Alt+Up as ESC + the key's sequence", "\x1b\x1b[A", {A | G | KeyUp}},
        {"Alt+F5 as ESC + the key's sequence", "\x1b\x1b[15~", {A | KeyF5}},
        {"Center of the keypad", "\x1b[E", {KeyCenter}},
        {"Center, keypad in application mode", "\x1bOE", {KeyCenter}},
    });
}

TEST(KeyDecoder, TabEnterBackSpaceAndEsc) {
    // modifyOtherKeys sends CSI 27 ; mod ; code ~ and CSI u sends CSI code ; mod u, with code 9
    // for Tab, 13 for Enter and 127 for BackSp. ESC followed by a UTF-8 lead byte is not taken as
    // Alt: the ESC is its own key and the bytes pass on unchanged.
    Check({
        {"Tab", "\t", {KeyTab}},
        {"Shift+Tab", "\x1b[Z", {S | KeyTab}},
        {"Ctrl+Tab, modifyOtherKeys", "\x1b[27;5;9~", {C | KeyTab}},
        {"Ctrl+Shift+Tab, modifyOtherKeys", "\x1b[27;6;9~", {C | S | KeyTab}},
        {"Ctrl+Tab, CSI u", "\x1b[9;5u", {C | KeyTab}},
        {"Enter", "\r", {KeyEnter}},
        {"Alt+Enter", "\x1b\r", {A | KeyEnter}},
        {"Ctrl+Enter, modifyOtherKeys", "\x1b[27;5;13~", {C | KeyEnter}},
        {"Shift+Enter, modifyOtherKeys", "\x1b[27;2;13~", {S | KeyEnter}},
        {"BackSp", "\x7f", {KeyBackSp}},
        {"Ctrl+BackSp as ^H", "\x08", {C | KeyBackSp}},
        {"Alt+BackSp", "\x1b\x7f", {A | KeyBackSp}},
        {"Alt+Shift+BackSp, modifyOtherKeys", "\x1b[27;4;127~", {A | S | KeyBackSp}},
        {"Ctrl+BackSp, modifyOtherKeys", "\x1b[27;5;127~", {C | KeyBackSp}},
        {"Esc alone, after the timeout", "\x1b", {KeyEsc}},
        {"Esc twice", "\x1b\x1b", {KeyEsc, KeyEsc}},
        {"Esc, then a character with the UTF-8 lead byte", "\x1b\xc3\xa9", {KeyEsc, 0xC3, 0xA9}},
    });
    // The decoder's erase argument decides whether ^H is plain BackSp or Ctrl+BackSp, as in the
    // case above.
    EXPECT_EQ(Codes(Decode("\x08", TermFlavour::Xterm, 0x08)), Codes({KeyBackSp}))
        << "where the terminal's erase character is ^H, it is the plain BackSp";
}

TEST(KeyDecoder, CharactersWithAltAndCtrl) {
    Check({
        {"a", "a", {'a'}},
        {"A", "A", {'A'}},
        {"Alt+x is the upper-case letter", "\x1bx", {A | 'X'}},
        {"Alt+Shift+x", "\x1bX", {A | S | 'X'}},
        {"Alt+0",
         "\x1b"
         "0",
         {A | '0'}},
        {"Alt+-", "\x1b-", {A | '-'}},
        {"Alt+x, modifyOtherKeys", "\x1b[27;3;120~", {A | 'X'}},
        {"Alt+x, CSI u", "\x1b[120;3u", {A | 'X'}},
        {"Ctrl+A", "\x01", {C | 'A'}},
        {"Ctrl+Q", "\x11", {C | 'Q'}},
        {"Ctrl+Z", "\x1a", {C | 'Z'}},
        {"Ctrl+J (the line feed)", "\n", {C | 'J'}},
        {"Ctrl+Space", std::string(1, '\0'), {C | ' '}},
        {"Ctrl+\\", "\x1c", {C | '\\'}},
        {"Ctrl+_", "\x1f", {C | '_'}},
        {"Ctrl+Alt+A", "\x1b\x01", {C | A | 'A'}},
        {"Ctrl+I, modifyOtherKeys, not Tab", "\x1b[27;5;105~", {C | 'I'}},
        {"Ctrl+M, modifyOtherKeys, not Enter", "\x1b[27;5;109~", {C | 'M'}},
        {"Ctrl+Shift+A, CSI u", "\x1b[97;6u", {C | S | 'A'}},
        {"Shift+a, modifyOtherKeys, is the typed A", "\x1b[27;2;65~", {'A'}},
        {"e acute: its UTF-8 bytes, one key each", "\xc3\xa9", {0xC3, 0xA9}},
        {"e acute by CSI u", "\x1b[233u", {0xC3, 0xA9}},
        {"a character above the BMP", "\x1b[128512u", {0xF0, 0x9F, 0x98, 0x80}},
    });
}

TEST(KeyDecoder, KeypadInKeypadTransmitMode) {
    constexpr TermFlavour L = TermFlavour::Linux;
    // In keypad transmit mode xterm sends SS3 j, k, m, o and M for the gray *, +, -, / and Enter,
    // and p to y and n for the digits and the point, which carry no gray bit. A modifier digit can
    // stand between O and the final letter. The linux console uses SS3 Q, R, S and l for the gray
    // keys, sends SS3 P for Num Lock, which gives no key, and sends CSI G for keypad 5. An SGR
    // sequence ending in m is swallowed with no key.
    Check({
        {"gray *", "\x1bOj", {G | '*'}},
        {"gray +", "\x1bOk", {G | '+'}},
        {"gray -", "\x1bOm", {G | '-'}},
        {"gray /", "\x1bOo", {G | '/'}},
        {"gray Enter", "\x1bOM", {G | KeyEnter}},
        {"Ctrl+gray +", "\x1bO5k", {C | G | '+'}},
        {"an SGR sequence is no key", "\x1b[1;3m", {}},
        {"Alt+gray -, SS3 form", "\x1bO3m", {A | G | '-'}},
        {"Ctrl+gray Enter", "\x1bO5M", {C | G | KeyEnter}},
        {"keypad digits", "\x1bOp\x1bOq\x1bOy", {'0', '1', '9'}},
        {"keypad point", "\x1bOn", {'.'}},
        {"linux: gray /", "\x1bOQ", {G | '/'}, L},
        {"linux: gray *", "\x1bOR", {G | '*'}, L},
        {"linux: gray -", "\x1bOS", {G | '-'}, L},
        {"linux: gray +", "\x1bOl", {G | '+'}, L},
        {"linux: gray Enter", "\x1bOM", {G | KeyEnter}, L},
        {"linux: Num Lock gives no key", "\x1bOP", {}, L},
        {"linux: keypad 5", "\x1b[G", {KeyCenter}, L},
    });
}

TEST(KeyDecoder, LinuxConsoleFunctionKeys) {
    constexpr TermFlavour L = TermFlavour::Linux;
    // The linux console sends F1 to F5 as CSI [ A to E. It numbers F13 to F20 as 25, 26, 28, 29
    // and 31 to 34, skipping 27 and 30, and these are read as Shift+F1 to F8.
    Check({
        {"F1", "\x1b[[A", {KeyF1}, L},
        {"F5", "\x1b[[E", {KeyF5}, L},
        {"F6", "\x1b[17~", {KeyF6}, L},
        {"F12", "\x1b[24~", {KeyF12}, L},
        {"Shift+F1 (F13)", "\x1b[25~", {S | KeyF1}, L},
        {"Shift+F2 (F14)", "\x1b[26~", {S | KeyF2}, L},
        {"Shift+F3 (F15)", "\x1b[28~", {S | KeyF3}, L},
        {"Shift+F4 (F16)", "\x1b[29~", {S | KeyF4}, L},
        {"Shift+F5 (F17)", "\x1b[31~", {S | KeyF5}, L},
        {"Shift+F6 (F18)", "\x1b[32~", {S | KeyF6}, L},
        {"Shift+F7 (F19)", "\x1b[33~", {S | KeyF7}, L},
        {"Shift+F8 (F20)", "\x1b[34~", {S | KeyF8}, L},
        {"Home", "\x1b[1~", {G | KeyHome}, L},
        {"Del", "\x1b[3~", {G | KeyDel}, L},
        {"Alt+F1", "\x1b\x1b[[A", {A | KeyF1}, L},
    });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    // Unknown CSI, OSC (ended by BEL or ESC \) and DCS sequences are dropped whole, and the byte
    // after them is still read. A control byte ends a CSI early and is then decoded itself, and
    // the next ESC ends an OSC. Numbers too big to hold, or at or above 1114112 (past the last
    // Unicode code point), are dropped instead of typed. ESC [ or ESC ] alone at the timeout is
    // Alt+[ or Alt+], while a longer fragment is dropped.
    Check({
        {"a bracketed paste gives no keys (its text comes whole)", "\x1b[200~hi\x1b[201~", {}},
        {"device attributes reply", "\x1b[?1;2c", {}},
        {"focus in", "\x1b[I", {}},
        {"many parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18X", {}},
        {"a control byte breaks a sequence off", "\x1b[1;\x01", {C | 'A'}},
        {"an unknown tilde number", "\x1b[99~x", {'x'}},
        {"a huge number", "\x1b[99999999999999~x", {'x'}},
        {"ESC [ alone, after the timeout, is Alt+[", "\x1b[", {A | '['}},
        {"a fragment, after the timeout, is dropped", "\x1b[1;5", {}},
        {"tmux's own keypad number", "\x1b[1106348;5ux", {'x'}},
        {"a number beyond every character", "\x1b[1114112ux", {'x'}},
        {"kitty's keypad 0", "\x1b[57399ux", {'x'}},
        {"modifyOtherKeys with a private character", "\x1b[27;5;1106348~x", {'x'}},
        {"a character of the last plane is still text", "\x1b[128512u", {0xF0, 0x9F, 0x98, 0x80}},
        {"an OSC reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07x", {'x'}},
        {"an OSC reply ended by ESC \\", "\x1b]52;c;aGk=\x1b\\x", {'x'}},
        {"a DCS reply", "\x1bP1$r0m\x1b\\x", {'x'}},
        {"an OSC broken off by the next sequence", "\x1b]0;ti\x1b[Ax", {G | KeyUp, 'x'}},
        {"ESC ] alone, after the timeout, is Alt+]", "\x1b]", {A | ']'}},
        {"Alt+] repeated", "\x1b]\x1b]", {A | ']', A | ']'}},
        {"Alt+Shift+P", "\x1bP", {A | S | 'P'}},
    });
}

// However long a sequence is, no part of it is typed, decoding stays linear, and what comes after
// a pause is read afresh.
TEST(KeyDecoder, FloodsAreDroppedInLinearTime) {
    // Each flood is about 1 MB, so any decoding that rescans what it holds would be quadratic and
    // show far past the bound.
    const std::size_t mb = 1 << 20;
    std::string params;
    while (params.size() < mb)
        params += "1234567;";
    std::string utf8;
    while (utf8.size() < mb)
        utf8 += "\xC0\xAF\xE0\x80\xAF";
    std::string paste;
    while (paste.size() < mb)
        paste += "int main(void) { return 0; } // a line of text\n";
    // A decoder that went back over what it holds would take minutes on a megabyte; linear takes a
    // fraction of a second, a few under the sanitizers on a machine busy with other tests.
    constexpr double kLinearMs = 5000;
    // Keys is what Next gives before the pause. It is zero for the sequences, and one per byte for
    // the overlong UTF-8 and for the paste, which has no bracketed-paste markers and so is plain
    // typed bytes.
    struct Flood {
        const char *Name;
        std::string Bytes;
        std::size_t Keys; // typed before the pause
    } floods[] = {
        {"1 MB of CSI parameters", "\x1b[" + params + "5A", 0},
        {"1 MB of CSI parameters with no end", "\x1b[" + params, 0},
        {"an OSC that never ends", "\x1b]0;" + params, 0},
        {"an OSC of 1 MB with its end", "\x1b]0;" + params + "\x07", 0},
        {"1 MB of SS3 digits", "\x1bO" + params, 0},
        {"1 MB of overlong UTF-8", utf8, utf8.size()},
        {"a 1 MB paste", paste, paste.size()},
    };
    for (const Flood &f : floods) {
        const CpuStopwatch started;
        KeyDecoder d;
        TermInput in;
        std::size_t keys = 0;
        long long now = 0;
        // As the terminal hands it over: 4 KB a read, every key taken between reads.
        for (std::size_t at = 0; at < f.Bytes.size(); at += 4096) {
            d.Feed(std::string_view(f.Bytes).substr(at, 4096), now);
            while (d.Next(in, now))
                keys++;
            EXPECT_LE(d.Undecoded(), 8192u) << f.Name << ": the decoder holds what it cannot decode";
        }
        EXPECT_EQ(keys, f.Keys) << f.Name;
        // A byte at now + kEscTimeoutMs first times out whatever fragment is pending, then comes
        // out as a plain 'x', not Alt+x and not part of the flood.
        d.Feed("x", now + KeyDecoder::kEscTimeoutMs);
        ASSERT_TRUE(d.Next(in, now + KeyDecoder::kEscTimeoutMs)) << f.Name << ": a key after the flood";
        EXPECT_EQ(in.Code, TKeyCode('x')) << f.Name;
        double ms = started.Ms();
        EXPECT_LT(ms, kLinearMs) << f.Name;
    }
    // A paste read in one piece, each key taken on its own.
    const CpuStopwatch started;
    KeyDecoder d;
    // The whole megabyte goes in one Feed and is taken one key per Next, so each call must not
    // walk the rest of the buffer.
    d.Feed(paste, 0);
    TermInput in;
    std::size_t keys = 0;
    while (d.Next(in, 0))
        keys++;
    EXPECT_EQ(keys, paste.size());
    EXPECT_LT(started.Ms(), kLinearMs) << "a paste read in one piece";
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder d;
    TermInput in;
    // At 5 ms the fragment waits, and its timeout counts from its feed at 0, leaving kEscTimeoutMs
    // - 5. The rest at 20 completes Ctrl+Up, after which nothing is pending and PendingTimeout
    // gives -1.
    d.Feed("\x1b[1;", 0);
    EXPECT_FALSE(d.Next(in, 5));
    EXPECT_EQ(d.PendingTimeout(5), KeyDecoder::kEscTimeoutMs - 5);
    d.Feed("5A", 20);
    ASSERT_TRUE(d.Next(in, 20));
    EXPECT_EQ(in.Code, C | G | KeyUp);
    EXPECT_FALSE(d.Next(in, 2000));
    EXPECT_EQ(d.PendingTimeout(2000), -1);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
    KeyDecoder d;
    TermInput in;
    // The wait counts from the feed at 100: at 100 + kEscTimeoutMs - 1 nothing comes yet, at
    // exactly 100 + kEscTimeoutMs the Esc does, and at 110 there are kEscTimeoutMs - 10 left.
    d.Feed("\x1b", 100);
    EXPECT_FALSE(d.Next(in, 100 + KeyDecoder::kEscTimeoutMs - 1)) << "too early: the sequence may go on";
    EXPECT_EQ(d.PendingTimeout(110), KeyDecoder::kEscTimeoutMs - 10);
    ASSERT_TRUE(d.Next(in, 100 + KeyDecoder::kEscTimeoutMs));
    EXPECT_EQ(in.Code, KeyEsc);
    d.Feed("\x1b", 200);
    d.Feed("x", 210);
    ASSERT_TRUE(d.Next(in, 210));
    EXPECT_EQ(in.Code, A | 'X') << "ESC and a key within the timeout are Alt+key";
}

// What a series of reads gives: keys as hex codes, pastes as their text, in order. Each read is
// {ms, bytes}; the inputs are taken after every read and once more at the last time given.
struct Read {
    // The time of the read in milliseconds, passed to both Feed and Next.
    long long Ms;
    std::string Bytes;
};

// Keys print as hex codes and pastes as paste[...] with Show's escapes, joined by spaces: "a", a
// paste, then "b" prints as "61 paste[...] 62". The last take at endMs lets any timeout due by
// then fire.
std::string Inputs(const std::vector<Read> &reads, long long endMs) {
    KeyDecoder d;
    std::string out;
    TermInput in;
    auto take = [&](long long now) {
        while (d.Next(in, now)) {
            if (!out.empty()) out += " ";
            if (in.What == TermInput::Kind::Paste)
                out += "paste[" + Show(in.Text) + "]";
            else
                out += Codes({in.Code});
        }
    };
    for (const Read &r : reads) {
        d.Feed(r.Bytes, r.Ms);
        take(r.Ms);
    }
    take(endMs);
    return out;
}

TEST(KeyDecoder, APasteIsOneInputAndNeverKeys) {
    // T is the paste timeout, counted from the start marker's read.
    const long long T = KeyDecoder::kPasteTimeoutMs;
    const std::string start = "\x1b[200~", end = "\x1b[201~";
    struct PasteCase {
        const char *Name;
        std::vector<Read> Reads;
        long long EndMs;
        std::string Want;
    } cases[] = {
        {"text between keys",
         {{0, "a" + start + "if x:\r    a\r\tc\rd" + end + "b"}},
         0,
         "61 paste[if x:\\x0D    a\\x0D\\x09c\\x0Dd] 62"},
        {"escape sequences inside are text",
         {{0, start + "\x1b[A\x1b\x1b[20\x1b[201x\x1b]0;t\x07" + end}},
         0,
         "paste[\\e[A\\e\\e[20\\e[201x\\e]0;t\\x07]"},
        {"the end marker split across reads", {{0, start + "ab\x1b[20"}, {5, "1~x"}}, 5, "paste[ab] 78"},
        {"the start marker split across reads", {{0, "\x1b[2"}, {5, "00~ab" + end}}, 5, "paste[ab]"},
        {"a pause longer than the Esc timeout stays inside",
         {{0, start + "ab\x1b"}, {T / 2, "c" + end}},
         T / 2,
         "paste[ab\\ec]"},
        {"no end marker: the text so far after the timeout",
         {{0, start + "abc"}, {T - 1, "d"}},
         2 * T,
         "paste[abcd]"},
        {"no end marker, a start of one at the end is text",
         {{0, start + "abc\x1b[20"}},
         T,
         "paste[abc\\e[20]"},
        {"keys after a paste that timed out", {{0, start + "ab"}, {T, "x"}}, T, "paste[ab] 78"},
        {"an empty paste gives nothing", {{0, start + end + "x"}}, 0, "78"},
        {"a paste without an end, then another",
         {{0, start + "a"}, {T, start + "b" + end}},
         T,
         "paste[a] paste[b]"},
    };
    for (const PasteCase &c : cases)
        EXPECT_EQ(Inputs(c.Reads, c.EndMs), c.Want) << c.Name;

    // Cut into two reads at every place, or a byte a read, it is the same.
    const std::string all = "q" + start + "l1\r\n\tl2\x1b[B" + end + "z";
    // The input from a single read is the reference. Every two-read split, at times 0 and 1, and
    // one byte per read must give exactly the same.
    const std::string want = Inputs({{0, all}}, 0);
    for (std::size_t at = 1; at < all.size(); at++)
        EXPECT_EQ(Inputs({{0, all.substr(0, at)}, {1, all.substr(at)}}, 1), want) << "cut at " << at;
    std::vector<Read> bytes;
    for (char c : all)
        bytes.push_back({0, std::string(1, c)});
    EXPECT_EQ(Inputs(bytes, 0), want) << "a byte a read";

    KeyDecoder d;
    TermInput in;
    // A paste begun at 100 keeps the decoder busy: at 300, T - (300 - 100) = T - 200 is left, so a
    // caller's wait loop wakes for it.
    d.Feed(start + "ab", 100);
    EXPECT_FALSE(d.Next(in, 100));
    EXPECT_FALSE(d.Idle());
    EXPECT_EQ(d.PendingTimeout(300), T - 200) << "the loop wakes for the paste's timeout";
}

// A paste of any size costs time linear in it, the decoder never holds more than a read of it
// undecoded, and one larger than the bound comes in pieces that keep a CR LF together.
TEST(KeyDecoder, AHugePasteInLinearTime) {
    const std::size_t max = KeyDecoder::kMaxPaste;
    std::string text;
    text.reserve(max + (1 << 20));
    // The text fills max - 1 bytes, then CR LF puts the CR at index max - 1 and the LF at index
    // max, straddling the bound. About 1 MB more follows, so the paste must be split.
    while (text.size() < max - 1)
        text += "\tint x = 1; // \x1b[A a line\r";
    text.resize(max - 1);
    text += "\r\n";
    while (text.size() < max + (1 << 20))
        text += "more\r";
    const std::string bytes = "\x1b[200~" + text + "\x1b[201~x";
    const CpuStopwatch started;
    KeyDecoder d;
    std::vector<TermInput> got;
    TermInput in;
    // 64 KB reads, all at time 0; Undecoded staying within one read shows the paste is given out
    // as it comes instead of being held whole.
    for (std::size_t at = 0; at < bytes.size(); at += 65536) {
        d.Feed(std::string_view(bytes).substr(at, 65536), 0);
        while (d.Next(in, 0))
            got.push_back(std::move(in));
        EXPECT_LE(d.Undecoded(), 65536u);
    }
    // About 1.5 s on a loaded machine; rescanning the paste at each read would take minutes.
    EXPECT_LT(started.Ms(), 8000 * kCostScale);
    // Three inputs: a first piece of max + 1 bytes that takes the LF with its CR instead of
    // cutting at max, a second piece with the rest, then the 'x' after the end marker.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(int(got[0].What), int(TermInput::Kind::Paste));
    EXPECT_EQ(got[0].Text.size(), max + 1) << "the CR LF at the bound stays in the first piece";
    EXPECT_EQ(got[0].Text + got[1].Text, text);
    EXPECT_EQ(got[2].Code, TKeyCode('x'));
}

TEST(KeyDecoder, MouseReports) {
    struct MouseCase {
        const char *Name;
        std::string Bytes;
        // X and Y are 0-based; Buttons is the set of held buttons (left 1, right 2, middle 4);
        // Wheel is -1 up and 1 down.
        int X, Y, Buttons, Wheel;
        TKeyCode Mods;
    };
    const std::string x10 = "\x1b[M";
    // SGR reports are CSI < b ; x ; y, ending in M for a press and m for a release, with 1-based x
    // and y: 10;5 gives 9,4. In b, 4 is Shift, 8 Alt, 16 Ctrl and 32 motion: 17 is the middle
    // button with Ctrl, 13 the middle with Shift and Alt. X10 reports add 32 to each byte: " *%"
    // is button 0 at 42 - 33 = 9 and 37 - 33 = 4, and '#' (3) is a release.
    const MouseCase cases[] = {
        {"SGR left press", "\x1b[<0;10;5M", 9, 4, 1, 0, 0},
        {"drag with the left button", "\x1b[<32;11;5M", 10, 4, 1, 0, 0},
        {"right press while the left is held", "\x1b[<2;11;5M", 10, 4, 3, 0, 0},
        {"left release", "\x1b[<0;11;5m", 10, 4, 2, 0, 0},
        {"right release", "\x1b[<2;11;5m", 10, 4, 0, 0, 0},
        {"middle press with Ctrl", "\x1b[<17;1;1M", 0, 0, 4, 0, C},
        {"middle release with Shift and Alt", "\x1b[<13;1;1m", 0, 0, 0, 0, S | A},
        {"wheel up", "\x1b[<64;3;4M", 2, 3, 0, -1, 0},
        {"wheel down", "\x1b[<65;3;4M", 2, 3, 0, 1, 0},
        {"column 500", "\x1b[<0;500;2M", 499, 1, 1, 0, 0},
        {"X10 release (no button named)", x10 + "#!!", 0, 0, 0, 0, 0},
        {"X10 press", x10 + " *%", 9, 4, 1, 0, 0},
    };
    // One decoder for all cases, because Buttons is tracked from report to report: right pressed
    // while left is held gives 3, and releasing left leaves 2.
    KeyDecoder d;
    for (const MouseCase &c : cases) {
        d.Feed(c.Bytes, 0);
        TermInput in;
        ASSERT_TRUE(d.Next(in, 0)) << c.Name;
        ASSERT_EQ(int(in.What), int(TermInput::Kind::Mouse)) << c.Name;
        const TermMouse &m = in.Mouse;
        EXPECT_EQ(m.X, c.X) << c.Name;
        EXPECT_EQ(m.Y, c.Y) << c.Name;
        EXPECT_EQ(m.Buttons, c.Buttons) << c.Name;
        EXPECT_EQ(m.Wheel, c.Wheel) << c.Name;
        EXPECT_EQ(m.Mods, c.Mods) << c.Name;
        // Nothing more even at 1000 ms, so each report was taken whole with no fragment left to
        // time out.
        EXPECT_FALSE(d.Next(in, 1000)) << c.Name << ": nothing else";
    }
    // Code 66, a sideways wheel, and 128, button 8, are swallowed, and the 'z' after them is still
    // read.
    d.Feed("\x1b[<66;3;4M\x1b[<128;1;1Mz", 0); // sideways wheel, button 8
    TermInput in;
    ASSERT_TRUE(d.Next(in, 0));
    EXPECT_EQ(in.Code, TKeyCode('z')) << "reports of buttons the editor has not are dropped";
}

} // namespace
