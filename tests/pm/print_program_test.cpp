// Printing from the whole windowed program to a command: the command gets the text, runs without
// a terminal window, and its exit status decides what the message line says.

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "program_fixture.h"

namespace {

// A configuration whose keys each set the print device and print: the file (F5, F6) or the
// whole text as a stream block (F7, F8).
class PmPrint : public PmProgram {
  protected:
    void SetUp() override {
        PmProgram::SetUp();
        if (IsSkipped()) return;
        UseConfiguration(R"(
eventmap PLAIN {
    key [F5] { SetPrintDevice "|sort > file.txt" FilePrint }
    key [F6] { SetPrintDevice "|exit 3" FilePrint }
    key [F7] { SetPrintDevice "|LC_ALL=C sort > block.txt"
               MoveFileStart BlockBegin MoveFileEnd BlockEnd BlockPrint }
    key [F8] { SetPrintDevice "|exit 3"
               MoveFileStart BlockBegin MoveFileEnd BlockEnd BlockPrint }
}
)");
        // A terminal program that only notes that it was asked for, then runs what it was given.
        X.Dir.Write("terminal", "#!/bin/sh\necho \"$@\" >> terminal-started\nshift\nexec \"$@\"\n");
        chmod(X.Dir.File("terminal").c_str(), 0700);
    }

    // Each key's command gets the text and is waited for: the file it writes is whole and its exit
    // status decides the message. No terminal program is ever asked for.
    void EachCommandGetsTheTextAndDecidesTheMessage() {
        Open("a.txt", "pear\napple\nfig");
        const std::string name = X.Dir.File("a.txt");
        const struct Case {
            const char *key;
            const char *output; // the file the command writes, or none
            std::string printed;
            std::string message;
        } cases[] = {
            {"F5", "file.txt", "apple\nfig\npear\n", "Printed " + name + "."},
            {"F6", nullptr, "", "Error printing " + name + " to |exit 3."},
            {"F7", "block.txt", "\f\napple\nfig\npear\n", "Printing 3 lines, 15 bytes."},
            {"F8", nullptr, "", "Failed to write to |exit 3"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.key);
            Keys(c.key);
            EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return RowShowing(c.message) >= 0; })) << c.message;
            if (c.output) {
                EXPECT_EQ(X.Dir.Read(c.output), c.printed);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(X.Dir.File("terminal-started")))
            << X.Dir.Read("terminal-started");
    }
};

TEST_F(PmPrint, WithoutATerminalProgram) {
    X.ProgramEnv = {"TERMINAL="};
    EachCommandGetsTheTextAndDecidesTheMessage();
}

TEST_F(PmPrint, WithATerminalProgramOnHand) {
    X.ProgramEnv = {"TERMINAL=" + X.Dir.File("terminal")};
    EachCommandGetsTheTextAndDecidesTheMessage();
}

} // namespace
