// Find and FindReplace with their prompts and option texts, from macros and from dialogs, and the
// commands that repeat the last search.

#include "config/c_commands.h"
#include "views/prompt_fixture.h"

namespace {

// Titles of the option prompts, which spell each accepted letter by its capital; the replace title
// adds Noask, and only replacing accepts that letter.
constexpr const char *kFindOptions = "Options (All/Block/Cur/Delln/Glob/Igncase/Joinln/Rev/Word/regX)";
constexpr const char *kReplaceOptions =
    "Options (All/Block/Cur/Delln/Glob/Igncase/Joinln/Rev/Noask/Word/regX)";

class FindCommandTest : public PromptTest {
  protected:
    void SetUp() override {
        Show("/tmp/find.txt", {"one two", "two one", "three two"}, 0, 0);
        UseDialogBoxes();
    }
    // The mode's default option letters for finds and replaces.
    void Defaults(const char *find, const char *replace) {
        // Text settings live in Str from bf::FirstText on, so the enum value is offset by it.
        B->Settings.Str[bf::FindDefaultOptions - bf::FirstText] = find;
        B->Settings.Str[bf::ReplaceDefaultOptions - bf::FirstText] = replace;
    }
    // Turns letters into option bits for comparison with LastSearch.Options, and fails the test if
    // ParseSearchOptions rejects them.
    static uint32_t Parsed(int isReplace, const char *letters) {
        uint32_t options = 0;
        EXPECT_EQ(ParseSearchOptions(isReplace, letters, &options), 1) << letters;
        return options;
    }
};

TEST_F(FindCommandTest, FindFromAMacro) {
    struct Case {
        std::vector<Arg> Args;
        const char *Defaults;
        int Result;
        EPos At;
        std::string Message;
    };
    // Each case starts at (0,0). With no letters the search finds the "two" at (0,4). "r" searches
    // backward from the start and finds nothing. "a" counts all three matches and stops on the
    // last one, in "three two" at (2,6). "i" lets TWO match at (0,4), while plain TWO fails.
    const Case cases[] = {
        {{std::string("two"), std::string("")}, "", 1, {0, 4}, ""},
        {{std::string("two"), std::string("r")}, "", 0, {0, 0}, "[two] not found"},
        {{std::string("two")}, "g", 1, {0, 4}, ""}, // the mode's letters
        {{std::string("two")}, "a", 1, {2, 6}, "3 match(es) found."},
        {{std::string("TWO"), std::string("i")}, "", 1, {0, 4}, ""},
        {{std::string("TWO"), std::string("")}, "", 0, {0, 0}, "[TWO] not found"},
        // Letters no option has are named.
        {{std::string("two"), std::string("X")}, "", 0, {0, 0}, "Unknown find option \"X\"."},
        {{std::string("two"), std::string("gq")}, "", 0, {0, 0}, "Unknown find option \"q\"."},
        {{std::string("two")}, "i?", 0, {0, 0}, "Unknown find option \"?\"."},
        {{std::string("two"), std::string("n")}, "", 0, {0, 0}, "Option \"n\" serves only replacing."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::get<std::string>(c.Args[0]) + " " + c.Defaults);
        B->MoveToReal(0, 0, 0);
        B->View->ShowMessage(nullptr);
        Defaults(c.Defaults, "");
        // A message that opens with Unknown or Option marks letters the command refuses; rfind at
        // position 0 is a starts-with test. Those cases show an error dialog, so an answer to it
        // is queued first.
        bool refused = c.Message.rfind("Unknown", 0) == 0 || c.Message.rfind("Option", 0) == 0;
        if (refused) headless::AnswerDialog(0);
        std::size_t before = Dialogs();
        EXPECT_EQ(Run(cmd::Find, c.Args), c.Result);
        EXPECT_EQ(At(), c.At);
        EXPECT_EQ(Msg(), c.Message);
        // Only refusals open a dialog here: when the text and letters come as arguments, a find
        // asks nothing.
        ASSERT_EQ(Dialogs(), before + (refused ? 1 : 0));
        if (refused) {
            EXPECT_EQ(LastDialog().Title, "Find");
            EXPECT_EQ(LastDialog().Message, c.Message);
        }
    }
    LastSearch = SearchReplaceRecord{};
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::Find, {std::string("two"), std::string("q")}), 0);
    EXPECT_EQ(LastSearch.Ok, 0) << "bad letters leave nothing to repeat";
    EXPECT_EQ(Run(cmd::Find, {std::string("one"), std::string("g")}), 1);
    EXPECT_EQ(LastSearch.Ok, 1);
    EXPECT_STREQ(LastSearch.Find, "one");
    EXPECT_STREQ(LastSearch.Replace, "");
    // FindOpt_Center is added by the command on top of the parsed letters.
    EXPECT_EQ(LastSearch.Options, Parsed(0, "g") | FindOpt_Center);
}

TEST_F(FindCommandTest, FindPromptsForTheTextAndTheOptions) {
    // The mode's letters "ig" seed the options prompt. Accepting them unchanged searches for ONE
    // without regard to case and from the top, landing on "one" at (0,0) even though the cursor
    // was moved away first.
    Defaults("ig", "");
    headless::AnswerDialog(1, "ONE");
    headless::AnswerDialog(1, "ig");
    B->MoveToReal(3, 1, 0);
    EXPECT_EQ(Run(cmd::Find), 1);
    ASSERT_EQ(Dialogs(), 2u);
    EXPECT_EQ(DialogAt(0).Title, "Find");
    EXPECT_EQ(DialogAt(0).Message, "");
    EXPECT_EQ(DialogAt(0).BufLen, 512);
    EXPECT_EQ(DialogAt(0).HistoryId, 2);
    EXPECT_EQ(DialogAt(1).Title, kFindOptions);
    EXPECT_EQ(DialogAt(1).Message, "ig") << "seeded with the mode's letters";
    EXPECT_EQ(DialogAt(1).BufLen, 32);
    EXPECT_EQ(DialogAt(1).HistoryId, 7);
    EXPECT_EQ(At(), (EPos{0, 0})) << "from the start, whatever the case";

    // Cancelling either prompt searches nothing.
    LastSearch = SearchReplaceRecord{};
    // First the text prompt is cancelled, then the text is given and the options prompt is
    // cancelled; both runs return 0 and leave the stored search empty.
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::Find), 0);
    headless::AnswerDialog(1, "two");
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::Find), 0);
    EXPECT_EQ(LastSearch.Ok, 0);
    EXPECT_EQ(At(), (EPos{0, 0}));
}

TEST_F(FindCommandTest, FindAndReplaceDialogsStartFromTheModesOptions) {
    // With the front end offering its own find and replace dialogs, the commands open those
    // instead of prompting; answering 0 cancels them.
    FrontEndCaps |= kCapFind | kCapFindReplace;
    Defaults("ib", "an");
    LastSearch.Ok = 1;
    SetSearchText(LastSearch.Find, "stale");
    // A stale stored search shows that the dialog resets the record: the text is emptied, Ok is
    // cleared and the options come from the mode's find letters.
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::Find), 0);
    EXPECT_EQ(LastDialog().Kind, "find");
    EXPECT_EQ(LastSearch.Ok, 0);
    EXPECT_STREQ(LastSearch.Find, "") << "the dialog starts from an empty request";
    EXPECT_EQ(LastSearch.Options, Parsed(0, "ib"));
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FindReplace), 0);
    EXPECT_EQ(LastDialog().Kind, "replace");
    EXPECT_EQ(LastSearch.Options, Parsed(1, "an"));
    // Letters the mode gives wrongly start the dialog with no options at all.
    Defaults("?", "?");
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::Find), 0);
    EXPECT_EQ(LastSearch.Options, 0u);
    // Without UseDialogs the prompts ask.
    UseDialogs = 0;
    std::size_t before = Dialogs();
    headless::Press("Esc");
    EXPECT_EQ(Run(cmd::Find), 0);
    EXPECT_EQ(Dialogs(), before);
}

TEST_F(FindCommandTest, FindReplaceFromAMacro) {
    // With the letters "an", every match is replaced without asking, so all three "two" become "2"
    // in one run.
    EXPECT_EQ(Run(cmd::FindReplace, {std::string("two"), std::string("2"), std::string("an")}), 1);
    EXPECT_EQ(Lines(), "one 2\n2 one\nthree 2");
    EXPECT_EQ(Msg(), "3 match(es) found.");
    EXPECT_EQ(LastSearch.Options & FindOpt_Replace, uint32_t(FindOpt_Replace));
    // A macro that names the text must name the replacement and the letters too: no prompts.
    B->MoveToReal(0, 0, 0);
    // With only one or two arguments the command fails outright instead of prompting for the rest,
    // and the buffer is left untouched.
    EXPECT_EQ(Run(cmd::FindReplace, {std::string("one")}), 0);
    EXPECT_EQ(Run(cmd::FindReplace, {std::string("one"), std::string("1")}), 0);
    EXPECT_EQ(Dialogs(), 0u);
    EXPECT_EQ(Lines(), "one 2\n2 one\nthree 2");
    // A letter no option has is named, and nothing is replaced.
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FindReplace, {std::string("one"), std::string("1"), std::string("aX")}), 0);
    EXPECT_EQ(Msg(), "Unknown replace option \"X\".");
    ASSERT_EQ(Dialogs(), 1u);
    EXPECT_EQ(LastDialog().Title, "Replace");
    EXPECT_EQ(Lines(), "one 2\n2 one\nthree 2");
}

TEST_F(FindCommandTest, FindReplacePrompts) {
    // Empty find letters and "gn" for replacing: the options prompt is seeded with "gn", and the
    // answer "gna" replaces every "one" from the top without asking.
    Defaults("", "gn");
    headless::AnswerDialog(1, "one");
    headless::AnswerDialog(1, "1");
    headless::AnswerDialog(1, "gna");
    EXPECT_EQ(Run(cmd::FindReplace), 1);
    ASSERT_EQ(Dialogs(), 3u);
    EXPECT_EQ(DialogAt(0).Title, "Find");
    EXPECT_EQ(DialogAt(1).Title, "Replace");
    EXPECT_EQ(DialogAt(1).BufLen, 512);
    EXPECT_EQ(DialogAt(1).HistoryId, 2);
    EXPECT_EQ(DialogAt(2).Title, kReplaceOptions);
    EXPECT_EQ(DialogAt(2).Message, "gn");
    EXPECT_EQ(DialogAt(2).BufLen, 32);
    EXPECT_EQ(DialogAt(2).HistoryId, 7);
    EXPECT_EQ(Lines(), "1 two\ntwo 1\nthree two");
    // An empty replacement is an answer; cancelling the replacement is not.
    headless::AnswerDialog(1, "two");
    headless::AnswerDialog(1, "");
    headless::AnswerDialog(1, "gna");
    EXPECT_EQ(Run(cmd::FindReplace), 1);
    EXPECT_EQ(Lines(), "1 \n 1\nthree ");
    headless::AnswerDialog(1, "three");
    headless::AnswerDialog(0);
    EXPECT_EQ(Run(cmd::FindReplace), 0);
    EXPECT_EQ(Lines(), "1 \n 1\nthree ");
}

TEST_F(FindCommandTest, RepeatCommands) {
    // Without a search to repeat each of them is Find.
    for (int command : {cmd::FindRepeat, cmd::FindRepeatOnce, cmd::FindRepeatReverse}) {
        SCOPED_TRACE(CommandName(command));
        LastSearch = SearchReplaceRecord{};
        B->MoveToReal(0, 0, 0);
        EXPECT_EQ(Run(command, {std::string("three"), std::string("")}), 1);
        EXPECT_EQ(At(), (EPos{2, 0}));
    }
    ASSERT_EQ(Run(cmd::Find, {std::string("two"), std::string("g")}), 1);
    EXPECT_EQ(At(), (EPos{0, 4}));
    EXPECT_EQ(Run(cmd::FindRepeat), 1);
    EXPECT_EQ(At(), (EPos{1, 0})) << "from the match on, not from the edge again";
    // The stored search loses its from-edge option after the first find, so the repeat lands on
    // the next "two" at (1,0).
    EXPECT_EQ(LastSearch.Options & FindOpt_FromEdge, 0u);
    EXPECT_EQ(Run(cmd::FindRepeat), 1);
    EXPECT_EQ(At(), (EPos{2, 6}));
    // Reverse twice searches backward twice; the stored search still goes forward.
    EXPECT_EQ(Run(cmd::FindRepeatReverse), 1);
    EXPECT_EQ(At(), (EPos{1, 0}));
    EXPECT_EQ(Run(cmd::FindRepeatReverse), 1);
    EXPECT_EQ(At(), (EPos{0, 4}));
    // Reverse steps go from (2,6) to (1,0) to (0,4), yet the stored options still point forward,
    // so the next plain repeat returns to (1,0).
    EXPECT_EQ(LastSearch.Options & FindOpt_Backward, 0u);
    EXPECT_EQ(Run(cmd::FindRepeat), 1);
    EXPECT_EQ(At(), (EPos{1, 0}));
    EXPECT_EQ(Run(cmd::FindRepeatReverse), 1);
    EXPECT_EQ(Run(cmd::FindRepeatReverse), 0);
    EXPECT_EQ(Msg(), "[two] not found");
    // Once: an all-matches request finds one match and leaves that so. (The text at the cursor
    // is skipped, as every find from the letters does unless "c" is among them.)
    B->MoveToReal(0, 0, 0);
    ASSERT_EQ(Run(cmd::Find, {std::string("one"), std::string("a")}), 1);
    EXPECT_EQ(Msg(), "1 match(es) found.");
    B->MoveToReal(0, 0, 0);
    ASSERT_EQ(Run(cmd::Find, {std::string("one"), std::string("ac")}), 1);
    EXPECT_EQ(Msg(), "2 match(es) found.");
    B->MoveToReal(0, 0, 0);
    // The once-repeat stops at the single match (1,4) and strips AllMatches from the stored
    // search.
    EXPECT_EQ(Run(cmd::FindRepeatOnce), 1);
    EXPECT_EQ(At(), (EPos{1, 4}));
    EXPECT_EQ(LastSearch.Options & FindOpt_AllMatches, 0u);
    EXPECT_EQ(Dialogs(), 0u);
}

// The prompts of the input line: the text typed, then the mode's letters accepted as they are.
TEST_F(FindCommandTest, FindThroughTheInputLine) {
    // With no front-end capabilities the prompts appear on the input line: "two" and Enter answer
    // the text prompt, the options prompt is checked on the last line, and the next Enter accepts
    // the mode's "a".
    FrontEndCaps = 0;
    Defaults("a", "");
    headless::Type("two\n");
    headless::Then(
        [] { EXPECT_NE(headless::Text(-1).find("Options (All/"), std::string::npos) << headless::Text(-1); });
    headless::Type("\n");
    EXPECT_EQ(Run(cmd::Find), 1);
    EXPECT_EQ(Msg(), "3 match(es) found.");
    headless::Type("one\n");
    headless::Press("Esc");
    EXPECT_EQ(Run(cmd::Find), 0);
}

} // namespace
