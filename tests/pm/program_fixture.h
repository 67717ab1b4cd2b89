#pragma once

// The whole windowed program on an X server of the test's own: wibpm started on a file, its view
// read back by screenshots, driven with xdotool as a user would. The menu bar and the tool bar
// lie above the view: cells are counted from the view's top. Every size comes from the measured
// cell and the bars as drawn, never from one font's or one theme's numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "pm/pm_render.h"
#include "x_session.h"

namespace {

// Long enough for a program under the sanitizers at a load of twice the cores; a wait ends as
// soon as its state holds, so this costs nothing when all is well.
constexpr int kWaitMs = 30000;
constexpr unsigned kBlack = 0x000000, kGray = 0xAAAAAA;

class PmProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!X.ServerUp()) GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(X.FontInstalled()) << X.FontFamily << " is not installed (tools/install-deps --test)";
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
    // The view's first pixel row: the first black one down the left edge, below the bars. The
    // horizontal bar's height: what lies below the last status line's light gray at that edge.
    bool FindTop() {
        GdkPixbuf *shot = X.Shot(Window);
        Top = -1;
        for (int y = 0; shot && y < gdk_pixbuf_get_height(shot) && Top < 0; y++)
            if (PixelOf(shot, 0, y) == kBlack) Top = y;
        Bar = -1;
        for (int y = shot ? gdk_pixbuf_get_height(shot) - 1 : -1; y > Top && Bar < 0; y--)
            if (PixelOf(shot, 0, y) == kGray) Bar = gdk_pixbuf_get_height(shot) - 1 - y;
        if (shot) g_object_unref(shot);
        if (Top < 0) Top = 0;
        return shot != nullptr && Bar > 0;
    }
    int Rows() {
        int x, y, w, h;
        X.Geometry(Window, x, y, w, h);
        return (h - Top - BarHeight()) / Font.CellHeight;
    }
    int BarHeight() { return Bar; }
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
    // The first row from `from` to `to` (the view's last when -1) that starts with the text, or
    // -1: the pixels of each of its cells agree with the text drawn in the measured font, told
    // apart only as the cell's background or not, so whatever the colours (not under the caret).
    // Another character agrees in at most 92 of 100. One shot for all rows.
    int RowShowing(const std::string &text, int from = 0, int to = -1) {
        int cw = Font.CellWidth, ch = Font.CellHeight, w = int(text.size()) * cw;
        if (text.empty()) return -1;
        if (to < 0) to = Rows() - 1;
        std::vector<TCell> cells;
        for (unsigned char c : text)
            cells.push_back({char32_t(c), 0x07});
        cairo_surface_t *drawn = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, ch);
        cairo_t *cr = cairo_create(drawn);
        RenderCells(cr, Font, cells.data(), int(cells.size()), int(cells.size()), 1);
        cairo_destroy(cr);
        cairo_surface_flush(drawn);
        const unsigned char *data = cairo_image_surface_get_data(drawn);
        int stride = cairo_image_surface_get_stride(drawn);
        GdkPixbuf *shot = X.Shot(Window);
        int found = -1;
        for (int row = from; shot && row <= to && found < 0; row++) {
            int worst = 100, top = Top + row * ch;
            for (std::size_t i = 0; i < text.size(); i++) {
                int left = int(i) * cw, same = 0;
                for (int y = 0; y < ch; y++)
                    for (int x = left; x < left + cw; x++) {
                        bool ink =
                            (reinterpret_cast<const std::uint32_t *>(data + y * stride)[x] & 0xFFFFFF) != 0;
                        bool shown = PixelOf(shot, x, top + y) != PixelOf(shot, left, top);
                        if (ink == shown) same++;
                    }
                worst = std::min(worst, same * 100 / (cw * ch));
            }
            if (worst >= 95) found = row;
        }
        if (shot) g_object_unref(shot);
        cairo_surface_destroy(drawn);
        return found;
    }
    bool RowShows(int row, const std::string &text) { return RowShowing(text, row, row) == row; }
    // The background of column cx in each of the rows, from one shot.
    std::vector<unsigned> Backgrounds(int cx, int rows) {
        GdkPixbuf *shot = X.Shot(Window);
        std::vector<unsigned> rgb;
        for (int cy = 0; cy < rows; cy++)
            rgb.push_back(PixelOf(shot, cx * Font.CellWidth, Top + cy * Font.CellHeight));
        if (shot) g_object_unref(shot);
        return rgb;
    }
    unsigned long FocusedWindow() { return std::strtoul(X.Xdotool({"getwindowfocus"}).c_str(), nullptr, 10); }
    // openbox on the session, once it manages the screen; stopped with XSession::Stop.
    pid_t StartWindowManager() {
        pid_t manager = X.Spawn({"openbox"});
        // It counts the desktops once it manages the screen.
        EXPECT_TRUE(WaitUntil(kWaitMs, [&] {
            return std::atoi(X.Xdotool({"get_num_desktops"}).c_str()) > 0;
        })) << "no window manager";
        return manager;
    }
    void Keys(const std::string &keys) { X.Xdotool({"key", "--delay", "30", keys}); }
    void Type(const std::string &text) { X.Xdotool({"type", "--delay", "30", text}); }
    // Pointer to the middle of a cell.
    std::vector<std::string> At(int cx, int cy) {
        return {"mousemove", "--window", std::to_string(Window),
                std::to_string(cx * Font.CellWidth + Font.CellWidth / 2),
                std::to_string(Top + cy * Font.CellHeight + Font.CellHeight / 2)};
    }
    // The user's configuration: the source's menus and key maps, the plain mode's colours after
    // them, compiled where the program looks first.
    void UseConfiguration(const std::string &source) {
        X.Dir.Write("wib.zore", source + R"(
colorizer PLAIN {
    set Highlighter PLAIN
    colors { Normal "7 0" }
}
mode PLAIN {
    set Colorizer PLAIN
}
)");
        std::filesystem::create_directories(X.Dir.File("config/wib"));
        std::string command = std::string(ZORE_PATH) + " '" + X.Dir.File("wib.zore") + "' '" +
                              X.Dir.File("config/wib/wib.cnf") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    bool FileIs(const std::string &name, const std::string &text) {
        return WaitUntil(kWaitMs, [&] { return X.Dir.Read(name) == text; });
    }

    XSession X;
    CellFont Font{""};
    unsigned long Window = 0;
    int Top = 0, Bar = 0;
};

} // namespace
