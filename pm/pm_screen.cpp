#include "pm/pm_screen.h"

#include <algorithm>
#include <climits>

GdkRectangle ScreenWorkArea() {
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay *display = gdk_display_get_default();
    if (GdkMonitor *monitor = display ? gdk_display_get_primary_monitor(display) : nullptr)
        gdk_monitor_get_workarea(monitor, &area);
    else if (display && gdk_display_get_n_monitors(display) > 0)
        gdk_monitor_get_workarea(gdk_display_get_monitor(display, 0), &area);
    return area;
}

namespace {

int Offset(int value, int origin) {
    return int(std::clamp<long long>(static_cast<long long>(value) - origin, INT_MIN, INT_MAX));
}

// The window at the saved place, kept whole on the work area with the size it has: the size
// stored beside the place may be anything.
void Place(GtkWindow *window, const FramePosition &saved, int width, int height) {
    GdkRectangle area = ScreenWorkArea();
    FramePosition p{Offset(saved.X, area.x), Offset(saved.Y, area.y), width, height};
    if (area.width > 0) p = ClampOntoScreen(p, area.width, area.height);
    gtk_window_move(window, area.x + p.X, area.y + p.Y);
}

// Until the window is on the screen its contents can still grow it: each new size places it again.
void OnAllocate(GtkWidget *widget, GdkRectangle *allocation, gpointer data) {
    Place(GTK_WINDOW(widget), *static_cast<FramePosition *>(data), allocation->width, allocation->height);
    if (gtk_widget_get_mapped(widget))
        g_signal_handlers_disconnect_by_func(widget, (gpointer)OnAllocate, data);
}

} // namespace

void MoveOntoScreen(GtkWindow *window, FramePosition saved) {
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    GtkRequisition wanted;
    gtk_widget_get_preferred_size(GTK_WIDGET(window), nullptr, &wanted);
    Place(window, saved, std::max(width, wanted.width), std::max(height, wanted.height));
    if (gtk_widget_get_mapped(GTK_WIDGET(window))) return;
    g_signal_connect_data(
        window, "size-allocate", G_CALLBACK(OnAllocate), new FramePosition(saved),
        [](gpointer data, GClosure *) { delete static_cast<FramePosition *>(data); }, GConnectFlags(0));
}
