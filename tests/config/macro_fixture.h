#pragma once

#include "config/c_macro.h"

#include <gtest/gtest.h>

// Gives each test an empty macro table and puts the old one back afterwards.
class MacroTableTest : public ::testing::Test {
  protected:
    void SetUp() override { Macros.swap(Saved); }
    void TearDown() override { Macros.swap(Saved); }

  private:
    std::deque<Macro> Saved;
};
