#pragma once

// A buffer shown in the panes of one headless frame. Text cells are drawn in 0x0E (the plain
// highlighter's "PLAIN.Normal" for a mode without a colorizer), so they stand apart from the
// 0x07 background. The global scroll settings and the active model are put back after each test.

#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "config/c_color.h"
#include "config/c_globals.h"
#include "headless/headless.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"

class BufferViewTest : public ::testing::Test {
  protected:
    explicit BufferViewTest(int width = 20, int height = 6)
        : session(width, height), app(session.Argc, session.Argv, -1, -1) {
        UIColors[int(UiColor::PlainNormal)].Attr = 0x0E;
    }
    ~BufferViewTest() override {
        while (frames)
            delete frames;
        // A focus change makes the buffer, which lives in the test's own ring, the active model.
        ActiveModel = savedModel;
        UIColors[int(UiColor::PlainNormal)].Attr = savedNormal;
        ScrollBorderX = scroll[0], ScrollBorderY = scroll[1], ScrollJumpX = scroll[2],
        ScrollJumpY = scroll[3];
        ScrollPastEnd = scroll[4];
    }

    // The buffer in one pane filling the frame.
    EBuffer &Show(const std::vector<std::string> &lines) {
        B = MakeBuffer(&Ring, lines);
        frame = new GFrame(-1, -1);
        AddPane();
        frame->Show();
        return *B;
    }
    // Another pane on the same buffer, below the active one; its view becomes the buffer's current.
    EView *AddPane() {
        auto *pane = new GxView(frame);
        auto *view = new EView(B.get());
        pane->PushView(new ExModelView(view));
        Panes.push_back(pane);
        Views.push_back(view);
        return view;
    }
    EEditPort &Port(int i = 0) { return *B->PortOf(Views[std::size_t(i)]); }
    void Draw() { headless::Update(); }
    // Rows first .. first + n - 1 of the frame by headless::Text.
    std::vector<std::string> Rows(int first, int n) {
        std::vector<std::string> rows;
        for (int y = first; y < first + n; y++)
            rows.push_back(headless::Text(y));
        return rows;
    }

    headless::Session session;
    GUI app;
    EModel *Ring = nullptr;
    std::unique_ptr<EBuffer> B;
    GFrame *frame = nullptr;
    std::vector<GxView *> Panes;
    std::vector<EView *> Views;

  private:
    EModel *savedModel = ActiveModel;
    TAttr savedNormal = UIColors[int(UiColor::PlainNormal)].Attr;
    int scroll[5] = {ScrollBorderX, ScrollBorderY, ScrollJumpX, ScrollJumpY, ScrollPastEnd};
};
