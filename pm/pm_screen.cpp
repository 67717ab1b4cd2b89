#include "pm/pm_screen.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <climits>
#include <gdk/gdkx.h>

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

constexpr const char *kExtentsAtom = "_NET_FRAME_EXTENTS";

int Offset(int value, int origin) {
    return int(std::clamp<long long>(static_cast<long long>(value) - origin, INT_MIN, INT_MAX));
}

// Whether a window manager that tells its decorations manages the screen.
bool ManagerTellsExtents(GtkWindow *window) {
    GdkScreen *screen = gtk_window_get_screen(window);
    return GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(kExtentsAtom));
}

// The decorations the window manager has put around the window; false while it has told none.
bool ReadExtents(GtkWindow *window, FrameExtents &extents) {
    GdkWindow *gdk = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return false;
    Display *xd = GDK_WINDOW_XDISPLAY(gdk);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    gdk_x11_display_error_trap_push(gdk_window_get_display(gdk));
    int status = XGetWindowProperty(xd, GDK_WINDOW_XID(gdk), XInternAtom(xd, kExtentsAtom, False), 0, 4,
                                    False, XA_CARDINAL, &type, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(gdk));
    bool ok = status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data;
    if (ok) {
        // Format 32 comes as longs; each is whatever the window manager wrote.
        const long *v = reinterpret_cast<const long *>(data);
        auto side = [](long n) { return int(std::clamp<long>(n, 0, INT_MAX)); };
        extents = {side(v[0]), side(v[1]), side(v[2]), side(v[3])};
    }
    if (data) XFree(data);
    return ok;
}

// The window at the saved place, kept whole on the work area with the size it has (the size stored
// beside the place may be anything) and with the decorations it has.
void Place(GtkWindow *window, const FramePosition &saved, int width, int height, FrameExtents extents) {
    GdkRectangle area = ScreenWorkArea();
    FramePosition p{Offset(saved.X, area.x), Offset(saved.Y, area.y), width, height};
    if (area.width > 0) p = ClampOntoScreen(p, area.width, area.height, extents);
    gtk_window_move(window, area.x + p.X, area.y + p.Y);
}

// A window being placed: until it is on the screen its contents can still grow it, and under a
// window manager its decorations are known only once it is managed. Each of these places it
// again, until it is shown with its decorations known, or a while after it was shown by a window
// manager that never tells them: a window the user moves or resizes stays where the user put it.
struct Placing {
    GtkWindow *Window = nullptr;
    FramePosition Saved;
    FrameExtents Extents;
    bool ExtentsKnown = false;
    guint GiveUp = 0;
};

constexpr guint kExtentsWaitMs = 2000;

void StopPlacing(Placing &p) {
    g_signal_handlers_disconnect_matched(p.Window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &p);
}

gboolean OnGiveUp(gpointer data) {
    auto &p = *static_cast<Placing *>(data);
    p.GiveUp = 0;
    StopPlacing(p);
    return G_SOURCE_REMOVE;
}

// The size the window has, or the one its contents will give it.
void TakenSize(GtkWindow *window, int &width, int &height) {
    gtk_window_get_size(window, &width, &height);
    GtkRequisition wanted;
    gtk_widget_get_preferred_size(GTK_WIDGET(window), nullptr, &wanted);
    width = std::max(width, wanted.width);
    height = std::max(height, wanted.height);
}

// false once placed for good, and p is gone.
bool PlaceNow(Placing &p) {
    if (!p.ExtentsKnown) p.ExtentsKnown = ReadExtents(p.Window, p.Extents);
    int width = 0, height = 0;
    TakenSize(p.Window, width, height);
    Place(p.Window, p.Saved, width, height, p.Extents);
    if (!gtk_widget_get_mapped(GTK_WIDGET(p.Window)) || (!p.ExtentsKnown && ManagerTellsExtents(p.Window)))
        return true;
    StopPlacing(p);
    return false;
}

void DeletePlacing(gpointer data, GClosure *) {
    auto *p = static_cast<Placing *>(data);
    if (p->GiveUp) g_source_remove(p->GiveUp);
    delete p;
}

void OnAllocate(GtkWidget *, GdkRectangle *, gpointer data) {
    PlaceNow(*static_cast<Placing *>(data));
}

// The window manager has put it on the screen.
gboolean OnMapped(GtkWidget *, GdkEvent *, gpointer data) {
    auto &p = *static_cast<Placing *>(data);
    if (PlaceNow(p) && !p.GiveUp) p.GiveUp = g_timeout_add(kExtentsWaitMs, OnGiveUp, &p);
    return FALSE;
}

gboolean OnProperty(GtkWidget *, GdkEventProperty *event, gpointer data) {
    if (event->atom == gdk_atom_intern_static_string(kExtentsAtom)) {
        auto &p = *static_cast<Placing *>(data);
        p.ExtentsKnown = false;
        PlaceNow(p);
    }
    return FALSE;
}

} // namespace

void MoveOntoScreen(GtkWindow *window, FramePosition saved) {
    int width = 0, height = 0;
    TakenSize(window, width, height);
    FrameExtents extents;
    ReadExtents(window, extents);
    Place(window, saved, width, height, extents);
    if (gtk_widget_get_mapped(GTK_WIDGET(window))) return;
    auto *p = new Placing{window, saved, {}, false, 0};
    GtkWidget *widget = GTK_WIDGET(window);
    if (GdkWindow *gdk = gtk_widget_get_window(widget))
        gdk_window_set_events(gdk, GdkEventMask(gdk_window_get_events(gdk) | GDK_PROPERTY_CHANGE_MASK));
    else
        gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK);
    g_signal_connect(window, "size-allocate", G_CALLBACK(OnAllocate), p);
    g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), p);
    g_signal_connect_data(window, "property-notify-event", G_CALLBACK(OnProperty), p, DeletePlacing,
                          GConnectFlags(0));
}
