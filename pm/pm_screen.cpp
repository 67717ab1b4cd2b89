#include "pm/pm_screen.h"

GdkRectangle ScreenWorkArea() {
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay *display = gdk_display_get_default();
    if (GdkMonitor *monitor = display ? gdk_display_get_primary_monitor(display) : nullptr)
        gdk_monitor_get_workarea(monitor, &area);
    else if (display && gdk_display_get_n_monitors(display) > 0)
        gdk_monitor_get_workarea(gdk_display_get_monitor(display, 0), &area);
    return area;
}

void MoveOntoScreen(GtkWindow *window, FramePosition saved) {
    GdkRectangle area = ScreenWorkArea();
    saved.X -= area.x;
    saved.Y -= area.y;
    if (area.width > 0) saved = ClampOntoScreen(saved, area.width, area.height);
    gtk_window_move(window, area.x + saved.X, area.y + saved.Y);
}
