#include "pm/pm_render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pango/pangocairo.h>

namespace {

constexpr int kDefaultPixelSize = 14;

constexpr unsigned kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void SetSource(cairo_t *cr, int index) {
    unsigned rgb = kPalette[index & 15];
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

bool ReadCellSize(const std::string &text, int &w, int &h) {
    char extra = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w >= kMinCellPixels &&
           w <= kMaxCellPixels && h >= kMinCellPixels && h <= kMaxCellPixels;
}

void AppendGlyph(std::string &out, char32_t ch) {
    char utf8[8];
    int n = g_unichar_to_utf8(ch == 0 ? U' ' : gunichar(ch), utf8);
    out.append(utf8, std::size_t(n));
}

} // namespace

unsigned PaletteRgb(int index) {
    return kPalette[index & 15];
}

CellFont::CellFont(const std::string &windowFont) {
    Context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(Context, options);
    cairo_font_options_destroy(options);
    Description = pango_font_description_from_string("Monospace");
    int w = 0, h = 0;
    if (ReadCellSize(windowFont, w, h)) {
        // The pixel size whose cell comes closest to the one asked for.
        int best = kDefaultPixelSize, bestDistance = -1;
        for (int size = kMinCellPixels; size <= kMaxCellPixels; size++) {
            Use(size);
            int distance = std::abs(CellWidth - w) + std::abs(CellHeight - h);
            if (bestDistance < 0 || distance < bestDistance) {
                best = size;
                bestDistance = distance;
            }
        }
        Use(best);
    } else {
        Use(kDefaultPixelSize);
    }
    Layout = pango_layout_new(Context);
    pango_layout_set_font_description(Layout, Description);
}

CellFont::~CellFont() {
    if (Layout) g_object_unref(Layout);
    pango_font_description_free(Description);
    g_object_unref(Context);
}

void CellFont::Use(int pixelSize) {
    pango_font_description_set_absolute_size(Description, double(pixelSize) * PANGO_SCALE);
    PangoFontMetrics *metrics = pango_context_get_metrics(Context, Description, nullptr);
    int width = pango_font_metrics_get_approximate_digit_width(metrics);
    int ascent = pango_font_metrics_get_ascent(metrics);
    int descent = pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    CellWidth = std::max(PANGO_PIXELS_CEIL(width), 1);
    Ascent = PANGO_PIXELS_CEIL(ascent);
    CellHeight = std::max(Ascent + PANGO_PIXELS_CEIL(descent), 1);
}

void RenderCells(cairo_t *cr, CellFont &font, const TCell *cells, int stride, int columns, int rows) {
    const int cw = font.CellWidth, ch = font.CellHeight;
    std::string text;
    for (int y = 0; y < rows; y++) {
        const TCell *row = cells + std::size_t(y) * std::size_t(stride);
        int x = 0;
        while (x < columns) {
            TAttr attr = row[x].Attr;
            int end = x;
            bool blank = true;
            text.clear();
            while (end < columns && row[end].Attr == attr) {
                char32_t c = row[end].Ch;
                if (c != 0 && c != U' ') blank = false;
                AppendGlyph(text, c);
                end++;
            }
            SetSource(cr, attr >> 4);
            cairo_rectangle(cr, x * cw, y * ch, (end - x) * cw, ch);
            cairo_fill(cr);
            if (!blank) {
                SetSource(cr, attr & 15);
                pango_layout_set_text(font.Layout, text.data(), int(text.size()));
                cairo_move_to(cr, x * cw, y * ch + font.Ascent);
                pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(font.Layout, 0));
            }
            x = end;
        }
    }
}

void RenderCaret(cairo_t *cr, const CellFont &font, TCell cell, int x, int y, int start, int end) {
    start = std::clamp(start, 0, 100);
    end = std::clamp(end, start, 100);
    int top = font.CellHeight * start / 100;
    int height = font.CellHeight * end / 100 - top;
    if (height <= 0) height = 1;
    // The caret takes the text's colour, so it shows on any background.
    SetSource(cr, cell.Attr & 15);
    cairo_rectangle(cr, x * font.CellWidth, y * font.CellHeight + top, font.CellWidth, height);
    cairo_fill(cr);
}
