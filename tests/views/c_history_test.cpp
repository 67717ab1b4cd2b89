// The input histories of the prompts, the remembered file positions and the history file.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "cpu_time.h"
#include "temp_dir.h"
#include "views/c_history.h"

namespace {

// Both histories are global lists that every test shares, so each test starts and ends with them
// empty, and Dir gives each test its own directory for the history files it writes.
class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Reset is called from both SetUp and TearDown, so entries left by a failed test never reach
    // the next one.
    static void Reset() {
        InputHistory.clear();
        FPHistory.clear();
    }
    // Every input entry as "id:text", newest first.
    static std::string Inputs() {
        std::string s;
        for (const InputHistoryEntry &e : InputHistory)
            s += (s.empty() ? "" : " ") + std::to_string(e.Id) + ":" + e.Text;
        return s;
    }
    // Positions lists FPHistory in its stored order, so one string comparison checks the row and
    // column of each name and also the order the list keeps.
    static std::string Positions() {
        std::string s;
        for (const FilePosition &p : FPHistory)
            s += (s.empty() ? "" : " ") + p.FileName + "@" + std::to_string(p.Row) + "," +
                 std::to_string(p.Col);
        return s;
    }
    TempDir Dir;
};

// One list of kInputHistoryMax entries serves every prompt id. After "oldest" and kInputHistoryMax
// - 1 entries for id 2, the list is full. The next entry drops "oldest", although it belongs to
// prompt 1. Index 1 for id 2 is then its newest entry.
TEST_F(HistoryTest, TheOldestOfAllPromptsGoesWhenFull) {
    AddToInputHistory(1, "oldest");
    for (int i = 0; i < kInputHistoryMax - 1; i++)
        AddToInputHistory(2, "x");
    EXPECT_EQ(CountInputHistory(1), 1);
    AddToInputHistory(2, "newest");
    EXPECT_EQ(CountInputHistory(1), 0);
    EXPECT_EQ(int(InputHistory.size()), kInputHistoryMax);
    char buf[16];
    ASSERT_EQ(GetInputHistory(2, buf, sizeof buf, 1), 1);
    EXPECT_STREQ(buf, "newest");
}

// The index counts from 1 among one id's entries, newest first. For id 4, 1 is "second", 2 is
// "first", and 3 misses, returning 0 and leaving buf unchanged. A 4-byte buffer takes 3 characters
// and the terminator, so "first" becomes "fir". A size of 1 leaves only the terminator.
TEST_F(HistoryTest, ReadingCutsAndMissesLeaveTheBufferAlone) {
    AddToInputHistory(4, "first");
    AddToInputHistory(9, "other");
    AddToInputHistory(4, "second");
    char buf[4] = "abc";
    EXPECT_EQ(GetInputHistory(4, buf, sizeof buf, 3), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(GetInputHistory(4, buf, sizeof buf, 2), 1);
    EXPECT_STREQ(buf, "fir");
    EXPECT_EQ(GetInputHistory(4, buf, 1, 1), 1);
    EXPECT_STREQ(buf, "");
}

// Names are compared byte by byte, so "/src/A.c" and "/src/a.c" are two entries and "A" sorts
// first. The second update of b.c replaces its position instead of adding another entry.
TEST_F(HistoryTest, PositionsAreKeptSortedAndExact) {
    UpdateFilePos("/src/b.c", 1, 2);
    UpdateFilePos("/src/a.c", 3, 4);
    UpdateFilePos("/src/A.c", 5, 6);
    UpdateFilePos("/src/b.c", 7, 8);
    EXPECT_EQ(Positions(), "/src/A.c@5,6 /src/a.c@3,4 /src/b.c@7,8");
    int row = -1, col = -1;
    EXPECT_EQ(RetrieveFilePos("/src/a.c", &row, &col), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(RetrieveFilePos("/src/B.c", &row, &col), 0);
    EXPECT_EQ(row, 3) << "a miss leaves the outputs alone";
}

// Positions are written as F|row|col|name, sorted by name, and inputs as I|id|text, newest first.
// The name or text is the last field, so a bar inside it is kept as it is. An empty text is
// written and read back. The file gets mode 0600.
TEST_F(HistoryTest, SaveAndLoadRoundTrip) {
    UpdateFilePos("/home/u/x.c", 10, 3);
    UpdateFilePos("/home/u/a|b.c", 0, 0);
    AddToInputHistory(1, "/etc/fstab");
    AddToInputHistory(2, "find me|now");
    AddToInputHistory(1, "");
    std::string file = Dir.File("wib.his");
    ASSERT_EQ(SaveHistory(file.c_str()), 1);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Dir.Read("wib.his"), "WIB History 1\n"
                                   "F|0|0|/home/u/a|b.c\n"
                                   "F|10|3|/home/u/x.c\n"
                                   "I|1|\n"
                                   "I|2|find me|now\n"
                                   "I|1|/etc/fstab\n");
    std::string inputs = Inputs(), positions = Positions();
    Reset();
    ASSERT_EQ(LoadHistory(file.c_str()), 1);
    EXPECT_EQ(Inputs(), inputs);
    EXPECT_EQ(Positions(), positions);
}

// Saving through the link writes its target, even though the target does not exist until then. The
// link itself stays a link, and the new target gets mode 0600.
TEST_F(HistoryTest, AHistoryLinkedFromElsewhereStaysALink) {
    ASSERT_EQ(mkdir(Dir.File("dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(symlink("dotfiles/wib.his", Dir.File("wib.his").c_str()), 0) << "dangling until saved";
    AddToInputHistory(1, "x");
    ASSERT_EQ(SaveHistory(Dir.File("wib.his").c_str()), 1);
    struct stat st;
    ASSERT_EQ(lstat(Dir.File("wib.his").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Dir.Read("dotfiles/wib.his"), "WIB History 1\nI|1|x\n");
    ASSERT_EQ(stat(Dir.File("dotfiles/wib.his").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A name or text holding a line feed would break the one-entry-per-line format, so it is left out
// while the other entries are still written.
TEST_F(HistoryTest, TextsWithLineEndsAreNotWritten) {
    UpdateFilePos("/tmp/odd\nname", 1, 1);
    AddToInputHistory(3, "two\nlines");
    AddToInputHistory(3, "ok");
    ASSERT_EQ(SaveHistory(Dir.File("h").c_str()), 1);
    EXPECT_EQ(Dir.Read("h"), "WIB History 1\nI|3|ok\n");
}

// Result 1 means the header was accepted, even when later lines are skipped or end the reading.
// For example, "F|3|4" lacks its name field, so reading stops there and "/b" is never seen. The
// length 52 keeps the embedded NUL, which the literal alone would cut at. Rows and columns up to
// 1073741823 are kept, and a number that overflows ends the reading.
TEST_F(HistoryTest, ReaderTable) {
    struct Case {
        const char *Name;
        std::string File;
        int Result;
        std::string Inputs, Positions;
    } cases[] = {
        {"CR LF line ends", "WIB History 1\r\nF|1|2|/a\r\nI|5|text\r\n", 1, "5:text", "/a@1,2"},
        {"other lines are skipped", "WIB History 1\nX|1\n\nI|5|t\n", 1, "5:t", ""},
        {"a column without its bar stops", "WIB History 1\nF|1|2|/a\nF|3|4\nF|5|6|/b\n", 1, "", "/a@1,2"},
        {"a number needs a digit", "WIB History 1\nI|5|a\nI||b\nI|6|c\n", 1, "5:a", ""},
        {"a last line needs its line feed", "WIB History 1\nI|5|a\nI|6|b", 1, "5:a", ""},
        {"negative numbers", "WIB History 1\nF|-1|-2|/n\n", 1, "", "/n@-1,-2"},
        {"a number too large stops", "WIB History 1\nF|99999999999|0|/n\nI|1|x\n", 1, "", ""},
        {"a position beyond the largest is dropped",
         "WIB History 1\nF|0|2147483647|/a\nF|1073741824|0|/b\nF|1073741823|1073741823|/c\nI|1|x\n", 1, "1:x",
         "/c@1073741823,1073741823"},
        {"names and texts that would not be written back are dropped",
         std::string("WIB History 1\nF|1|2|/a\rb\nF|3|4|/n\0ul\nI|5|c\rr\nI|6|ok\n", 52), 1, "6:ok", ""},
        {"out of order, a later line of a name wins", "WIB History 1\nF|1|1|/b\nF|2|2|/a\nF|3|3|/b\n", 1, "",
         "/a@2,2 /b@3,3"},
        {"wrong header", "WIB History 2\nI|5|a\n", 0, "", ""},
        {"header without line end", "WIB History 1", 0, "", ""},
        {"empty file", "", 0, "", ""},
    };
    // LoadHistory adds to what is already in memory, so each case starts from empty lists.
    for (const Case &c : cases) {
        Reset();
        std::string file = Dir.Write("h", c.File);
        EXPECT_EQ(LoadHistory(file.c_str()), c.Result) << c.Name;
        EXPECT_EQ(Inputs(), c.Inputs) << c.Name;
        EXPECT_EQ(Positions(), c.Positions) << c.Name;
    }
}

// Reading stops once the list is full. The first kInputHistoryMax lines are kept in file order, so
// the front is "0", the back is kInputHistoryMax - 1, and the ten later lines are dropped.
TEST_F(HistoryTest, OnlyTheFirstEntriesOfALongFileAreRead) {
    std::string text = "WIB History 1\n";
    for (int i = 0; i < kInputHistoryMax + 10; i++)
        text += "I|1|" + std::to_string(i) + "\n";
    ASSERT_EQ(LoadHistory(Dir.Write("h", text).c_str()), 1);
    ASSERT_EQ(int(InputHistory.size()), kInputHistoryMax);
    EXPECT_EQ(InputHistory.front().Text, "0");
    EXPECT_EQ(InputHistory.back().Text, std::to_string(kInputHistoryMax - 1));
}

// A history of 300,000 files in reverse order once took a minute to read.
TEST_F(HistoryTest, ManyPositionsInAnyOrderAreReadFast) {
    // The entry made before the load checks that loading merges into the positions rather than
    // replacing them. Names come in descending order, the hardest order for a list kept sorted
    // line by line, and the CPU-time limit catches a slow merge.
    UpdateFilePos("/m/kept", 7, 7);
    std::string text = "WIB History 1\n";
    const int n = 300000;
    for (int i = n - 1; i >= 0; i--)
        text += "F|" + std::to_string(i) + "|1|/m/" + std::to_string(1000000 + i) + "\n";
    std::string file = Dir.Write("h", text);
    const CpuStopwatch started;
    ASSERT_EQ(LoadHistory(file.c_str()), 1);
    double ms = started.Ms();
    EXPECT_LT(ms, 10000);
    ASSERT_EQ(int(FPHistory.size()), n + 1);
    EXPECT_TRUE(
        std::is_sorted(FPHistory.begin(), FPHistory.end(),
                       [](const FilePosition &a, const FilePosition &b) { return a.FileName < b.FileName; }));
    int row = 0, col = 0;
    ASSERT_EQ(RetrieveFilePos("/m/1000005", &row, &col), 1);
    EXPECT_EQ(row, 5);
    ASSERT_EQ(RetrieveFilePos("/m/kept", &row, &col), 1) << "what was there before stays";
    EXPECT_EQ(row, 7);
}

// Opening a FIFO for reading would block until a writer appears. LoadHistory returns 0 for a FIFO,
// for a directory and for a missing file, and saving into a missing directory returns 0.
TEST_F(HistoryTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkfifo(Dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(LoadHistory(Dir.File("fifo").c_str()), 0) << "never waits for a writer";
    EXPECT_EQ(LoadHistory(Dir.Path.c_str()), 0);
    EXPECT_EQ(LoadHistory(Dir.File("missing").c_str()), 0);
    EXPECT_EQ(SaveHistory(Dir.File("no/such/dir/h").c_str()), 0);
}

} // namespace
