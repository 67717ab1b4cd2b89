/*
 * Draws grids of cells with Pango and cairo. CellFont picks a monospace pixel size, takes the cell
 * width from the digit width and the height from ascent plus descent, and caches per character the
 * scaled font and glyph index that Pango's shaping chose, fallback fonts included. RenderCells
 * fills backgrounds colour by colour, then draws glyphs a row at a time in batches per text colour
 * and font. RenderCaret reuses RenderCells for one cell with its colours swapped, clipped to the
 * caret's band.
 */
#include "pm/pm_render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pango/pangocairo.h>

namespace {

// Used when WindowFont does not read as a size, and as the starting best in the search.
constexpr int kDefaultPixelSize = 14;

constexpr unsigned kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void SetSource(cairo_t *cr, int index) {
    // Masking keeps any index in 0..15.
    unsigned rgb = kPalette[index & 15];
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

bool ReadCellSize(const std::string &text, int &w, int &h) {
    char extra = 0;
    // The trailing %c catches extra text: "8x16" converts two fields and passes, "8x16px" converts
    // three and fails.
    return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w >= kMinCellPixels &&
           w <= kMaxCellPixels && h >= kMinCellPixels && h <= kMaxCellPixels;
}

void AppendGlyph(std::string &out, char32_t ch) {
    char utf8[8];
    // Character 0 is laid out as a space.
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
    // Made after the last Use, so the description it takes has the chosen size.
    Layout = pango_layout_new(Context);
    pango_layout_set_font_description(Layout, Description);
}

CellFont::~CellFont() {
    for (PangoFont *font : Fonts)
        g_object_unref(font);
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
    // Partial pixels round up, and the floor of 1 keeps odd metrics from giving a zero-sized cell.
    CellWidth = std::max(PANGO_PIXELS_CEIL(width), 1);
    Ascent = PANGO_PIXELS_CEIL(ascent);
    CellHeight = std::max(Ascent + PANGO_PIXELS_CEIL(descent), 1);
}

const CellFont::Glyph &CellFont::GlyphOf(char32_t ch) {
    auto found = Glyphs.find(ch);
    if (found != Glyphs.end()) return found->second;
    Glyph g;
    // Blanks and 0 skip shaping and cache an empty glyph, so only the background shows.
    if (ch != 0 && ch != U' ') {
        std::string text;
        AppendGlyph(text, ch);
        pango_layout_set_text(Layout, text.data(), int(text.size()));
        PangoLayoutLine *line = pango_layout_get_line_readonly(Layout, 0);
        auto *run = line && line->runs ? static_cast<PangoGlyphItem *>(line->runs->data) : nullptr;
        // Only a character shaped as exactly one glyph in a cairo font is kept; anything else
        // stays empty.
        if (run && run->glyphs->num_glyphs == 1 && PANGO_IS_CAIRO_FONT(run->item->analysis.font)) {
            PangoGlyph glyph = run->glyphs->glyphs[0].glyph;
            // Empty glyphs and the unknown-glyph placeholder are not drawn.
            if (glyph != PANGO_GLYPH_EMPTY && !(glyph & PANGO_GLYPH_UNKNOWN_FLAG)) {
                PangoFont *font = run->item->analysis.font;
                // Each distinct font is referenced once, so its scaled font stays valid after the
                // layout's text changes; the destructor releases them.
                if (std::find(Fonts.begin(), Fonts.end(), font) == Fonts.end())
                    Fonts.push_back(PANGO_FONT(g_object_ref(font)));
                g.Font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
                g.Index = glyph;
            }
        }
    }
    // Misses are cached as well, so a character is shaped at most once.
    return Glyphs.emplace(ch, g).first->second;
}

void RenderCells(cairo_t *cr, CellFont &font, const TCell *cells, int stride, int columns, int rows) {
    const int cw = font.CellWidth, ch = font.CellHeight;
    // Runs of one attribute are gathered by colour: the view takes one fill per background colour,
    // then each row one glyph call per text colour and font. A row at a time keeps the area that
    // cairo composes the glyphs in small.
    struct GlyphBatch {
        int Colour;
        cairo_scaled_font_t *Font;
        std::vector<cairo_glyph_t> Glyphs;
    };
    // Per thread and kept between calls, so batches keep their capacity; the list grows with each
    // new colour and font pair and is only emptied per row.
    thread_local std::vector<GlyphBatch> batches;
    auto rowAt = [&](int y) { return cells + std::size_t(y) * std::size_t(stride); };
    // Sixteen passes, each adding one rectangle per run of that background to the path and filling
    // them all at once.
    for (int colour = 0; colour < 16; colour++) {
        bool any = false;
        for (int y = 0; y < rows; y++) {
            const TCell *row = rowAt(y);
            for (int x = 0; x < columns;) {
                int end = x + 1;
                // A run extends while Attr is unchanged, so each run takes one rectangle.
                while (end < columns && row[end].Attr == row[x].Attr)
                    end++;
                // The high four bits of the attribute are the background.
                if ((row[x].Attr >> 4) == colour) {
                    cairo_rectangle(cr, x * cw, y * ch, (end - x) * cw, ch);
                    any = true;
                }
                x = end;
            }
        }
        if (!any) continue;
        SetSource(cr, colour);
        cairo_fill(cr);
    }
    for (int y = 0; y < rows; y++) {
        const TCell *row = rowAt(y);
        const double baseline = y * ch + font.Ascent;
        for (auto &b : batches)
            b.Glyphs.clear();
        GlyphBatch *batch = nullptr;
        for (int x = 0; x < columns; x++) {
            const CellFont::Glyph &g = font.GlyphOf(row[x].Ch);
            if (!g.Font) continue;
            int colour = row[x].Attr & 15;
            // Consecutive cells with the same colour and font reuse the batch without searching.
            if (!batch || batch->Font != g.Font || batch->Colour != colour) {
                batch = nullptr;
                for (auto &b : batches)
                    if (b.Colour == colour && b.Font == g.Font) batch = &b;
                if (!batch) batch = &batches.emplace_back(GlyphBatch{colour, g.Font, {}});
            }
            batch->Glyphs.push_back({g.Index, double(x * cw), baseline});
        }
        for (const GlyphBatch &b : batches) {
            if (b.Glyphs.empty()) continue;
            SetSource(cr, b.Colour);
            cairo_set_scaled_font(cr, b.Font);
            cairo_show_glyphs(cr, b.Glyphs.data(), int(b.Glyphs.size()));
        }
    }
}

void RenderCaret(cairo_t *cr, CellFont &font, TCell cell, int x, int y, int start, int end) {
    start = std::clamp(start, 0, 100);
    end = std::clamp(end, start, 100);
    // Example: CellHeight 16, start 75, end 100: top 12 and height 4, the bottom quarter.
    int top = font.CellHeight * start / 100;
    int height = font.CellHeight * end / 100 - top;
    // At least one pixel high even when start equals end.
    if (height <= 0) height = 1;
    // The part of the cell under the caret is drawn inverted, so its character stays readable.
    const TAttr inverse = TAttr((cell.Attr & 0x0F) << 4 | (cell.Attr >> 4 & 0x0F));
    const TCell shown{cell.Ch, inverse};
    cairo_save(cr);
    cairo_rectangle(cr, x * font.CellWidth, y * font.CellHeight + top, font.CellWidth, height);
    cairo_clip(cr);
    // The single cell is drawn at the origin, so translating puts it at cell (x, y) inside the
    // clip.
    cairo_translate(cr, x * font.CellWidth, y * font.CellHeight);
    RenderCells(cr, font, &shown, 1, 1, 1);
    cairo_restore(cr);
}
