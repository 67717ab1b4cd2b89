// Writes the program's icon for the installation: OUT/wibpm.svg and OUT/NxN/wibpm.png for each
// size of the icon theme.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pm/pm_icon.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUT\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    // The error code is set aside, so a folder that could not be made shows up as the write
    // failure reported below.
    std::filesystem::create_directories(out, error);
    std::ofstream svg(out / "wibpm.svg", std::ios::binary);
    svg << ProgramIconSvg();
    // Closing before the check makes the stream's state cover the final flush as well as the
    // writes.
    svg.close();
    if (!svg) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", (out / "wibpm.svg").c_str());
        return 1;
    }
    // Each size is drawn fresh onto a square ARGB surface and saved as NxN/wibpm.png; the first
    // failed write ends the run with status 1, and the sizes already written stay.
    for (int size : kIconSizes) {
        const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(folder, error);
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t *cr = cairo_create(surface);
        DrawProgramIcon(cr, size);
        cairo_destroy(cr);
        cairo_status_t status = cairo_surface_write_to_png(surface, (folder / "wibpm.png").c_str());
        // The surface is freed before the status is checked, so the early return leaves nothing
        // allocated.
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / "wibpm.png").c_str());
            return 1;
        }
    }
    return 0;
}
