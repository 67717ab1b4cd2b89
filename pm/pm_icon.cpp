/*
 * Draws the program icon from one table of rounded rectangles, either with cairo at a given pixel
 * size or as SVG text in the table's own coordinates. Both paths read kShapes in order, so each
 * later shape paints over the earlier ones, and the caret lands on top of the last line.
 * ProgramIcons renders every size of kIconSizes once, keeps the pixbuf list in a static and hands
 * that same list out on every call.
 */
#include "pm/pm_icon.h"

#include <cstdio>

namespace {

// The shapes are laid out in a 256-unit square. At 16 pixels the scale is 16 / 256, so the
// 224-unit page becomes 14 pixels.
constexpr double kBox = 256; // the description's own units

struct Shape {
    double X, Y, Width, Height, Radius;
    unsigned Rgb;
};

// The page, four lines of text and the caret after the last one.
constexpr Shape kShapes[] = {
    {16, 16, 224, 224, 44, 0x1F3A93}, {52, 60, 148, 20, 10, 0xDDE6F5}, {52, 100, 104, 20, 10, 0xDDE6F5},
    {52, 140, 132, 20, 10, 0xDDE6F5}, {52, 180, 64, 20, 10, 0xDDE6F5}, {124, 168, 24, 40, 3, 0xFFC933},
};

// Traces four quarter arcs clockwise from the top-right corner. cairo_arc joins each arc to the
// end of the previous one with a straight line, which draws the four edges.
void RoundedRectangle(cairo_t *cr, const Shape &s) {
    const double r = s.Radius, x = s.X, y = s.Y, w = s.Width, h = s.Height;
    constexpr double kQuarter = 1.5707963267948966;
    // Starting a new sub-path keeps the first arc from being joined by a line to any current
    // point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
    cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

} // namespace

void DrawProgramIcon(cairo_t *cr, int size) {
    cairo_save(cr);
    // Scaling the context lets the shapes keep their 256-unit coordinates at every size.
    cairo_scale(cr, size / kBox, size / kBox);
    for (const Shape &s : kShapes) {
        // Unpacks 0xRRGGBB into the three channels: for example, 0x102030 gives 16/255, 32/255 and
        // 48/255.
        cairo_set_source_rgb(cr, (s.Rgb >> 16 & 255) / 255.0, (s.Rgb >> 8 & 255) / 255.0,
                             (s.Rgb & 255) / 255.0);
        RoundedRectangle(cr, s);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::string ProgramIconSvg() {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    for (const Shape &s : kShapes) {
        char line[160];
        // %06X writes the same packed colour as a six-digit hex colour. SVG uses rx for both
        // corner radii when ry is absent.
        std::snprintf(line, sizeof line,
                      "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%06X\"/>\n",
                      s.X, s.Y, s.Width, s.Height, s.Radius, s.Rgb);
        svg += line;
    }
    return svg + "</svg>\n";
}

GList *ProgramIcons() {
    // The lambda runs only on the first call, and the list is never freed here.
    static GList *icons = [] {
        GList *list = nullptr;
        for (int size : kIconSizes) {
            cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
            cairo_t *cr = cairo_create(surface);
            DrawProgramIcon(cr, size);
            cairo_destroy(cr);
            // The pixbuf is taken from the surface's pixels, after which the surface is destroyed.
            list = g_list_append(list, gdk_pixbuf_get_from_surface(surface, 0, 0, size, size));
            cairo_surface_destroy(surface);
        }
        return list;
    }();
    return icons;
}
