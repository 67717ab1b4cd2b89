#pragma once

// The whole windowed program on an X server of the test's own: wibpm started on a file, its view
// read back by screenshots, driven with xdotool as a user would. The menu bar and the tool bar
// lie above the view: cells are counted from the view's top.

#include <gtest/gtest.h>

#include "pm/pm_render.h"
#include "x_session.h"

namespace {

constexpr int kWaitMs = 8000;
constexpr unsigned kBlack = 0x000000, kGray = 0xAAAAAA;

class PmProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!X.ServerUp()) GTEST_SKIP() << "no Xvfb";
    }
    // GTK tells of a misuse on standard error; the program must give it none.
    void TearDown() override {
        std::string errors = X.Errors();
        EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("WARNING"), std::string::npos) << errors;
    }
    // Starts wibpm on the file (and the further arguments) and waits for its window with the text
    // drawn.
    void Open(const std::string &name, const std::string &text, const std::vector<std::string> &more = {}) {
        X.Dir.Write(name, text);
        std::vector<std::string> args{name};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_TRUE(X.Start(args));
        Window = X.WaitForWindow(name);
        ASSERT_NE(Window, 0u) << "no window titled with " << name;
        // Under load the first frame can be drawn before the bars have their height and the window
        // its 25 rows: wait for both.
        ASSERT_TRUE(
            WaitUntil(kWaitMs, [&] { return FindTop() && Rows() == 25 && Background(0, 24) == kGray; }))
            << "no 25-row frame with its status line drawn (" << Rows() << " rows)";
        // The keyboard follows the pointer on a server without a window manager; the focus is also
        // given outright, so that a window placed again after the pointer moved still gets the keys.
        X.Xdotool({"mousemove", "--window", std::to_string(Window), "20", std::to_string(Top + 20)});
        X.Xdotool({"windowfocus", std::to_string(Window)});
    }
    // The view's first pixel row: the first black one down the left edge, below the bars.
    bool FindTop() {
        GdkPixbuf *shot = X.Shot(Window);
        Top = -1;
        for (int y = 0; shot && y < gdk_pixbuf_get_height(shot) && Top < 0; y++)
            if (PixelOf(shot, 0, y) == kBlack) Top = y;
        if (shot) g_object_unref(shot);
        if (Top < 0) Top = 0;
        return shot != nullptr;
    }
    int Rows() {
        int x, y, w, h;
        X.Geometry(Window, x, y, w, h);
        return (h - Top - BarHeight()) / Font.CellHeight;
    }
    int BarHeight() { return 14; }
    // The colour at the top-left pixel of a cell: its background.
    unsigned Background(int cx, int cy) {
        GdkPixbuf *shot = X.Shot(Window);
        unsigned rgb = PixelOf(shot, cx * Font.CellWidth, Top + cy * Font.CellHeight);
        if (shot) g_object_unref(shot);
        return rgb;
    }
    // Whether some pixel of the cell comes near the colour.
    bool CellHas(int cx, int cy, unsigned rgb) {
        GdkPixbuf *shot = X.Shot(Window);
        bool found = false;
        for (int y = 0; y < Font.CellHeight && !found; y++)
            for (int x = 0; x < Font.CellWidth && !found; x++) {
                unsigned p = PixelOf(shot, cx * Font.CellWidth + x, Top + cy * Font.CellHeight + y);
                found = true;
                for (int s : {0, 8, 16})
                    if (std::abs(int((p >> s) & 255) - int((rgb >> s) & 255)) > 0x40) found = false;
            }
        if (shot) g_object_unref(shot);
        return found;
    }
    void Keys(const std::string &keys) { X.Xdotool({"key", "--delay", "30", keys}); }
    void Type(const std::string &text) { X.Xdotool({"type", "--delay", "30", text}); }
    // Pointer to the middle of a cell.
    std::vector<std::string> At(int cx, int cy) {
        return {"mousemove", "--window", std::to_string(Window),
                std::to_string(cx * Font.CellWidth + Font.CellWidth / 2),
                std::to_string(Top + cy * Font.CellHeight + Font.CellHeight / 2)};
    }
    bool FileIs(const std::string &name, const std::string &text) {
        return WaitUntil(kWaitMs, [&] { return X.Dir.Read(name) == text; });
    }

    XSession X;
    CellFont Font{""};
    unsigned long Window = 0;
    int Top = 0;
};

} // namespace
