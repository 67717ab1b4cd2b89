#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "highlight/c_hilit.h"
#include "highlight/h_machine.h"
#include "highlight/h_syntax.h"

// The test colorizer gives slot s the attribute kSlotBase + s, so every drawn cell names its slot.
constexpr TAttr kSlotBase = 0x80;
constexpr TAttr kKeywordAttr = 0x5F;
constexpr int kRowWidth = 200;

// One highlighted line, column by column: Slots holds a letter per column naming the slot of its
// cell ("0"-"9", "A"-"R" for 10-27, "K" the keyword colour, "H" a highlighted word, "." a cell not
// written); Text the characters drawn (">" for the tab glyph); Map a letter per character for the
// state it was recorded under (base 36, "." not written).
struct HilitResult {
    std::string Slots;
    std::string Text;
    std::string Map;
    int EndState = -1;
    int EndCol = -1;
};

std::ostream &operator<<(std::ostream &os, const HilitResult &r);

// Base-36 letters for states in the map strings of the tables.
char StateLetter(int state);

// A buffer whose mode has a colorizer of the test's own, a machine when asked for, and nothing else.
class HilitTest : public ::testing::Test {
  public:
    HilitTest();

    void AddKeywords(std::initializer_list<const char *> words, TAttr attr = kKeywordAttr);
    HStateMachine &Machine();

    // Runs proc over one line from the given state into a row of width cells starting at column pos.
    // Fails the test when anything is written outside the row or past the state map.
    HilitResult Run(SyntaxProc proc, std::string_view line, int state, int pos = 0, int width = kRowWidth);
    // Runs proc over the lines one after another, each starting in the end state of the one above.
    std::vector<HilitResult> RunLines(SyntaxProc proc, const std::vector<std::string> &lines, int state = 0);

    EColorize Colorize{"HILIT-TEST", nullptr};
    EMode Mode{nullptr, nullptr, "HILIT-TEST"};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
};

// A row of a table: the line, the state it starts in, the slots per column and the end state.
struct HilitCase {
    const char *Line;
    int Start;
    const char *Slots;
    int End;
};

// Runs every case of the table through proc; a failure names the case's line.
void ExpectCases(HilitTest &t, SyntaxProc proc, const std::vector<HilitCase> &cases);
