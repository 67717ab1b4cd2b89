// The translation commands in a buffer's view: the From and To texts from the macro or from two
// prompts, and from and to texts that do not pair up.

#include <cstring>
#include <optional>

#include "config/c_commands.h"
#include "views/prompt_fixture.h"

namespace {

// Each test opens a three-line buffer with the cursor at row 0, column 6, the 'w' of "world".
// Prompts go through dialog boxes, which headless::AnswerDialog answers in the order they are
// queued.
class TransCommand : public PromptTest {
  protected:
    void SetUp() override {
        Show("/tmp/trans.txt", {"hello world", "second line", "third"}, 0, 6);
        UseDialogBoxes();
    }

    // The text of SetUp again, the cursor where it was.
    void Restore() {
        // The lines are rewritten in place, so each case starts from the same text in the same
        // buffer, with the dialog count carried over. MoveToReal takes the column first, putting
        // the cursor back at column 6 of row 0.
        const char *const text[] = {"hello world", "second line", "third"};
        for (int row = 0; row < 3; row++) {
            B->DeleteChars(row, 0, B->RealLine(row)->Count);
            B->InsertChars(row, 0, int(std::strlen(text[row])), text[row]);
        }
        B->MoveToReal(6, 0, 0);
    }
};

// CharTrans changes only the character under the cursor, 'w' to 'W'. LineTrans changes the
// cursor's line, where a-z to z-a sends h, the 8th letter, to s, the 19th. BlockTrans covers the
// stream block from (0,0) to (2,0), which ends before "third".
TEST_F(TransCommand, TakesFromAndToFromTheMacroOrAsksForThem) {
    struct Case {
        const char *name;
        int command;
        std::vector<Arg> args;
        std::optional<std::string> from, to; // answers to the prompts; none: cancelled
        int result;
        std::string text, message;
    };
    const std::string original = "hello world\nsecond line\nthird";
    const Case cases[] = {
        {"char from the macro",
         cmd::CharTrans,
         {std::string("a-z"), std::string("A-Z")},
         {},
         {},
         1,
         "hello World\nsecond line\nthird",
         ""},
        {"line from the macro",
         cmd::LineTrans,
         {std::string("a-z"), std::string("z-a")},
         {},
         {},
         1,
         "svool dliow\nsecond line\nthird",
         ""},
        {"block from the macro",
         cmd::BlockTrans,
         {std::string("eo"), std::string("30")},
         {},
         {},
         1,
         "h3ll0 w0rld\ns3c0nd lin3\nthird",
         ""},
        {"line asked for",
         cmd::LineTrans,
         {},
         std::string("lo"),
         std::string("LO"),
         1,
         "heLLO wOrLd\nsecond line\nthird",
         ""},
        {"from cancelled", cmd::LineTrans, {}, std::nullopt, std::nullopt, 0, original, ""},
        {"to cancelled", cmd::LineTrans, {}, std::string("a-z"), std::nullopt, 0, original, ""},
        {"texts that do not pair up",
         cmd::LineTrans,
         {std::string("abc"), std::string("xy")},
         {},
         {},
         0,
         original,
         "Bad Trans Arguments abc xy."},
        {"asked texts that do not pair up",
         cmd::CharTrans,
         {},
         std::string("a-"),
         std::string("x"),
         0,
         original,
         "Bad Trans Arguments a- x."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restore();
        B->BlockMode = 0;
        B->BB = EPos{0, 0};
        B->BE = EPos{2, 0};
        std::size_t before = Dialogs();
        bool asks = c.args.empty();
        if (asks) {
            headless::AnswerDialog(c.from ? 1 : 0, c.from.value_or(""));
            // The To answer is queued only when From is answered, as a cancelled From ends the
            // command before the second prompt.
            if (c.from) headless::AnswerDialog(c.to ? 1 : 0, c.to.value_or(""));
        }
        EXPECT_EQ(Run(c.command, c.args), c.result);
        EXPECT_EQ(Lines(), c.text);
        EXPECT_EQ(Msg(), c.message);
        EXPECT_EQ(At(), (EPos{0, 6})) << "the cursor stays";
        if (!asks) {
            EXPECT_EQ(Dialogs(), before) << "a macro value never prompts";
            continue;
        }
        const std::vector<std::string> titles = {"Trans From", "Trans To"};
        ASSERT_EQ(Dialogs(), before + (c.from ? 2 : 1));
        for (std::size_t i = before; i < Dialogs(); i++) {
            EXPECT_EQ(DialogAt(i).Title, titles[i - before]);
            EXPECT_EQ(DialogAt(i).BufLen, 512);
            EXPECT_EQ(DialogAt(i).HistoryId, 10);
        }
    }
}

// The block runs from the start of row 0 to column 3 of row 1. CharCaseUp makes 'w' into 'W',
// BlockCaseToggle turns the block into "HELLO wORLD" and "SEC", and LineCaseUp then raises row 2.
TEST_F(TransCommand, TheCaseCommandsRunFromTheView) {
    B->BlockMode = 1;
    B->BB = EPos{0, 0};
    B->BE = EPos{1, 3};
    EXPECT_EQ(Run(cmd::CharCaseUp), 1);
    EXPECT_EQ(Run(cmd::BlockCaseToggle), 1);
    B->MoveToReal(0, 2, 0);
    EXPECT_EQ(Run(cmd::LineCaseUp), 1);
    EXPECT_EQ(Lines(), "HELLO wORLD\nSECond line\nTHIRD");
}

} // namespace
