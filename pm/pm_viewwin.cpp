/*
 * Makes and destroys the GTK widgets behind a view (a focusable drawing area, two scroll bars and
 * an input method context) and draws the view's cells and caret from its peer. The cell font is
 * shared by all views and must be set by InitViewFont before any draw; its cell size and the
 * theme's scroll bar thickness go into Metrics. The area stores its ViewWindow as "wib-view" so
 * idle callbacks can find it, and DestroyViewWindow clears that before the widgets go. The caret
 * blinks on a timer that runs only while the area has focus.
 */
#include "pm/pm_viewwin.h"

#include <algorithm>
#include <memory>
#include <string>

#include "pm/pm_peer.h"
#include "pm/pm_render.h"
#include "pm/pm_viewinput.h"

namespace {

constexpr int kBlinkMs = 500;

// Lives for the whole program. ViewFont dereferences it without a check, so InitViewFont must run
// first.
std::unique_ptr<CellFont> &FontSlot() {
    static std::unique_ptr<CellFont> font;
    return font;
}

ViewWindow *Of(gpointer data) {
    return static_cast<ViewWindow *>(data);
}

gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer data) {
    ViewWindow *w = Of(data);
    ViewPeer &p = *w->Peer;
    // Copied out, so that the editor thread waits no longer than the copy.
    thread_local std::vector<TCell> cells;
    int width, height, caretX, caretY, start, end;
    bool caret;
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        width = std::clamp(p.Width, 0, kMaxViewColumns);
        height = std::clamp(p.Height, 0, kMaxViewRows);
        // Only the visible rows are copied, each at the full kMaxViewColumns stride. The buffer is
        // reused from draw to draw on this thread.
        cells.assign(p.Cells.begin(), p.Cells.begin() + std::ptrdiff_t(height) * kMaxViewColumns);
        // The caret shows only while the view has the focus bit and the editor has made the caret
        // visible.
        caret = (p.State & 1) && p.CaretVisible;
        caretX = p.CaretX;
        caretY = p.CaretY;
        start = p.CaretStart;
        end = p.CaretEnd;
    }
    CellFont &font = ViewFont();
    RenderCells(cr, font, cells.data(), kMaxViewColumns, width, height);
    // The caret is checked against the clamped size, so its index stays inside the copied cells.
    if (caret && w->BlinkOn && caretX < width && caretY < height)
        RenderCaret(cr, font, cells[std::size_t(caretY) * kMaxViewColumns + std::size_t(caretX)], caretX,
                    caretY, start, end);
    return FALSE;
}

gboolean OnBlink(gpointer data) {
    ViewWindow *w = Of(data);
    // Keeps running until RestartBlink or DestroyViewWindow removes it.
    w->BlinkOn = !w->BlinkOn;
    gtk_widget_queue_draw(w->Area);
    return G_SOURCE_CONTINUE;
}

} // namespace

// The caret is drawn at once, and the timer starts over; without focus no timer runs and BlinkOn
// stays true.
void RestartBlink(ViewWindow *w) {
    if (w->BlinkTimer) g_source_remove(w->BlinkTimer);
    w->BlinkTimer = 0;
    w->BlinkOn = true;
    if (gtk_widget_has_focus(w->Area)) w->BlinkTimer = g_timeout_add(kBlinkMs, OnBlink, w);
}

void InitViewFont(const char *windowFont) {
    FontSlot() = std::make_unique<CellFont>(windowFont ? windowFont : "");
    Metrics.CellWidth = FontSlot()->CellWidth;
    Metrics.CellHeight = FontSlot()->CellHeight;
    // The bars' own thickness in the theme, measured once.
    GtkWidget *v = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
    GtkWidget *h = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
    // Sinking the floating references lets the destroy and unref below free the probe bars.
    g_object_ref_sink(v);
    g_object_ref_sink(h);
    gtk_widget_show(v); // a hidden widget asks for no room
    gtk_widget_show(h);
    int ignored = 0;
    gtk_widget_get_preferred_width(v, &ignored, &Metrics.VBarWidth);
    gtk_widget_get_preferred_height(h, &ignored, &Metrics.HBarHeight);
    gtk_widget_destroy(v);
    gtk_widget_destroy(h);
    g_object_unref(v);
    g_object_unref(h);
}

CellFont &ViewFont() {
    return *FontSlot();
}

ViewWindow *CreateViewWindow(FrameWindow *frame, ViewPeer *peer) {
    auto *w = new ViewWindow();
    w->Peer = peer;
    w->Frame = frame;
    w->Area = gtk_drawing_area_new();
    g_object_ref_sink(w->Area);
    gtk_widget_set_can_focus(w->Area, TRUE);
    gtk_widget_add_events(w->Area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_MOTION_MASK |
                                       GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                       GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    g_object_set_data(G_OBJECT(w->Area), "wib-view", w);
    g_signal_connect(w->Area, "draw", G_CALLBACK(OnDraw), w);
    // The adjustments hold placeholders until SetViewScrollBar sets the editor's numbers.
    w->VBar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, gtk_adjustment_new(0, 0, 1, 1, 1, 1));
    w->HBar = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, gtk_adjustment_new(0, 0, 1, 1, 1, 1));
    for (GtkWidget *bar : {w->VBar, w->HBar}) {
        gtk_widget_set_can_focus(bar, FALSE);
        // Each widget keeps a reference of its own, whatever container it is packed in;
        // DestroyViewWindow's unref balances it.
        g_object_ref_sink(bar);
    }
    w->Im = gtk_im_multicontext_new();
    // Without preedit, composed text reaches the view only through commit.
    gtk_im_context_set_use_preedit(w->Im, FALSE);
    ConnectViewInput(w);
    return w;
}

void DestroyViewWindow(ViewWindow *w) {
    if (!w) return;
    if (w->BlinkTimer) g_source_remove(w->BlinkTimer);
    // The input method's handlers are disconnected before it is released, so no commit can reach a
    // window that is deleted.
    g_signal_handlers_disconnect_by_data(w->Im, w);
    gtk_im_context_set_client_window(w->Im, nullptr);
    g_object_unref(w->Im);
    // A redraw still queued finds no view behind the widget.
    g_object_set_data(G_OBJECT(w->Area), "wib-view", nullptr);
    for (GtkWidget *widget : {w->Area, w->VBar, w->HBar}) {
        g_signal_handlers_disconnect_by_data(widget, w);
        gtk_widget_destroy(widget);
        g_object_unref(widget);
    }
    delete w;
}

void SetViewScrollBar(ViewWindow *w, bool vertical, const ScrollBarSettings &bar) {
    GtkAdjustment *adj = gtk_range_get_adjustment(GTK_RANGE(vertical ? w->VBar : w->HBar));
    // The step is 1, and the page increment is the page size but never less than 1.
    gtk_adjustment_configure(adj, bar.Value, 0, bar.Upper, 1, bar.PageSize > 1 ? bar.PageSize : 1,
                             bar.PageSize);
}

void FocusViewWindow(ViewWindow *w) {
    if (w && !gtk_widget_has_focus(w->Area)) gtk_widget_grab_focus(w->Area);
}
