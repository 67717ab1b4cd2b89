/*
 * Builds and sizes a frame's GTK window on the window thread: a top-level window holding a
 * vertical box, with menu and tool slots above a GtkFixed subclass that stacks each view's text
 * area, horizontal bar and vertical bar. The stack's size requests and allocations are worked out
 * from the views' cell counts in their ViewPeer, read and written under PmDataMutex. When an
 * allocation changes a view's columns or rows, the new counts are written back and a Size message
 * is posted to the editor thread. LayoutFrameWindow takes the view order from the editor side,
 * clears LayoutPending, sets whole-cell geometry hints and asks the window for its natural size.
 * Close requests, and keys that must bypass accelerators, go to the editor rather than being
 * handled here.
 */
#include "pm/pm_framewin.h"

#include <algorithm>

#include "pm/pm_icon.h"
#include "pm/pm_keys.h"
#include "pm/pm_layout.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_screen.h"
#include "pm/pm_viewinput.h"
#include "pm/pm_viewwin.h"

namespace {

// Lower limits for the stack's minimum size and for the window's hints: 16 columns wide and 2 rows
// for each view.
constexpr int kMinColumns = 16;
constexpr int kMinRowsPerView = 2;

// The column of views: a GtkFixed that places its children itself.
struct WibStack {
    // The GtkFixed instance comes first, so a GtkWidget pointer to the stack can be cast to
    // WibStack.
    GtkFixed Parent;
    FrameWindow *Owner;
};
struct WibStackClass {
    GtkFixedClass ParentClass;
};

GType wib_stack_get_type();
// Defines wib_stack_get_type and wires in wib_stack_class_init and wib_stack_init.
G_DEFINE_TYPE(WibStack, wib_stack, GTK_TYPE_FIXED)

FrameWindow *OwnerOf(GtkWidget *widget) {
    // Valid only for stacks made in CreateFrameWindow, which sets Owner before any size request.
    return reinterpret_cast<WibStack *>(widget)->Owner;
}

// Width follows the first view's columns (80 when there are none), plus one vertical bar. Height
// sums each view's rows plus a horizontal bar. For example, cells of 8×16 with bars 15 wide give
// 80 columns = 655, and two views of 20 rows = 2×(320+15) = 670.
void NaturalSize(FrameWindow *f, int &width, int &height) {
    const PmMetrics &m = Metrics;
    std::lock_guard<std::mutex> lock(PmDataMutex);
    int cols = f->Order.empty() ? 80 : f->Order.front()->Peer->Width;
    width = std::clamp(cols, 1, kMaxViewColumns) * m.CellWidth + m.VBarWidth;
    height = 0;
    for (ViewWindow *v : f->Order)
        height += std::max(v->Peer->Height, 1) * m.CellHeight + m.HBarHeight;
}

// The minimum is 16 columns plus a bar, but never more than the natural width.
void StackPreferredWidth(GtkWidget *widget, gint *minimum, gint *natural) {
    int w = 0, h = 0;
    NaturalSize(OwnerOf(widget), w, h);
    *minimum = std::min(kMinColumns * Metrics.CellWidth + Metrics.VBarWidth, w);
    *natural = w;
}

// With two views, 16-pixel cells and 15-pixel bars, the minimum is 2×(32+15) = 94, again no more
// than the natural height.
void StackPreferredHeight(GtkWidget *widget, gint *minimum, gint *natural) {
    FrameWindow *f = OwnerOf(widget);
    int w = 0, h = 0;
    NaturalSize(f, w, h);
    int n = int(f->Order.size());
    *minimum = std::min(n * (kMinRowsPerView * Metrics.CellHeight + Metrics.HBarHeight), h);
    *natural = h;
}

// GTK expects a preferred-size query before size_allocate; a width or height of 0 is raised to 1.
void Place(GtkWidget *child, int x, int y, int w, int h) {
    GtkRequisition ignored;
    gtk_widget_get_preferred_size(child, &ignored, nullptr);
    GtkAllocation a{x, y, std::max(w, 1), std::max(h, 1)};
    gtk_widget_size_allocate(child, &a);
}

bool Maximized(FrameWindow *f) {
    GdkWindow *window = gtk_widget_get_window(f->Window);
    return window &&
           (gdk_window_get_state(window) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN));
}

// A one-shot idle callback. It resizes the window by the gap between the stack's allocation and
// the snapped client size, keeping the chrome around the stack: an allocation 700 high snapped to
// 670 makes the window 30 pixels shorter. Nothing happens with no views or when the window is
// maximized or fullscreen.
gboolean SnapWindow(gpointer data) {
    auto *f = static_cast<FrameWindow *>(data);
    GtkAllocation a;
    gtk_widget_get_allocation(f->Stack, &a);
    int n = int(f->Order.size());
    if (n == 0 || Maximized(f)) return G_SOURCE_REMOVE;
    const PmMetrics &m = Metrics;
    ClientSize s = SnapClient(a.width, a.height, n, m.CellWidth, m.CellHeight, m.VBarWidth, m.HBarHeight);
    int ww = 0, wh = 0;
    gtk_window_get_size(GTK_WINDOW(f->Window), &ww, &wh);
    if (s.Width != a.width || s.Height != a.height)
        gtk_window_resize(GTK_WINDOW(f->Window), ww - (a.width - s.Width), wh - (a.height - s.Height));
    return G_SOURCE_REMOVE;
}

void StackAllocate(GtkWidget *widget, GtkAllocation *a) {
    gtk_widget_set_allocation(widget, a);
    FrameWindow *f = OwnerOf(widget);
    int n = int(f->Order.size());
    if (n == 0) return;
    const PmMetrics &m = Metrics;
    ClientSize most = MaximumClient(n, m.CellWidth, m.CellHeight, m.VBarWidth, m.HBarHeight);
    // Space beyond what n views can use, as MaximumClient gives it, is not handed out.
    int width = std::min(a->width, most.Width), height = std::min(a->height, most.Height);
    ColumnAllocation column{{width, height},
                            {std::min(f->LastWidth, most.Width), std::min(f->LastHeight, most.Height)},
                            {},
                            false};
    NaturalSize(f, column.Rows.Width, column.Rows.Height);
    std::vector<int> rows(static_cast<std::size_t>(n)), cols(static_cast<std::size_t>(n));
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        column.LayoutPending = f->Peer->LayoutPending;
        for (int i = 0; i < n; i++) {
            rows[std::size_t(i)] = std::max(f->Order[std::size_t(i)]->Peer->Height, 1);
            cols[std::size_t(i)] = f->Order[std::size_t(i)]->Peer->Width;
        }
    }
    bool keep = KeepsEditorRows(column);
    // Otherwise ShareHeight divides the height among the views, and every view takes the same
    // column count. For example, width 655 with a 15-pixel bar and 8-pixel cells gives (655−15)/8
    // = 80 columns.
    if (!keep) {
        std::vector<int> heights = ShareHeight(height, n, m.CellHeight, m.HBarHeight);
        int c = std::clamp((width - m.VBarWidth) / m.CellWidth, 1, kMaxViewColumns);
        for (int i = 0; i < n; i++) {
            rows[std::size_t(i)] = std::max(heights[std::size_t(i)] / m.CellHeight, 1);
            cols[std::size_t(i)] = c;
        }
    }
    // Views are placed from top to bottom. Each area has its horizontal bar beneath it, and a
    // vertical bar to its right spanning both.
    int y = a->y;
    for (int i = 0; i < n; i++) {
        ViewWindow *v = f->Order[std::size_t(i)];
        int cw = cols[std::size_t(i)] * m.CellWidth, ch = rows[std::size_t(i)] * m.CellHeight;
        Place(v->Area, a->x, y, cw, ch);
        Place(v->HBar, a->x, y + ch, cw, m.HBarHeight);
        Place(v->VBar, a->x + cw, y, m.VBarWidth, ch + m.HBarHeight);
        y += ch + m.HBarHeight;
    }
    // Compared with the previous allocation before LastWidth and LastHeight are overwritten.
    bool resized = a->width != f->LastWidth || a->height != f->LastHeight;
    f->LastWidth = a->width;
    f->LastHeight = a->height;
    // While the editor's rows are kept, no peer is rewritten and no snap is queued.
    if (keep) return;
    for (int i = 0; i < n; i++) {
        ViewPeer *p = f->Order[std::size_t(i)]->Peer;
        bool changed;
        {
            std::lock_guard<std::mutex> lock(PmDataMutex);
            // Only a view whose columns or rows changed gets a Size message, so an unchanged
            // allocation posts none.
            changed = p->Width != cols[std::size_t(i)] || p->Height != rows[std::size_t(i)];
            p->Width = cols[std::size_t(i)];
            p->Height = rows[std::size_t(i)];
        }
        if (changed) {
            PmMessage msg;
            msg.What = PmKind::Size;
            msg.Target = p->Id;
            PostToEditor(std::move(msg));
        }
    }
    // Without a window manager that keeps to the hints the window is snapped here.
    if (resized && !Maximized(f)) g_idle_add(SnapWindow, f);
}

void wib_stack_class_init(WibStackClass *klass) {
    GtkWidgetClass *widget = GTK_WIDGET_CLASS(klass);
    widget->get_preferred_width = StackPreferredWidth;
    widget->get_preferred_height = StackPreferredHeight;
    widget->size_allocate = StackAllocate;
}

void wib_stack_init(WibStack *stack) {
    stack->Owner = nullptr;
}

// The size steps and limits, so that a window manager snaps the frame to whole cells.
void SetHints(FrameWindow *f) {
    int n = std::max(int(f->Order.size()), 1);
    const PmMetrics &m = Metrics;
    GtkRequisition box, stack;
    gtk_widget_get_preferred_size(f->Box, nullptr, &box);
    gtk_widget_get_preferred_size(f->Stack, nullptr, &stack);
    int chromeW = std::max(box.width - stack.width, 0), chromeH = std::max(box.height - stack.height, 0);
    ClientSize most = MaximumClient(n, m.CellWidth, m.CellHeight, m.VBarWidth, m.HBarHeight);
    GdkGeometry g{};
    g.base_width = chromeW + m.VBarWidth;
    g.base_height = chromeH + n * m.HBarHeight;
    g.width_inc = m.CellWidth;
    g.height_inc = m.CellHeight;
    g.min_width = g.base_width + kMinColumns * m.CellWidth;
    g.min_height = g.base_height + n * kMinRowsPerView * m.CellHeight;
    g.max_width = chromeW + most.Width;
    g.max_height = chromeH + most.Height;
    gtk_window_set_geometry_hints(
        GTK_WINDOW(f->Window), nullptr, &g,
        GdkWindowHints(GDK_HINT_BASE_SIZE | GDK_HINT_RESIZE_INC | GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

// Returning TRUE stops GTK destroying the window; the editor receives a Close for the frame's id
// instead.
gboolean OnDelete(GtkWidget *, GdkEvent *, gpointer data) {
    PmMessage m;
    m.What = PmKind::Close;
    m.Target = static_cast<FrameWindow *>(data)->Peer->Id;
    PostToEditor(std::move(m));
    return TRUE; // the editor decides
}

// Only a view's text area counts; focus on a bar or elsewhere gives null.
ViewWindow *FocusedView(FrameWindow *f) {
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(f->Window));
    for (ViewWindow *v : f->Order)
        if (v->Area == focus) return v;
    return nullptr;
}

// Runs before the window's own handling, which would give these keys to accelerators and menus.
gboolean OnFrameKey(GtkWidget *, GdkEventKey *event, gpointer data) {
    auto *f = static_cast<FrameWindow *>(data);
    ViewWindow *v = FocusedView(f);
    // Releases, and keys with no view focused, go through the window's normal handling.
    if (!v || event->type != GDK_KEY_PRESS) return FALSE;
    if (!KeyBypassesAccelerators(event->keyval, event->state, f->AltFunctionKeysToView)) return FALSE;
    return ViewKeyEvent(v, event);
}

// The icons' pictures, up to 256 pixels, are a third of a megabyte for the X server: handed over
// before the frame is shown they hold back its showing and first painting, so they follow them.
// The dialogs made after the first frame take the default; the frame carries its own.
gboolean GiveIcons(gpointer data) {
    auto *f = static_cast<FrameWindow *>(data);
    gtk_window_set_default_icon_list(ProgramIcons());
    gtk_window_set_icon_list(GTK_WINDOW(f->Window), ProgramIcons());
    return G_SOURCE_REMOVE;
}

gboolean OnFirstMap(GtkWidget *window, GdkEvent *, gpointer data) {
    // Disconnected at once, so only the first map queues the icons.
    g_signal_handlers_disconnect_by_func(window, (gpointer)OnFirstMap, data);
    g_idle_add(GiveIcons, data);
    return FALSE;
}

} // namespace

FrameWindow *CreateFrameWindow(FramePeer *peer) {
    // ref_sink gives the FrameWindow its own reference to the window, released in
    // DestroyFrameWindow after gtk_widget_destroy. Only the box is shown here; the window appears
    // in ShowFrameWindow.
    auto *f = new FrameWindow();
    f->Peer = peer;
    f->Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(f->Window);
    gtk_window_set_title(GTK_WINDOW(f->Window), "wibpm");
    g_signal_connect(f->Window, "map-event", G_CALLBACK(OnFirstMap), f);
    f->Box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    f->MenuSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    f->ToolSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    f->Stack = GTK_WIDGET(g_object_new(wib_stack_get_type(), nullptr));
    reinterpret_cast<WibStack *>(f->Stack)->Owner = f;
    gtk_widget_set_vexpand(f->Stack, TRUE);
    gtk_widget_set_hexpand(f->Stack, TRUE);
    gtk_box_pack_start(GTK_BOX(f->Box), f->MenuSlot, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(f->Box), f->ToolSlot, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(f->Box), f->Stack, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(f->Window), f->Box);
    g_signal_connect(f->Window, "delete-event", G_CALLBACK(OnDelete), f);
    g_signal_connect(f->Window, "key-press-event", G_CALLBACK(OnFrameKey), f);
    gtk_widget_show_all(f->Box);
    return f;
}

void DestroyFrameWindow(FrameWindow *f) {
    if (!f) return;
    // Removes every idle source still queued with f as data, such as SnapWindow or GiveIcons, so
    // that none runs after f is deleted.
    while (g_idle_remove_by_data(f)) {
    }
    g_signal_handlers_disconnect_by_data(f->Window, f);
    // With Order empty, an allocation during destruction finds no views and returns at once.
    f->Order.clear();
    gtk_widget_destroy(f->Window);
    g_object_unref(f->Window);
    delete f;
}

void AddViewWidgets(FrameWindow *f, ViewWindow *v) {
    for (GtkWidget *widget : {v->Area, v->VBar, v->HBar}) {
        // Put at 0,0; StackAllocate gives each widget its real place.
        gtk_fixed_put(GTK_FIXED(f->Stack), widget, 0, 0);
        gtk_widget_show(widget);
    }
}

void LayoutFrameWindow(FrameWindow *f, std::vector<ViewWindow *> order) {
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        f->Peer->LayoutPending = false;
    }
    f->Order = std::move(order);
    SetHints(f);
    gtk_widget_queue_resize(f->Stack);
    // A maximized or fullscreen window keeps its size; only the hints and the stack change.
    if (Maximized(f)) return;
    GtkRequisition box;
    gtk_widget_get_preferred_size(f->Box, nullptr, &box);
    gtk_window_resize(GTK_WINDOW(f->Window), box.width, box.height);
}

FramePosition QueryFramePosition(FrameWindow *f) {
    FramePosition p;
    gtk_window_get_position(GTK_WINDOW(f->Window), &p.X, &p.Y);
    gtk_window_get_size(GTK_WINDOW(f->Window), &p.Width, &p.Height);
    return p;
}

void ShowFrameWindow(FrameWindow *f, const FramePosition *position, ViewWindow *focus) {
    // A saved position is applied through MoveOntoScreen before the window is shown.
    if (position) MoveOntoScreen(GTK_WINDOW(f->Window), *position);
    if (focus) gtk_widget_grab_focus(focus->Area);
    gtk_widget_show(f->Window);
    gtk_window_present(GTK_WINDOW(f->Window));
}
