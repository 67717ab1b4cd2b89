// Fuzz target of the terminal key decoder: any bytes, cut into reads at any times, decode into
// well-formed key codes, mouse reports and pastes, and a decoder left alone long enough ends up idle.
//
// Input: a flag byte (bit 0 the linux console, bit 1 the bytes start inside a paste), a byte for the
// erase character, then a series of chunks, each one byte of length, one byte of milliseconds to
// wait before it, then that many bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/term_keys.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Drain(KeyDecoder &d, long long now) {
    TermInput in;
    while (d.Next(in, now)) {
        if (in.What == TermInput::Kind::Key) {
            Check(in.Code != 0);
            Check((in.Code & ~TKeyCode(0x0FFFFFFF)) == 0);
        } else if (in.What == TermInput::Kind::Paste) {
            Check(!in.Text.empty() && in.Text.size() <= KeyDecoder::kMaxPaste + 1);
            Check(in.Text.find("\x1b[201~") == std::string::npos);
        } else {
            Check(in.Mouse.X >= 0 && in.Mouse.Y >= 0);
            Check(in.Mouse.Buttons >= 0 && in.Mouse.Buttons <= 7);
            Check(in.Mouse.Wheel >= -1 && in.Mouse.Wheel <= 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    bool linux = size > 0 && (data[0] & 1);
    KeyDecoder d(linux ? TermFlavour::Linux : TermFlavour::Xterm, size > 1 && (data[1] & 1) ? 0x08 : 0x7F);
    long long now = 0;
    if (size > 0 && (data[0] & 2)) d.Feed("\x1b[200~", now);
    size_t i = size > 1 ? 2 : size;
    while (i + 2 <= size) {
        size_t len = data[i];
        now += data[i + 1];
        i += 2;
        if (len > size - i) len = size - i;
        d.Feed(std::string_view(reinterpret_cast<const char *>(data + i), len), now);
        i += len;
        Drain(d, now);
        int wait = d.PendingTimeout(now);
        Check(wait >= -1 && wait <= KeyDecoder::kPasteTimeoutMs);
    }
    Drain(d, now + KeyDecoder::kPasteTimeoutMs);
    Check(d.Idle());
    return 0;
}
