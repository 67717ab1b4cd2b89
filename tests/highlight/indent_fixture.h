#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/c_mode.h"
#include "editor/cursor_text.h"
#include "editor/e_buffer.h"
#include "highlight/c_hilit.h"
#include "highlight/h_syntax.h"

// A buffer whose mode highlights with a language's highlighter and keywords and indents with one
// of the indenters, made from text with the cursor marked (see editor/cursor_text.h). The C and
// REXX parameters are reset to their defaults around each test.
class IndentTest : public ::testing::Test {
  public:
    IndentTest(SyntaxProc highlighter, int indenterId, std::initializer_list<const char *> keywords);
    ~IndentTest() override;

    EBuffer &Make(const std::string &textWithCursor);
    // The buffer's text with the cursor.
    std::string Shown() const { return ShowWithCursor(*B); }

    EColorize Colorize{"INDENT-TEST", nullptr};
    EMode Mode{nullptr, nullptr, "INDENT-TEST"};
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;

  private:
    SyntaxProc Highlighter;
    int IndenterId;
    std::vector<int> SavedC, SavedRexx;
};

// A parameter changed for one case: an index into the parameter table and its value.
struct IndentParam {
    int Index;
    int Value;
};
