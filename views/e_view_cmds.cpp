// The commands that belong to a view rather than to its model: switching and opening files,
// directories, the lists, compiling, tags, global bookmarks and a few settings.
#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_config.h"
#include "config/c_globals.h"
#include "config/c_keys.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_mark.h"
#include "editor/e_tags.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/gx_view.h"
#include "views/o_buflist.h"
#include "views/o_directory.h"
#include "views/o_messages.h"
#include "views/o_modemap.h"
#include "views/s_files.h"

namespace {

constexpr const char *kVersionText = "wib 0.1, a programmer's text editor";

// The pane is reached through the view's model view; a view outside one has no pane, and the
// prompting helpers below then fail instead of asking.
GxView *PaneOf(EView &v) {
    return v.MView ? v.MView->Win : nullptr;
}

// The string argument of the macro, else the answer to a prompt seeded with buf; 1 when there is one.
int StringArg(EView &v, MacroCursor &cursor, const char *prompt, char *buf, int len, int histId) {
    if (NextStringArgument(cursor, &v, buf, len)) return 1;
    GxView *pane = PaneOf(v);
    // Only a reply accepted with 1 counts, so a cancelled prompt, like a missing pane, gives 0.
    return pane && pane->PromptString(prompt, len, buf, histId) == 1;
}

// Like StringArg, but asks through the file-name prompt; callers seed buf with a directory to
// edit.
int FileNameArg(EView &v, MacroCursor &cursor, const char *prompt, char *buf, int len, int histId) {
    if (NextStringArgument(cursor, &v, buf, len)) return 1;
    GxView *pane = PaneOf(v);
    return pane && pane->PromptFileName(prompt, len, buf, histId, 1) == 1;
}

// Context id 1 marks a buffer; any other model, such as a directory (id 2 in OpenDir), gives null
// so buffer-only commands can refuse it.
EBuffer *BufferOf(EModel *m) {
    return m && m->ContextId() == 1 ? static_cast<EBuffer *>(m) : nullptr;
}

const char *LocalCompileCommandOf(EModel *m) {
    EBuffer *b = BufferOf(m);
    const char *text = b ? b->Settings.Text(bf::LocalCompileCommand) : nullptr;
    // An empty local command counts as none, so callers fall back to the global CompileCommand.
    return text && *text ? text : nullptr;
}

// snprintf always terminates and cuts to size-1 characters: with size 4, "tags" becomes "tag". A
// null text gives an empty string.
void CopyText(char *buf, int size, const char *text) {
    std::snprintf(buf, std::size_t(size), "%s", text ? text : "");
}

// Any command other than RemoveGlobalBookmark is treated as a goto; both ask with history 8.
int GlobalBookmarkCommand(EView &v, MacroCursor &cursor, int command) {
    char name[256] = "";
    if (command == cmd::RemoveGlobalBookmark) {
        if (!StringArg(v, cursor, "Remove Global Bookmark", name, sizeof name, 8)) return 0;
        if (GlobalMarks.remove(name)) return 1;
        v.Msg(3, "Error removing global bookmark %s.", name);
        return 0;
    }
    if (!StringArg(v, cursor, "Goto Global Bookmark", name, sizeof name, 8)) return 0;
    if (GlobalMarks.goTo(&v, name)) return 1;
    v.Msg(3, "Error locating global bookmark %s.", name);
    return 0;
}

int SwitchTo(EView &v, MacroCursor &cursor) {
    char text[10] = "";
    if (!StringArg(v, cursor, "Obj.Number", text, sizeof text, 0)) return 0;
    // Out-of-range digits name no model rather than an arbitrary one.
    long n = std::strtol(text, nullptr, 10);
    if (n < INT_MIN || n > INT_MAX) return 0;
    // Numbers are looked up from this view's model, or from ActiveModel when the view shows none.
    EModel *m = FindModelByNumber(v.Model ? v.Model : ActiveModel, int(n));
    if (!m) return 0;
    v.ShowModelFirst(m);
    return 1;
}

int FileOpen(EView &v, MacroCursor &cursor) {
    char name[260] = "";
    // The prompt starts at the current model's directory, so a bare name can be typed after it.
    ModelDirectory(v.Model, name, sizeof name);
    if (!FileNameArg(v, cursor, "Open file", name, sizeof name, 1)) return 0;
    // A directory opens a directory view instead of buffers.
    if (IsDirectory(name)) return v.OpenDir(name);
    return OpenFilesInView(&v, name, nullptr);
}

// The mode is checked before the file is asked for, so an invalid mode costs no file prompt.
int FileOpenInMode(EView &v, MacroCursor &cursor) {
    char mode[32] = "";
    if (!NextStringArgument(cursor, &v, mode, sizeof mode)) {
        GxView *pane = PaneOf(v);
        if (!pane || pane->PromptString("Mode", sizeof mode, mode, 4) != 1) return 0;
    }
    if (!LookupMode(mode)) {
        if (GxView *pane = PaneOf(v)) pane->PromptChoice(4, "Error", 1, "O&K", "Invalid mode '%s'", mode);
        return 0;
    }
    char name[260] = "";
    ModelDirectory(v.Model, name, sizeof name);
    if (!FileNameArg(v, cursor, "Open file", name, sizeof name, 1)) return 0;
    std::size_t n = std::strlen(name);
    // Here only a trailing slash picks a directory: "src/" opens a directory view, "src" goes to
    // OpenFilesInView. A lone "/" is shorter than 2 and goes there too.
    if (n >= 2 && name[n - 1] == '/') return v.OpenDir(name);
    return OpenFilesInView(&v, name, mode);
}

int FileSaveAll(EView &v) {
    // With no model there is nothing to save, which counts as success.
    if (!v.Model) return 1;
    // Showing a buffer reorders the ring, so the buffers to save are listed before any is shown.
    std::vector<EBuffer *> dirty;
    EModel *m = v.Model;
    do {
        if (EBuffer *b = BufferOf(m); b && b->Modified) dirty.push_back(b);
        m = m->Next;
    } while (m != v.Model);
    for (EBuffer *b : dirty) {
        // A listed buffer that has left the ring by now is skipped rather than followed.
        if (!ModelExists(b)) continue;
        v.ShowModelFirst(b);
        // The first failed save stops the rest; the buffers saved before it stay saved.
        if (!b->FileSave()) return 0;
    }
    return 1;
}

int DirOpen(EView &v, MacroCursor &cursor) {
    char dir[260] = "";
    // The macro argument wins; the model's directory is used only without one, and the command
    // fails only when neither gives a path.
    if (!NextStringArgument(cursor, &v, dir, sizeof dir) && !ModelDirectory(v.Model, dir, sizeof dir))
        return 0;
    return v.OpenDir(dir);
}

// A single buffer list is made once; later calls refresh its items and put it back on row 1.
int ViewBuffers(EView &v) {
    if (!TheBufferView) {
        TheBufferView = new BufferView(0, &ActiveModel);
    } else {
        TheBufferView->ItemsChanged();
        TheBufferView->Row = 1;
    }
    v.ShowModelFirst(TheBufferView);
    return 1;
}

int ListRoutines(EView &v) {
    EBuffer *b = BufferOf(v.Model);
    if (!b) return 0;
    const char *pattern = b->Settings.Text(bf::RoutinePattern);
    // The routine list needs a non-empty RoutinePattern from the buffer's settings.
    if (!pattern || !*pattern) {
        if (GxView *pane = PaneOf(v)) pane->PromptChoice(4, "Error", 1, "O&K", "No routine regexp.");
        return 0;
    }
    // A stored routine list is refreshed only when it is an EList; otherwise a new RoutineView
    // replaces it.
    if (auto *list = dynamic_cast<EList *>(b->RoutineList))
        list->ItemsChanged();
    else
        b->RoutineList = new RoutineView(0, &ActiveModel, b);
    v.ShowModelFirst(b->RoutineList);
    return 1;
}

// True, with a message, while the messages model has a process running; callers then refuse to
// start another.
bool CompilerRunning(EView &v) {
    if (!CompilerMsgs || !CompilerMsgs->Running) return false;
    v.Msg(1, "Already running...");
    return true;
}

int Compile(EView &v, MacroCursor &cursor) {
    if (CompilerRunning(v)) return 0;
    GxView *pane = PaneOf(v);
    char given[kLastCompileCommandSize] = "";
    // An argument only seeds the prompt; without one the prompt edits the remembered command.
    // File names from view variables reach the shell quoted.
    std::string arg;
    bool hasArg = NextStringArgument(cursor, &v, arg, ShellQuote) != 0;
    // A line cut to fit could be another command than the one written: it is not run.
    if (hasArg && arg.size() >= sizeof given) return 0;
    // The copy includes the terminator; without an argument arg is empty and given becomes "".
    std::memcpy(given, arg.c_str(), arg.size() + 1);
    // Without an argument the prompt edits the global LastCompileCommand in place, so the line
    // accepted is remembered for the next Compile; with one, the remembered line is left alone.
    char *text = hasArg ? given : LastCompileCommand;
    if (!hasArg) {
        // A buffer's local command replaces the remembered one on every call; the global
        // CompileCommand fills it only while it is empty.
        if (const char *local = LocalCompileCommandOf(v.Model))
            CopyText(LastCompileCommand, sizeof LastCompileCommand, local);
        if (!LastCompileCommand[0])
            CopyText(LastCompileCommand, sizeof LastCompileCommand, CompileCommand.c_str());
    }
    // The prompt shows even when a macro gave the command; its size matches both buffers it may
    // edit.
    if (!pane || pane->PromptString("Compile", kLastCompileCommandSize, text, 6) != 1) return 0;
    return v.StartCompiler(text);
}

// Runs without any prompt: the macro argument, else the buffer's local command, else the global
// CompileCommand.
int RunCompiler(EView &v, MacroCursor &cursor) {
    if (CompilerRunning(v)) return 0;
    std::string command;
    if (!NextStringArgument(cursor, &v, command, ShellQuote)) {
        const char *local = LocalCompileCommandOf(v.Model);
        command = local ? local : CompileCommand;
    }
    return v.StartCompiler(command.c_str());
}

int ClearMessages(EView &v) {
    // No messages model means nothing to clear, which counts as success.
    if (!CompilerMsgs) return 1;
    if (CompilerMsgs->Running) {
        v.Msg(1, "Running...");
        return 0;
    }
    // The errors are freed first, then the list is told its items changed.
    CompilerMsgs->FreeErrors();
    CompilerMsgs->ItemsChanged();
    return 1;
}

int TagLoad(EView &v, MacroCursor &cursor) {
    std::string seed;
    // The prompt starts at the full path of "tags", or at plain "tags" when that path cannot be
    // made.
    if (MakeFullPath("tags", seed) != 0) seed = "tags";
    char file[260];
    CopyText(file, sizeof file, seed.c_str());
    if (!FileNameArg(v, cursor, "Load tags", file, sizeof file, 11)) return 0;
    std::string full;
    // A typed name is made full before the check, and the message shows that full path.
    if (MakeFullPath(file, full) != 0) full = file;
    struct stat st;
    // stat tests only that the path exists before TagsAddAndLoad is asked to read it.
    if (stat(full.c_str(), &st) != 0) {
        v.Msg(1, "Tag file '%s' not found.", full.c_str());
        return 0;
    }
    return TagsAddAndLoad(full.c_str());
}

int SetPrintDevice(EView &v, MacroCursor &cursor) {
    char device[260];
    CopyText(device, sizeof device, PrintDevice.c_str());
    // A cancelled prompt leaves PrintDevice unchanged.
    if (!StringArg(v, cursor, "Print to", device, sizeof device, 4)) return 0;
    PrintDevice = device;
    return 1;
}

int ShowKey(EView &v) {
    GxView *pane = PaneOf(v);
    if (!pane) return 0;
    // Waits for one key press; the name is built from the masked code while the message shows the
    // raw code in hex, eight wide.
    TKeyCode key = pane->PromptKey("");
    std::string name = GetKeyName(KeySpec{0, key & KeyCompareMask});
    v.Msg(1, "Key: '%s' - '%8X'", name.c_str(), key);
    return 1;
}

// One event-map view is shared: it is made once and later pointed at this view's key map.
int ViewModeMap(EView &v) {
    EEventMap *map = v.GetKeyMap();
    if (!TheEventMapView)
        TheEventMapView = new EventMapView(0, &ActiveModel, map);
    else
        TheEventMapView->ViewMap(map);
    v.ShowModelFirst(TheEventMapView);
    return 1;
}

int ConfigRecompile(EView &v) {
    // Both the configuration source and the compiled configuration file must be known.
    if (ConfigSourcePath.empty() || !ConfigFile[0]) {
        v.Msg(3, "Cannot recompile (must use external configuration).");
        return 0;
    }
    // The paths come from files, not from the user's typing: each stays one word for the shell.
    std::string line = "zore " + ShellQuote(ConfigSourcePath) + " " + ShellQuote(ConfigFile);
    // An over-long line is refused rather than passed on.
    if (line.size() > 1024) return 0;
    return v.StartCompiler(line.c_str());
}

} // namespace

int EView::RunCommand(int command, MacroCursor &cursor) {
    switch (command) {
    case cmd::RemoveGlobalBookmark:
    case cmd::GotoGlobalBookmark: return GlobalBookmarkCommand(*this, cursor, command);
    case cmd::PopGlobalBookmark:
        // popNumbered succeeds only when it reached the top bookmark.
        if (GlobalMarks.popNumbered(this)) return 1;
        // A bookmark that could not be reached stays on the stack.
        if (EMark *top = GlobalMarks.topNumbered())
            Msg(3, "Error locating global bookmark %s.", top->Name.c_str());
        else
            Msg(1, "Bookmark stack empty.");
        return 0;
    case cmd::FilePrev:
        if (!Model) return 0;
        ShowModel(Model->Prev);
        return 1;
    case cmd::FileNext:
        if (!Model) return 0;
        ShowModel(Model->Next);
        return 1;
    case cmd::FileLast:
        if (!Model) return 0;
        // Unlike FileNext, this brings the next model to the front of the ring with
        // ShowModelFirst.
        ShowModelFirst(Model->Next);
        return 1;
    case cmd::SwitchTo: return SwitchTo(*this, cursor);
    case cmd::FileOpen: return FileOpen(*this, cursor);
    case cmd::FileOpenInMode: return FileOpenInMode(*this, cursor);
    case cmd::FileSaveAll: return FileSaveAll(*this);
    case cmd::DirOpen: return DirOpen(*this, cursor);
    case cmd::ViewBuffers: return ViewBuffers(*this);
    case cmd::ListRoutines: return ListRoutines(*this);
    case cmd::Compile: return Compile(*this, cursor);
    case cmd::RunCompiler: return RunCompiler(*this, cursor);
    case cmd::ViewMessages:
        if (!CompilerMsgs) return 0;
        ShowModelFirst(CompilerMsgs);
        return 1;
    // Both give 0 while no messages model exists.
    case cmd::CompileNextError: return CompilerMsgs ? CompilerMsgs->ShowNextError(this) : 0;
    case cmd::CompilePrevError: return CompilerMsgs ? CompilerMsgs->ShowPrevError(this) : 0;
    case cmd::TagNext: return TagNext(this);
    case cmd::TagPrev: return TagPrev(this);
    case cmd::TagPop: return TagPop(this);
    case cmd::TagLoad: return TagLoad(*this, cursor);
    // TagClear cannot fail here.
    case cmd::TagClear: TagClear(); return 1;
    case cmd::ToggleSysClipboard:
        SysClipboard = !SysClipboard;
        Msg(1, "SysClipboard is now %s.", SysClipboard ? "ON" : "OFF");
        return 1;
    case cmd::SetPrintDevice: return SetPrintDevice(*this, cursor);
    case cmd::ShowVersion:
        // Returns 1 even when there is no pane to show the box on.
        if (GxView *pane = PaneOf(*this)) pane->PromptChoice(0, "About", 1, "O&K", "%s", kVersionText);
        return 1;
    case cmd::ShowKey: return ShowKey(*this);
    case cmd::ViewModeMap: return ViewModeMap(*this);
    case cmd::ClearMessages: return ClearMessages(*this);
    case cmd::ShowHelp: return ::ShowHelp(this, cursor, nullptr);
    case cmd::ConfigRecompile: return ConfigRecompile(*this);
    default: break;
    }
    // Commands not handled by the view go to its model; with no model they fail.
    return Model ? Model->RunCommand(command, cursor) : 0;
}

// Shows the directory model for dir, reusing one already in the ring, else making a new one.
int EView::OpenDir(const char *dir) {
    std::string full;
    if (MakeFullPath(dir, full) != 0) return 0;
    // The full path always ends in '/', so "a/b" and "a/b/" find the same directory model.
    if (full.empty() || full.back() != '/') full += '/';
    // Directory models compare their paths exactly: on this system letter case tells files apart.
    if (EModel *start = Model ? Model : ActiveModel) {
        EModel *m = start;
        do {
            if (m->ContextId() == 2 && static_cast<EDirectory *>(m)->Path == full) {
                ShowModel(m);
                return 1;
            }
            m = m->Next;
        } while (m != start);
    }
    // The new directory is made with &ActiveModel, like the other models made in this file.
    ShowModel(new EDirectory(0, &ActiveModel, full.c_str()));
    return 1;
}

// The first run makes the messages model in the current model's directory; later runs reuse that
// model and its directory.
int EView::StartCompiler(const char *command) {
    if (!CompilerMsgs) {
        std::string dir;
        if (!ModelDirectory(Model, dir)) return 0;
        // The pointer is not kept here: the ShowModelFirst below reads CompilerMsgs.
        new EMessages(0, &ActiveModel, dir.c_str(), command);
    } else {
        // Later runs start in the directory of the first run, not in the current model's.
        std::string dir = CompilerMsgs->Directory;
        CompilerMsgs->RunPipe(dir.c_str(), command);
    }
    ShowModelFirst(CompilerMsgs);
    return 1;
}

// A null modeName passes no mode, as FileOpen does.
int OpenFilesInView(EView *view, const char *path, const char *modeName) {
    return EBuffer::OpenFiles(0, path, modeName, view);
}
