// The real program under floods: a terminal that sends far more than keys, a child that never stops
// writing. Keys are still answered at once and memory stays bounded.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/real_program.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The slowest answer to F10 (the menu opens) of a few tries: ms.
double SlowestMenuAnswer(PtyTerminal &term, RealProgram &wib) {
    double slowest = 0;
    const int closedBar = term.At(2, 0).Bg;
    for (int i = 0; i < 5; i++) {
        auto typed = Clock::now();
        term.Type("\x1b[21~");
        if (!wib.Shows("Exit", 20000)) {
            ADD_FAILURE() << "no answer to try " << i << ":\n" << wib.Screen();
            return 1e9;
        }
        slowest = std::max(slowest, MsSince(typed));
        // The first Esc closes the pulldown, the second the bar; each is seen done before the
        // next key, so that no two run together into Alt and a key.
        term.Type("\x1b");
        if (!term.WaitUntil([&] { return wib.Screen().find("Exit") == std::string::npos; }, 20000)) {
            ADD_FAILURE() << "Esc did not close the pulldown:\n" << wib.Screen();
            return 1e9;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        term.Type("\x1b");
        if (!term.WaitUntil([&] { return term.At(2, 0).Bg == closedBar; }, 20000)) {
            ADD_FAILURE() << "Esc did not close the bar";
            return 1e9;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return slowest;
}

TEST(ConsoleFloods, AChildThatNeverStopsWriting) {
    TempDir dir;
    dir.Write("a.txt", "one\n");
    PtyTerminal term(100, 30);
    RealProgram wib(term, dir.Path, {"a.txt"});
    ASSERT_TRUE(wib.Shows("one")) << wib.Screen();
    term.Type("\x1b[20~");
    ASSERT_TRUE(wib.Shows("Compile:")) << wib.Screen();
    term.Type("yes | head -c 1G\r");
    ASSERT_TRUE(wib.Shows("lines dropped", 20000)) << "the oldest lines go: " << wib.Screen();
    double slowest = SlowestMenuAnswer(term, wib);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long peak = wib.PeakKb();
    EXPECT_LT(slowest, 1000) << "a key is answered while the child writes";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, 1024 * 1024) << "memory stays bounded";
#else
    EXPECT_LT(peak, 300 * 1024) << "memory stays bounded";
#endif
}

// 1 MB sent to the terminal: junk is dropped, text is typed, and the editor answers the next key
// within a few seconds (the bounds are generous for the sanitizer build).
TEST(ConsoleFloods, ATerminalThatSendsAMegabyte) {
    const std::size_t mb = 1 << 20;
#if defined(__SANITIZE_ADDRESS__)
    // Each typed key costs some twenty times as much here: what is typed is an eighth as long.
    const std::size_t typed = mb / 8;
    const long peakKb = 1024 * 1024;
    const double boundMs = 30000;
#else
    const std::size_t typed = mb;
    const long peakKb = 300 * 1024;
    const double boundMs = 10000;
#endif
    std::string params, utf8, paste;
    while (params.size() < mb)
        params += "1234567;";
    // In lines: how fast a single line of a megabyte takes typing is the buffer's matter, not the
    // terminal's.
    while (utf8.size() < typed)
        utf8 += std::string(12, '\xC0') + "\xAF\xE0\x80\xAF\r";
    while (paste.size() < typed)
        paste += "int main(void) { return 0; } // a line of text\r";
    struct Flood {
        const char *Name;
        std::string Bytes;
        std::string Shown; // once the key after it was answered
    } floods[] = {
        {"1 MB of CSI parameters", "\x1b[" + params + "5A", "ZQZone"},
        {"an OSC that never ends", "\x1b]0;" + params, "ZQZone"},
        {"overlong UTF-8", utf8, "ZQZone"},
        {"a paste", paste, "ZQZone"},
    };
    for (const Flood &f : floods) {
        SCOPED_TRACE(f.Name);
        TempDir dir;
        dir.Write("a.txt", "one\n");
        PtyTerminal term(100, 30);
        RealProgram wib(term, dir.Path, {"a.txt"});
        ASSERT_TRUE(wib.Shows("one")) << wib.Screen();
        auto started = Clock::now();
        std::thread flood([&] {
            term.Type(f.Bytes);
            // A pause ends what was left of a sequence; the key is read afresh.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            term.Type("\x1b[H"); // Home: the key goes before "one" whatever was typed
            term.Type("ZQZ");
        });
        bool answered =
            wib.Term.WaitUntil([&] { return wib.Screen().find(f.Shown) != std::string::npos; }, 60000);
        double ms = MsSince(started);
        flood.join();
        EXPECT_TRUE(answered) << wib.Screen();
        EXPECT_LT(ms, boundMs) << "the flood and the key after it took this long";
        EXPECT_LT(wib.PeakKb(), peakKb) << "memory stays bounded";
    }
}

} // namespace
