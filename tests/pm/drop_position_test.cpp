// Dropped files and the saved frame position: outside text the program must not misread.

#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pm/pm_drop.h"
#include "pm/pm_position.h"
#include "temp_dir.h"
#include "views/s_files.h"

namespace {

TEST(PmDrop, OnlyOneLocalFileUri) {
    struct Case {
        const char *List;
        // A null Path means the list must be refused and the output string left as it was.
        const char *Path; // none: ignored
    } cases[] = {
        {"file:///home/a/b.c\r\n", "/home/a/b.c"},
        {"file:///home/a/b.c", "/home/a/b.c"},
        {"# a comment\r\nfile:///x\r\n", "/x"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file:///tmp/with%20space%25.txt\r\n", "/tmp/with space%.txt"},
        {"file:///tmp/%E2%82%AC", "/tmp/\xE2\x82\xAC"},
        {"file:///a\r\nfile:///b\r\n", nullptr}, // two files
        {"http://example.org/x", nullptr},
        {"file://otherhost/x", nullptr},
        {"file:///bad%2", nullptr},
        {"file:///bad%zz", nullptr},
        {"file:///nul%00byte", nullptr},
        {"", nullptr},
        {"file://", nullptr},
    };
    for (const Case &c : cases) {
        // The sentinel shows that a refused list writes nothing into the output, not even an empty
        // string.
        std::string path = "unchanged";
        bool ok = ParseDroppedUriList(c.List, path);
        EXPECT_EQ(ok, c.Path != nullptr) << c.List;
        EXPECT_EQ(path, c.Path ? c.Path : "unchanged") << c.List;
    }
    // A long name comes whole, never cut.
    std::string longName = "/tmp/" + std::string(5000, 'n');
    std::string path;
    ASSERT_TRUE(ParseDroppedUriList("file://" + longName, path));
    EXPECT_EQ(path, longName);
}

// Several frames share one positions file, each under its own name prefix, and writing Frame2
// after Frame1 must leave Frame1's values readable. A file that does not exist yet reads as false.
TEST(PmPosition, WrittenAndReadBack) {
    TempDir dir;
    std::string file = dir.File("state/wib/wibpm-positions");
    FramePosition pos;
    EXPECT_FALSE(ReadFramePosition(file, "Frame1", pos)) << "no file yet";
    ASSERT_TRUE(WriteFramePosition(file, "Frame1", {40, 50, 660, 480}));
    ASSERT_TRUE(WriteFramePosition(file, "Frame2", {1, 2, 3, 4}));
    ASSERT_TRUE(ReadFramePosition(file, "Frame1", pos));
    EXPECT_EQ(pos.X, 40);
    EXPECT_EQ(pos.Y, 50);
    EXPECT_EQ(pos.Width, 660);
    EXPECT_EQ(pos.Height, 480);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared: read
    // and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // One value that is not a number fails the whole read, even though the other three keys are
    // valid.
    ASSERT_TRUE(ReplaceFile(file.c_str(), "Frame1.X=abc\nFrame1.Y=1\nFrame1.Width=2\nFrame1.Height=3\n"));
    EXPECT_FALSE(ReadFramePosition(file, "Frame1", pos)) << "a value that is not a number";
    ASSERT_TRUE(
        ReplaceFile(file.c_str(), "Frame1.X=5\r\nFrame1.Y=6\r\nFrame1.Width=7\r\nFrame1.Height=8\r\n"));
    // A CR before each newline is tolerated, so a file edited with CR LF endings still reads.
    EXPECT_TRUE(ReadFramePosition(file, "Frame1", pos)) << "CR LF lines";
    EXPECT_EQ(pos.Height, 8);
}

// X and Y are the outer corner: the window manager's decorations (a title bar of 20, borders of 1
// and a bottom of 5, as openbox has them) lie on the screen with the window.
TEST(PmPosition, ClampedOntoTheScreen) {
    // By the expected results, the first two extents add up across (1 + 1 = 2) and the last two
    // down (20 + 5 = 25). For example, {2000, 2000, 654, 581} under openbox ends at X = 1280 - 654
    // - 2 and Y = 1024 - 581 - 25. The huge extents leave no room at all, and the window still
    // comes out 1 by 1 at 0, 0.
    const FrameExtents none, openbox{1, 1, 20, 5}, huge{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    struct Case {
        FramePosition In;
        FrameExtents Around;
        FramePosition Out;
    } cases[] = {
        {{100, 100, 600, 400}, none, {100, 100, 600, 400}},
        {{-50, -20, 600, 400}, none, {0, 0, 600, 400}},
        {{5000, 3000, 600, 400}, none, {1280 - 600, 1024 - 400, 600, 400}},
        {{10, 10, 3000, 2000}, none, {0, 0, 1280, 1024}},
        {{100, 100, 600, 400}, openbox, {100, 100, 600, 400}},
        {{INT_MIN, INT_MAX, 654, 581}, openbox, {0, 1024 - 581 - 25, 654, 581}},
        {{2000, 2000, 654, 581}, openbox, {1280 - 654 - 2, 1024 - 581 - 25, 654, 581}},
        {{10, 10, 3000, 2000}, openbox, {0, 0, 1278, 999}},
        {{10, 10, 600, 400}, huge, {0, 0, 1, 1}},
    };
    // Every case uses a 1280 x 1024 screen, so {10, 10, 3000, 2000} with openbox shrinks to 1278 x
    // 999: the screen less the decorations.
    for (const Case &c : cases) {
        FramePosition p = ClampOntoScreen(c.In, 1280, 1024, c.Around);
        EXPECT_EQ(p.X, c.Out.X) << c.In.X << "," << c.In.Y;
        EXPECT_EQ(p.Y, c.Out.Y) << c.In.X << "," << c.In.Y;
        EXPECT_EQ(p.Width, c.Out.Width);
        EXPECT_EQ(p.Height, c.Out.Height);
    }
}

} // namespace
