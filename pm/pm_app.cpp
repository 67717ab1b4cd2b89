// wibpm's application object: GTK on the main thread (the window thread), the core on the editor
// thread, the start-up handshake and the shut-down order, the editor thread's loop, and the
// fatal-error exit.

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "config/c_globals.h"
#include "editor/e_check.h"
#include "editor/e_format.h"
#include "platform/exit_rescue.h"
#include "platform/exit_signals.h"
#include "platform/loop_wake.h"
#include "platform/utf8.h"
#include "pm/pm_events.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_viewwin.h"

GUI *gui = nullptr;
GFrame *frames = nullptr;
int FrontEndCaps = kCapChoiceBox | kCapPrompt | kCapFileDialog | kCapFind | kCapFindReplace;
int ShowVScroll = 1;
int ShowHScroll = 1;
int ShowMenuBar = 1;
int ToolBarMode = 1;

namespace {

constexpr const char *kCheckUnit = "g_pm";

// How long the window thread waits, after the display went away, for the editor thread to come
// between two commands and start on the copies (once it has, it is never cut short).
constexpr int kDisplayLostWaitMs = 10000;
constexpr guint kExitSignalLookMs = 100;

// The two threads' meeting points, and whether a display is up for the fatal-error box.
struct Threads {
    std::thread Editor;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool StartInterface = false;
    bool Abandoned = false; // the application object went without running
    bool DisplayUp = false;
    bool WindowLoopRunning = false;
    std::atomic<bool> Ending{false}; // the editor thread is writing the copies
};

Threads &T() {
    static Threads threads;
    return threads;
}

gboolean QuitWindowLoop(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

void EditorThread(GUI *app) {
    {
        std::unique_lock<std::mutex> lock(T().Mutex);
        T().Changed.wait(lock, [] { return T().StartInterface || T().Abandoned; });
        if (!T().StartInterface) return;
    }
    if (app->Start(app->fArgc, app->fArgv) == 0) {
        app->doLoop = 1;
        while (app->doLoop)
            app->ProcessEvent();
        app->Stop();
    }
    ClearEditorQueue();
    g_idle_add(QuitWindowLoop, nullptr);
}

// Xlib's handler for a lost connection must not return. GTK's own ends the process at once from
// here; instead the editor thread is asked to end as on a hang-up, and this thread waits for it.
// A call the editor thread waits on will never run now, a dialog say in the middle of a command:
// it is let go as if the call had been cancelled, so that the command ends and the thread comes
// between two commands, where the buffers are whole.
int OnDisplayLost(Display *) {
    ExitSignalNote(SIGHUP);
    AbandonWindowCalls();
    for (int waited = 0; waited < kDisplayLostWaitMs || T().Ending; waited += 50)
        usleep(50000);
    constexpr char message[] = "wibpm: the display went away; unsaved changes could not be written\n";
    ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    _exit(1);
}

// The box waits for the user, an ending signal does not: it ends the program as it ends the
// running editor.
gboolean EndOnExitSignal(gpointer) {
    if (int sig = ExitSignalPending()) PmEndOnSignal(sig);
    return G_SOURCE_CONTINUE;
}

void ShowFatalBox(const std::string &message) {
    GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                                            "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "WIB");
    guint look = g_timeout_add(kExitSignalLookMs, EndOnExitSignal, nullptr);
    // Given the keyboard as a frame is: without a window manager nothing else would give it.
    gtk_widget_show(box);
    gtk_window_present(GTK_WINDOW(box));
    gtk_dialog_run(GTK_DIALOG(box));
    g_source_remove(look);
    gtk_widget_destroy(box);
}

} // namespace

GUI::GUI(int &argc, char **argv, int, int) : fArgc(argc), fArgv(argv) {
    // Without a display gui stays none, which start-up reports as a display that did not start.
    if (!gtk_init_check(nullptr, nullptr)) return;
    if (!LoopWakeOpen()) return;
    ExitSignalsInstall();
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(OnDisplayLost);
    NoteWindowThread();
    T().DisplayUp = true;
    InitViewFont(WindowFont.c_str());
    T().Editor = std::thread(EditorThread, this);
    gui = this;
}

GUI::~GUI() {
    if (T().Editor.joinable()) {
        // Run never came: the editor thread is let go without starting the core.
        {
            std::lock_guard<std::mutex> lock(T().Mutex);
            T().Abandoned = true;
        }
        T().Changed.notify_all();
        T().Editor.join();
    }
    if (gui == this) gui = nullptr;
}

int GUI::Run() {
    {
        std::lock_guard<std::mutex> lock(T().Mutex);
        T().StartInterface = true;
        T().WindowLoopRunning = true;
    }
    T().Changed.notify_all();
    gtk_main();
    {
        std::lock_guard<std::mutex> lock(T().Mutex);
        T().WindowLoopRunning = false;
    }
    if (T().Editor.joinable()) T().Editor.join();
    return 0;
}

int GUI::DispatchEvent(GFrame *, GView *view, GEvent &event) {
    if (event.What == EventNone || !view) return 0;
    view->HandleEvent(event);
    return 0;
}

int GUI::ProcessEvent() {
    if (!frames) return 0;
    GEvent event;
    GView *view = nullptr;
    PmGetEvent(&event, 0, 1, &view);
    if (event.What == EventNone) {
        // Every frame is brought up to date, not only the current one.
        GFrame *f = frames;
        do {
            f->Update();
            f = f->Next;
        } while (f && f != frames && frames);
        int r = PmGetEvent(&event, -1, 1, &view);
        if (event.What == EventNone) return r;
    }
    if (!frames) return 0;
    return DispatchEvent(view && view->Parent ? view->Parent : frames, view, event);
}

int GUI::ShowUserScreen() {
    return 1; // no user screen lies behind the windows
}

int MultipleFramesAllowed() {
    return 1;
}

void FatalError(int exitCode, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string message = FormatV(fmt, args);
    va_end(args);
    // A name in it (an option, a configuration file) must not act on the terminal.
    std::fputs(EscapedForTerminal(message, true).c_str(), stderr);
    if (message.empty() || message.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
    if (!message.empty() && message.back() == '\n') message.pop_back();
    bool loop;
    {
        std::lock_guard<std::mutex> lock(T().Mutex);
        loop = T().WindowLoopRunning;
    }
    if (T().DisplayUp && (OnWindowThread() || loop)) RunOnWindowThread([&] { ShowFatalBox(message); });
    // Before the application object (a configuration that cannot be read, say) only this thread
    // runs: a program started from a launcher must still say why it did not come up.
    if (!T().DisplayUp && gtk_init_check(nullptr, nullptr)) ShowFatalBox(message);
    if (OnWindowThread() || !T().DisplayUp) std::exit(exitCode);
    // The window thread is still running GTK: the editor thread ends the process at once.
    std::_Exit(exitCode);
}

void PmEndOnSignal(int sig) {
    T().Ending = true;
    // The window thread is left as it is: taking GTK down could wait on a display that is gone.
    std::_Exit(EndForExitSignal("wibpm", sig, nullptr));
}

char32_t GetDrawChar(int index) {
    E_CHECK_TEXT(index >= 0 && index < 21, "index >= 0 && index < strlen(tab)");
    return Cp437DrawChar(index);
}
