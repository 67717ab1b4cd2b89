#pragma once

// A buffer made from cursor text (cursor_text.h) and shown in a view of its own, which holds the
// messages the buffer gives and a port of 20 rows by 80 columns.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "cursor_text.h"
#include "views/e_view.h"
#include "views/o_buffer.h"

class CursorViewTest : public ::testing::Test {
  protected:
    EBuffer &Make(std::string_view text) {
        View.reset();
        B = MakeWithCursor(&Ring, text);
        View = std::make_unique<EView>(B.get());
        Port = static_cast<EEditPort *>(View->Port);
        Port->Rows = 20;
        Port->Cols = 80;
        return *B;
    }
    void TearDown() override { View.reset(); }
    std::string Message() const { return View->CurMsg ? View->CurMsg : ""; }

    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
    std::unique_ptr<EView> View;
    EEditPort *Port = nullptr;
};
