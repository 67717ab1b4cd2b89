// Printing a block or the whole buffer to the print device: a file in a temporary directory, a
// device that fails, and commands that receive the text, run for real through the shell.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "temp_dir.h"
#include "views/prompt_fixture.h"
#include "views/s_files.h"

namespace {

// Each test shows doc.txt with three lines and prints to out.txt in Dir by default. SetUp saves
// PrintDevice and TMPDIR, and TearDown puts both back so later tests see the old device and
// environment.
class PrintTest : public PromptTest {
  protected:
    void SetUp() override {
        // An empty path means the temporary directory could not be made, and every path below is
        // built from these two.
        ASSERT_FALSE(Dir.Path.empty());
        ASSERT_FALSE(Spools.Path.empty());
        SavedDevice = PrintDevice;
        const char *tmp = std::getenv("TMPDIR");
        SavedTmp = tmp ? tmp : "";
        // Whether TMPDIR was set at all is kept apart from its value, because an unset variable
        // must be unset again rather than set to an empty string.
        HadTmp = tmp != nullptr;
        // Spools go where the test can see them, under a name the shell must have quoted.
        SpoolDir = Spools.File("it's a dir");
        std::filesystem::create_directory(SpoolDir);
        // The third argument 1 overwrites any TMPDIR already set, so the spool files of piped
        // prints land in SpoolDir where SpoolsLeft can see them.
        setenv("TMPDIR", SpoolDir.c_str(), 1);
        Show(Dir.File("doc.txt"), {"alpha", "beta", "gamma"});
        PrintDevice = Out();
    }
    void TearDown() override {
        PrintDevice = SavedDevice;
        if (HadTmp)
            setenv("TMPDIR", SavedTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    std::string Out() const { return Dir.File("out.txt"); }
    std::string Printed() const { return TempDir::ReadFile(Out()); }
    // Sets the block directly rather than through the block commands. The cases use mode 0 for
    // lines, 1 for a stream and 2 for columns.
    void Mark(int mode, EPos bb, EPos be) {
        B->BlockMode = mode;
        B->BB = bb;
        B->BE = be;
    }
    // True while any entry is left in SpoolDir; a finished print must remove its spool file.
    bool SpoolsLeft() const { return !std::filesystem::is_empty(SpoolDir); }

    TempDir Dir, Spools;
    std::string SpoolDir, SavedDevice, SavedTmp;
    bool HadTmp = false;
};

TEST_F(PrintTest, BlockPrintWritesThePartOfEachRowInTheBlock) {
    // Traced for the stream block from (0, 3) to (2, 2): "ha", "beta" and "ga", each with its LF,
    // make 11 bytes in 3 lines. The closing form feed and its newline are counted in neither
    // number. As when drawn, line and column blocks leave out their end row.
    struct Case {
        const char *what;
        int mode;
        EPos bb, be;
        int writeCR;
        int writeLF;
        std::string printed;
        std::string message;
    } cases[] = {
        {"line block ending before its end row",
         0,
         {0, 0},
         {2, 0},
         0,
         1,
         "alpha\nbeta\n\f\n",
         "Printing 2 lines, 11 bytes."},
        {"stream block inside one row", 1, {1, 1}, {1, 3}, 0, 1, "et\n\f\n", "Printing 1 lines, 3 bytes."},
        {"stream block over rows",
         1,
         {0, 3},
         {2, 2},
         0,
         1,
         "ha\nbeta\nga\n\f\n",
         "Printing 3 lines, 11 bytes."},
        {"column block, short lines cut",
         2,
         {0, 3},
         {2, 6},
         0,
         1,
         "ha\na\n\f\n",
         "Printing 2 lines, 5 bytes."},
        {"CR LF line ends", 0, {1, 0}, {2, 0}, 1, 1, "beta\r\n\f\n", "Printing 1 lines, 6 bytes."},
        {"without LF no line is counted",
         0,
         {0, 0},
         {2, 0},
         1,
         0,
         "alpha\rbeta\r\f\n",
         "Printing 0 lines, 11 bytes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Lines are counted by their LF: with WriteLF off, "alpha\rbeta\r" is 11 bytes and 0
        // lines.
        B->Settings.Num[bf::WriteCR] = c.writeCR;
        B->Settings.Num[bf::WriteLF] = c.writeLF;
        Mark(c.mode, c.bb, c.be);
        // Set before each print so the test can see that the print clears it.
        B->AutoExtend = 1;
        EXPECT_EQ(Run(cmd::BlockPrint), 1);
        EXPECT_EQ(Printed(), c.printed);
        EXPECT_EQ(Msg(), c.message);
        EXPECT_EQ(B->AutoExtend, 0) << "printing ends the block's extension";
    }
    EXPECT_EQ(Lines(), "alpha\nbeta\ngamma") << "the buffer is untouched";
    EXPECT_EQ(B->Modified, 0);
}

// The buffer starts with no block. The first call fails because of that, the second because the
// stream block starts and ends at the same place.
TEST_F(PrintTest, BlockPrintWithoutABlockFailsSilently) {
    EXPECT_EQ(Run(cmd::BlockPrint), 0);
    Mark(1, {1, 2}, {1, 2});
    EXPECT_EQ(Run(cmd::BlockPrint), 0) << "an empty stream block";
    EXPECT_EQ(Msg(), "");
    EXPECT_FALSE(FileExists(Out().c_str())) << "the device is not even opened";
}

// A file print adds no form feed, and only NewlineAtEnd decides whether the last line gets a line
// end.
TEST_F(PrintTest, FilePrintWritesEveryLineWithTheBuffersLineEnds) {
    struct Case {
        const char *what;
        int writeCR, newlineAtEnd;
        std::string printed;
    } cases[] = {
        {"no line end after the last line, no form feed", 0, 0, "alpha\nbeta\ngamma"},
        {"a line end after the last line too", 0, 1, "alpha\nbeta\ngamma\n"},
        {"CR LF", 1, 1, "alpha\r\nbeta\r\ngamma\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        B->Settings.Num[bf::WriteCR] = c.writeCR;
        B->Settings.Num[bf::NewlineAtEnd] = c.newlineAtEnd;
        EXPECT_EQ(Run(cmd::FilePrint), 1);
        EXPECT_EQ(Printed(), c.printed);
        EXPECT_EQ(Msg(), "Printed " + Dir.File("doc.txt") + ".");
    }
}

// Row 1 becomes the 70000 characters followed by "beta". The final y shows that the end of the
// long line still comes right before "beta" in the output.
TEST_F(PrintTest, FilePrintOfLinesLongerThanTheBufferKeepsTheirOrder) {
    std::string longLine(70000, 'x');
    longLine.back() = 'y';
    B->InsertText(1, 0, int(longLine.size()), longLine.data(), 0);
    B->Settings.Num[bf::NewlineAtEnd] = 1;
    EXPECT_EQ(Run(cmd::FilePrint), 1);
    EXPECT_EQ(Printed(), "alpha\n" + longLine + "beta\ngamma\n");
}

// The same unwritable device gives BlockPrint and FilePrint different messages: BlockPrint names
// only the device, FilePrint names the file and the device.
TEST_F(PrintTest, ADeviceThatCannotBeWrittenFailsWithItsMessage) {
    Mark(0, {0, 0}, {2, 0});
    struct Case {
        const char *what;
        std::string device;
        int command;
        std::string message;
    } cases[] = {
        {"no such directory", Dir.File("none/out.txt"), cmd::BlockPrint,
         "Failed to write to " + Dir.File("none/out.txt")},
        {"no such directory", Dir.File("none/out.txt"), cmd::FilePrint,
         "Error printing " + Dir.File("doc.txt") + " to " + Dir.File("none/out.txt") + "."},
        {"a full device", "/dev/full", cmd::BlockPrint, "Failed to write to /dev/full"},
        {"a full device", "/dev/full", cmd::FilePrint,
         "Error printing " + Dir.File("doc.txt") + " to /dev/full."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrintDevice = c.device;
        EXPECT_EQ(Run(c.command), 0);
        EXPECT_EQ(Msg(), c.message);
    }
}

// A FIFO is opened without waiting for a reader, and a reader that stops reading ends the print
// after a short wait instead of holding the editor.
TEST_F(PrintTest, AFifoWithoutAReaderOrThatIsNotReadFails) {
    std::string fifo = Dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PrintDevice = fifo;
    EXPECT_EQ(Run(cmd::FilePrint), 0) << "no reader";
    // O_NONBLOCK lets the test open the read end without waiting for a writer to appear.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The text is large enough that a pipe that is never read fills up, so only the print's own
    // wait can end the write.
    std::string big(300000, 'z');
    B->InsertText(0, 0, int(big.size()), big.data(), 0);
    EXPECT_EQ(Run(cmd::FilePrint), 0) << "a reader that never reads";
    EXPECT_EQ(Msg(), "Error printing " + Dir.File("doc.txt") + " to " + fifo + ".");
    close(reader);
}

TEST_F(PrintTest, ACommandReceivesTheTextOnItsInput) {
    headless::RunProgramsInShell(true);
    std::string out = Dir.File("piped out.txt");
    // The leading bar makes the device a shell command. The quotes are needed because the output
    // name contains a space.
    PrintDevice = "|cat > '" + out + "'";
    Mark(1, {0, 1}, {1, 2});
    EXPECT_EQ(Run(cmd::BlockPrint), 1);
    // The stream block from (0, 1) to (1, 2) gives "lpha" and "be" with their LFs: 5 + 3 = 8 bytes
    // in 2 lines, and the form feed is still added after them.
    EXPECT_EQ(TempDir::ReadFile(out), "lpha\nbe\n\f\n");
    EXPECT_EQ(Msg(), "Printing 2 lines, 8 bytes.");
    EXPECT_FALSE(SpoolsLeft()) << "the spooled text is removed";

    PrintDevice = "|sort -r > '" + out + "'";
    EXPECT_EQ(Run(cmd::FilePrint), 1);
    EXPECT_EQ(TempDir::ReadFile(out), "gamma\nbeta\nalpha\n");
    EXPECT_EQ(Msg(), "Printed " + Dir.File("doc.txt") + ".");
    ASSERT_FALSE(headless::ProgramRuns().empty());
    // Hidden is checked on the last run, which is the sort command.
    EXPECT_TRUE(headless::ProgramRuns().back().Hidden) << "waited for, without a terminal window";
    EXPECT_FALSE(SpoolsLeft());
}

// true exits 0 without reading the 200000 bytes and still counts as a print. A nonzero exit,
// including one from a command the shell cannot find, counts as a failure. After every case the
// buffer must keep its text and no spool may be left behind.
TEST_F(PrintTest, ACommandThatFailsOrNeverReadsLosesNothing) {
    headless::RunProgramsInShell(true);
    std::string big(200000, 'q');
    B->InsertText(0, 0, int(big.size()), big.data(), 0);
    struct Case {
        const char *device;
        int result;
        std::string message;
    } cases[] = {
        {"|true", 1, "Printed " + Dir.File("doc.txt") + "."},
        {"|exit 3", 0, "Error printing " + Dir.File("doc.txt") + " to |exit 3."},
        {"|no-such-printer-command-wib", 0,
         "Error printing " + Dir.File("doc.txt") + " to |no-such-printer-command-wib."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        PrintDevice = c.device;
        EXPECT_EQ(Run(cmd::FilePrint), c.result);
        EXPECT_EQ(Msg(), c.message);
        EXPECT_FALSE(SpoolsLeft());
    }
    EXPECT_EQ(B->RCount, 3);
    // Row 0 is the inserted text followed by "alpha", so its length is the size of big plus 5.
    EXPECT_EQ(B->RealLine(0)->Count, int(big.size()) + 5);
}

TEST_F(PrintTest, ASpoolThatCannotBeMadeFailsBeforeAnythingRuns) {
    // The spool directory does not exist, so the spool file cannot be made and no command may run
    // at all.
    setenv("TMPDIR", Dir.File("missing").c_str(), 1);
    PrintDevice = "|cat";
    EXPECT_EQ(Run(cmd::FilePrint), 0);
    EXPECT_EQ(Msg(), "Error printing " + Dir.File("doc.txt") + " to |cat.");
    EXPECT_TRUE(headless::ProgramRuns().empty());
}

} // namespace
