// What the windowed program's dialogs take and give: find options each way, choice answers, the
// prompt's and the file dialog's limits.

#include <cstring>
#include <gtest/gtest.h>

#include "editor/e_search.h"
#include "pm/pm_dialog_model.h"

namespace {

// Labels of the checked boxes in FindBoxes order, each followed by a space, so the expected
// strings end with one.
std::string Checked(const FindChecks &checks) {
    std::string out;
    for (std::size_t i = 0; i < checks.size(); i++)
        if (checks[i]) out += std::string(FindBoxes[i].Label) + " ";
    return out;
}

TEST(PmFindDialog, EveryOptionBitEachWay) {
    struct Case {
        std::uint32_t Bits;
        const char *FindBox, *ReplaceBox; // the box it checks in each dialog ("" none)
    } cases[] = {
        {FindOpt_Backward, "_Reverse ", "_Reverse "},
        {FindOpt_Regexp, "Rege_xps ", "Rege_xps "},
        {FindOpt_IgnoreCase, "_Ignore Case ", "_Ignore Case "},
        {FindOpt_FromEdge, "_Global ", "_Global "},
        {FindOpt_InBlock, "_Block ", "_Block "},
        {FindOpt_SkipCurrent, "", ""},
        {FindOpt_NoPrompt, "", "_No prompting "},
        {FindOpt_AllMatches, "_All occurences ", "_All occurences "},
        {FindOpt_Replace, "", ""},
        {FindOpt_JoinLine, "_Join line ", "_Join line "},
        {FindOpt_DeleteLine, "_Delete line ", ""},
        {FindOpt_Center, "", ""},
        {FindOpt_KeepCursor, "", ""},
        {FindOpt_WordStart, "_Words only ", "_Words only "},
        {FindOpt_WordEnd, "_Words only ", "_Words only "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Bits);
        // Each bit goes through both dialogs, whose boxes differ: DeleteLine has a box only in
        // find, NoPrompt only in replace.
        for (bool replace : {false, true}) {
            FindChecks checks = FindChecksOf(c.Bits, replace);
            EXPECT_EQ(Checked(checks), replace ? c.ReplaceBox : c.FindBox);
            // Back: the box's bits alone (both word bits), plus Replace in the replace dialog.
            std::uint32_t back = FindOptionsOf(checks, replace);
            const std::uint32_t words = FindOpt_WordStart | FindOpt_WordEnd;
            std::uint32_t expected = replace ? std::uint32_t(FindOpt_Replace) : 0u;
            // A bit with a box in this dialog comes back; WordStart or WordEnd alone comes back as
            // both, since they share the Words only box, and bits with no box are dropped.
            if (*(replace ? c.ReplaceBox : c.FindBox)) expected |= c.Bits & words ? words : c.Bits;
            EXPECT_EQ(back, expected) << "replace " << replace;
        }
    }
    // Bits without a box go: centre, skip and backward come back as backward alone.
    EXPECT_EQ(FindOptionsOf(FindChecksOf(0x1021, false), false), 0x0001u);
    EXPECT_EQ(FindOptionsOf(FindChecksOf(0x4000, false), false), 0xC000u);
}

// AcceptFind replaces the options wholesale, so the earlier SkipCurrent is gone; it also resets
// MatchCount to 0 and sets Ok.
TEST(PmFindDialog, OkRewritesTheRecord) {
    SearchReplaceRecord r;
    r.Options = FindOpt_SkipCurrent | FindOpt_IgnoreCase;
    std::strcpy(r.Replace, "old");
    r.MatchCount = 7;
    FindChecks checks = FindChecksOf(FindOpt_IgnoreCase, false);
    AcceptFind(r, false, "needle", "ignored", checks);
    EXPECT_EQ(r.Ok, 1);
    EXPECT_EQ(r.MatchCount, 0);
    EXPECT_EQ(r.Options, std::uint32_t(FindOpt_IgnoreCase));
    EXPECT_STREQ(r.Find, "needle");
    // In the find dialog the replace text is cleared rather than set to the text passed in.
    EXPECT_STREQ(r.Replace, "");

    checks = FindChecksOf(FindOpt_NoPrompt | FindOpt_AllMatches, true);
    AcceptFind(r, true, std::string(600, 'f'), "with", checks);
    EXPECT_EQ(r.Options, std::uint32_t(FindOpt_Replace | FindOpt_NoPrompt | FindOpt_AllMatches));
    // A 600-byte pattern is cut to 511 bytes.
    EXPECT_EQ(std::strlen(r.Find), 511u);
    EXPECT_STREQ(r.Replace, "with");
}

// An in-range response is the button index; any response out of range, negative GTK codes or one
// equal to the count, picks the last button, Count - 1, which is 0 when there is one.
TEST(PmChoiceBox, Answers) {
    struct Case {
        int Response, Count, Answer;
    } cases[] = {
        {0, 5, 0},  {1, 5, 1}, {4, 5, 4}, // a button
        {-4, 5, 4},                       // the close button (GTK_RESPONSE_DELETE_EVENT)
        {-6, 5, 4},                       // Esc (GTK_RESPONSE_CANCEL)
        {5, 5, 4},  {0, 1, 0}, {-4, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChoiceAnswer(c.Response, c.Count), c.Answer) << c.Response << " of " << c.Count;
    EXPECT_EQ(ChoicePositionKey("File Modified"), "MsgBox: File Modified");
    // The key gets the "MsgBox: " prefix, and both '=' and newline become '_'.
    EXPECT_EQ(ChoicePositionKey("a=b\nc"), "MsgBox: a_b_c");
}

TEST(PmPromptDialog, LengthLimits) {
    // One byte of the buffer is kept for the terminator: 10 gives 9, 1 gives 0.
    EXPECT_EQ(PromptMaxBytes(10), 9);
    EXPECT_EQ(PromptMaxBytes(1), 0);
    struct Case {
        int BufLen;
        std::string Typed, Back;
    } cases[] = {
        {10, "123456789", "123456789"}, // every byte that could be typed comes back
        {10, "1234567890", "123456789"}, {4, "a\xC3\xA9x", "a\xC3\xA9"}, // whole characters only
        {3, "a\xC3\xA9", "a"},           {1, "abc", ""},
    };
    // With BufLen 4 three bytes fit, a and the two bytes of é, so x goes; with 3 the second byte
    // of é would not fit, so é goes whole and only a is kept.
    for (const Case &c : cases) {
        char buffer[16];
        // Filling with '#' makes a missing terminator show as extra characters.
        std::memset(buffer, '#', sizeof buffer);
        StorePromptText(c.Typed, c.BufLen, buffer);
        EXPECT_EQ(std::string(buffer), c.Back) << c.BufLen;
    }
}

TEST(PmFileDialog, ANameIsTakenWholeOrRefused) {
    char buffer[8] = "keep";
    // Seven bytes plus the terminator fill the 8-byte buffer exactly, so the name is taken.
    EXPECT_EQ(StoreFileName("/a/b/cd", 8, buffer), 1);
    EXPECT_STREQ(buffer, "/a/b/cd");
    std::strcpy(buffer, "keep");
    // One byte longer does not fit, and the buffer keeps its old text.
    EXPECT_EQ(StoreFileName("/a/b/cde", 8, buffer), 0) << "no cut name reported as chosen";
    EXPECT_STREQ(buffer, "keep");
    // A name with an embedded NUL is refused the same way.
    EXPECT_EQ(StoreFileName(std::string("/a\0b", 4), 8, buffer), 0);
    EXPECT_STREQ(buffer, "keep");
}

} // namespace
