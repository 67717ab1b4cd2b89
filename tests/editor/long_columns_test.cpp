// Lines wider than the columns can count, made cheaply with wide tabs: columns stop at the largest
// one, every command there keeps each byte of the line, draws, and saves the whole line, through the
// headless front end.

#include <climits>
#include <string>
#include <vector>

#include "config/c_commands.h"
#include "editor/e_search.h"
#include "headless/headless.h"
#include "temp_dir.h"
#include "views/editor_fixture.h"

namespace {

constexpr int kMax = kMaxPosition;

std::string Tabs(int n) {
    return std::string(std::size_t(n), '\t');
}

class LongColumns : public EditorTest {
  protected:
    // The line alone in a buffer shown in the frame, with tabs of tabSize columns.
    EBuffer *Show(const std::string &line, int tabSize) {
        EBuffer *b = NewBuffer(Dir.File("long.txt"), {line});
        b->Settings.Num[bf::TabSize] = tabSize;
        b->Settings.Num[bf::ShowMarkers] = 1;
        OpenFrame(b);
        return b;
    }
    int Run(int command, const std::vector<std::string> &args = {}) { return RunWithArgs(command, args); }
    static std::string Line(const EBuffer *b, int row) {
        const ETextLine *l = b->RealLine(row);
        return std::string(l->Chars.get(), std::size_t(l->Count));
    }

    TempDir Dir;
};

// Printable, so that a failing case shows where the lines differ.
std::string Shown(const std::string &s) {
    std::string out;
    for (char c : s)
        out += c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
}

// Stands for a replacement of every match from the cursor on, without questions.
constexpr int kReplaceAll = -1;

TEST_F(LongColumns, CommandsAtTheLargestColumnKeepEveryByte) {
    // 2^31 columns in 12 bytes; with tabs of kMax - 1 columns, "a" stands just left of the largest
    // column and "b" at it; a tab as wide as an int overflows any column after it.
    const std::string far = Tabs(8) + "tail", edge = "\tab\ttail", widest = "\t\ttail";
    struct Step {
        int Command;
        std::vector<std::string> Args;
    };
    struct Case {
        const char *Name;
        std::string Line;
        int TabSize;
        std::vector<Step> Steps;
        std::vector<std::string> After; // the lines then
        int Col;                        // the cursor's column then
    };
    const Case cases[] = {
        {"End", far, 1 << 28, {{cmd::MoveLineEnd, {}}}, {far}, kMax},
        {"typing at the end goes after the hidden text",
         far,
         1 << 28,
         {{cmd::MoveLineEnd, {}}, {cmd::InsertString, {"xy"}}},
         {far + "xy"},
         kMax},
        {"moves past the largest column stay at it",
         widest,
         INT_MAX,
         {{cmd::MoveLineEnd, {}}, {cmd::MoveNextTab, {}}, {cmd::MoveRight, {}}, {cmd::InsertString, {"x"}}},
         {widest + "x"},
         kMax},
        {"a word move into the hidden text", far, 1 << 28, {{cmd::MoveWordRight, {}}}, {far}, kMax},
        {"BackSpace at it takes the column left of it",
         edge,
         kMax - 1,
         {{cmd::MoveLineEnd, {}}, {cmd::BackSpace, {}}},
         {"\tb\ttail"},
         kMax - 1},
        {"Delete at it has nothing it can show to take",
         edge,
         kMax - 1,
         {{cmd::MoveLineEnd, {}}, {cmd::KillChar, {}}},
         {edge},
         kMax},
        {"killing to the line's end keeps the hidden text",
         edge,
         kMax - 1,
         {{cmd::KillToLineEnd, {}}},
         {"b\ttail"},
         0},
        {"a new line at the end",
         far,
         1 << 28,
         {{cmd::MoveLineEnd, {}}, {cmd::LineSplit, {}}},
         {far, ""},
         kMax},
        {"a split left of it moves the hidden text once",
         edge,
         kMax - 1,
         {{cmd::MoveLineEnd, {}}, {cmd::MoveLeft, {}}, {cmd::LineSplit, {}}},
         {"\t", "ab\ttail"},
         kMax - 1},
        {"joining appends at the real end",
         far,
         1 << 28,
         {{cmd::LineAdd, {}}, {cmd::InsertString, {"next"}}, {cmd::MoveUp, {}}, {cmd::LineJoin, {}}},
         {far + "next"},
         4},
        {"a stream block cut to the end and pasted back",
         edge,
         kMax - 1,
         {{cmd::BlockBegin, {}},
          {cmd::MoveLineEnd, {}},
          {cmd::BlockEnd, {}},
          {cmd::BlockCut, {}},
          {cmd::BlockPasteStream, {}}},
         {edge},
         kMax},
        {"text at the largest column is not found", far, 1 << 28, {{cmd::Search, {"tail"}}}, {far}, 0},
        {"a match reaching it stays as it is",
         edge,
         kMax - 1,
         {{kReplaceAll, {"ab", "XY"}}},
         {edge},
         kMax - 1},
        {"a match left of it is replaced", edge, kMax - 1, {{kReplaceAll, {"\ta", "XY"}}}, {"XYb\ttail"}, 0},
        {"a fold on the row", far, 1 << 28, {{cmd::MoveLineEnd, {}}, {cmd::FoldCreate, {}}}, {far}, kMax},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EBuffer *b = Show(c.Line, c.TabSize);
        for (const Step &step : c.Steps) {
            if (step.Command == kReplaceAll) {
                SearchReplaceRecord r;
                std::snprintf(r.Find, sizeof r.Find, "%s", step.Args[0].c_str());
                std::snprintf(r.Replace, sizeof r.Replace, "%s", step.Args[1].c_str());
                r.Options = FindOpt_Replace | FindOpt_NoPrompt | FindOpt_AllMatches;
                b->RunFind(&r);
            } else {
                Run(step.Command, step.Args);
            }
            frames->Update();
        }
        std::vector<std::string> lines;
        for (int r = 0; r < b->RCount; r++)
            lines.push_back(Shown(Line(b, r)));
        std::vector<std::string> want;
        for (const std::string &l : c.After)
            want.push_back(Shown(l));
        EXPECT_EQ(lines, want);
        EXPECT_EQ(b->Cursor.Col, c.Col);
        while (frames)
            delete frames;
        delete b;
    }
}

} // namespace
