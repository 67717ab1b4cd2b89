// The real program: text pasted into the terminal goes into the file byte for byte with the
// shipped configuration (auto-indent on, Enter and Tab bound), and one undo takes it all back.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/real_program.h"
#include "temp_dir.h"

namespace {

TEST(ConsolePaste, PastedTextGoesInAsItIsAndOneUndoTakesItBack) {
    TempDir dir;
    dir.Write("a.py", "end\n");
    PtyTerminal term(100, 30);
    RealProgram wib(term, dir.Path, {"a.py"});
    ASSERT_TRUE(wib.Shows("end")) << wib.Screen();
    // Terminals send a pasted line end as CR, which typed would be Enter. The text comes in two
    // reads, cut inside the end marker.
    term.Type("\x1b[200~if x:\r    a\r    b\r\tc\rd\r\x1b[20");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    term.Type("1~");
    ASSERT_TRUE(wib.Shows("if x:")) << wib.Screen();
    term.Type("\x1bOQ"); // F2
    EXPECT_TRUE(term.WaitUntil([&] { return dir.Read("a.py") == "if x:\n    a\n    b\n\tc\nd\nend\n"; }))
        << dir.Read("a.py");
    term.Type("\x1b\x7f"); // Alt+BackSp: undo
    ASSERT_TRUE(term.WaitUntil([&] { return wib.Screen().find("if x:") == std::string::npos; }))
        << wib.Screen();
    term.Type("\x1bOQ");
    EXPECT_TRUE(term.WaitUntil([&] { return dir.Read("a.py") == "end\n"; }))
        << "one undo took the whole paste back: " << dir.Read("a.py");
    term.Type("\x1bx"); // Alt+X
    EXPECT_EQ(wib.Wait(), "exit 0");
}

} // namespace
