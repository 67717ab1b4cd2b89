#include "editor/e_replace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The matched line "abc aBC!" with group 1 = "abc", group 2 empty, group 3 not in the match and
// group 4 = "aBC".
struct ReplaceFixture : testing::Test {
    std::string Line = "abc aBC!";
    RegexMatch Match;

    ReplaceFixture() {
        for (int n = 0; n <= RegexMaxGroups; n++)
            Match.Open[n] = Match.Close[n] = -1;
        Set(0, 0, 7);
        Set(1, 0, 3);
        Set(2, 3, 3);
        Set(4, 4, 7);
    }
    void Set(int group, int open, int close) {
        Match.Open[group] = open;
        Match.Close[group] = close;
    }
    // The expansion, or "<fails>".
    std::string Expand(std::string_view replaceTemplate) {
        std::string out = "stale";
        int result = RegexBuildReplacement(replaceTemplate, Line.data(), int(Line.size()), Match, out);
        if (result != 0) {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(out.empty()) << "a failed expansion leaves no result";
            return "<fails>";
        }
        return out;
    }
};

TEST_F(ReplaceFixture, Expansions) {
    struct {
        const char *Template;
        std::string Expect;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"\\0", "abc aBC"},
        {"<\\1|\\4>", "<abc|aBC>"},
        {"\\u\\1", "Abc"},
        {"\\U\\1", "ABC"},
        {"\\L\\u\\4", "Abc"},
        {"\\U\\1\\E-\\1", "ABC-abc"},
        {"\\U\\1\\e-\\1", "ABC-abc"}, // "\e" ends case conversion; it is not Escape
        {"\\u\\2x", "X"},             // the pending flag skips the empty group
        {"\\u\\Ex", "X"},             // and outlives "\E"
        {"\\ux\\1", "Xabc"},
        {"\\l\\U\\4", "aBC"},
        {"\\L\\U\\4", "ABC"}, // with both, upper case wins
        {"\\L\\4 \\1Q", "abc abcq"},
        {"\\d065\\o101\\x41\\x6a", "AAAj"},
        {"\\d321", "A"}, // kept to 8 bits
        {"\\a\\b\\n\\r\\t", "\a\b\n\r\t"},
        {"\\f\\v\\N\\C\\\\\\.", "fvNC\\."},
        {"\\d0651", "A1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.Template), c.Expect) << "template '" << c.Template << "'";
}

TEST_F(ReplaceFixture, Failures) {
    const char *bad[] = {"a\\", "\\", "\\3", "x\\9", "\\d65x", "\\d12", "\\o18", "\\o7", "\\x4g", "\\x"};
    for (const char *replaceTemplate : bad)
        EXPECT_EQ(Expand(replaceTemplate), "<fails>") << "template '" << replaceTemplate << "'";
}

TEST_F(ReplaceFixture, GroupOutsideTheLineFails) {
    Set(5, 6, 20); // a match record that does not belong to this line
    EXPECT_EQ(Expand("\\5"), "<fails>");
    Set(5, 5, 4);
    EXPECT_EQ(Expand("\\5"), "<fails>");
}

TEST_F(ReplaceFixture, BytesRoundTrip) {
    Line = std::string("a\0\xFF", 3);
    Set(1, 0, 3);
    EXPECT_EQ(Expand(std::string_view("\\U\\1\0", 5)), std::string("A\0\xFF\0", 4));
}

} // namespace
