// The application's own commands: panes, frames, menus, the key-map override and closing files.
#include <cstring>
#include <string>

#include "config/c_bind.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "editor/e_check.h"
#include "editor/e_model.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/gx_view.h"
#include "views/o_directory.h"

static constexpr const char *kCheckUnit = "egui";
// The input history of the Run prompt.
static constexpr int kRunHistory = 6;

// A number argument overrides the CloseToDirectory default.
int EGUI::FileClose(EView *view, MacroCursor &cursor) {
    int toDirectory = CloseToDirectory;
    NextNumberArgument(cursor, view, &toDirectory);
    return FileCloseX(view, toDirectory, 0);
}

int EGUI::FileCloseAll(EView *view, MacroCursor &cursor) {
    int toDirectory = CloseToDirectory;
    NextNumberArgument(cursor, view, &toDirectory);
    // Each call closes at least the current model; the loop runs until the ring is empty or a
    // close is refused.
    while (ActiveModel)
        if (!FileCloseX(view, toDirectory, 1)) return 0;
    return 1;
}

int EGUI::FileCloseX(EView *view, int toDirectory, int closeAll) {
    EModel *m = view->Model;
    if (!m) return 0;
    char dir[260] = "";
    // The directory is read before closing, since the model is gone afterwards.
    ModelDirectory(m, dir, sizeof dir);
    // AskClose can refuse, for example over unsaved changes, and then nothing closes.
    if (!m->AskClose(view->MView ? view->MView->Win : nullptr, 0)) return 0;
    m->DropDependents();
    // Every model goes through the views, so no view or port keeps a deleted model.
    while (closeAll && ModelExists(m) && m->Next != m && m->Next->MayClose()) {
        EModel *next = m->Next;
        next->DropDependents();
        if (ModelExists(next)) view->CloseModel(next);
    }
    if (ModelExists(m)) view->CloseModel(m);
    if (ActiveModel) return 1;
    // With no model left and no directory wanted, the main loop is stopped.
    if (!toDirectory) {
        StopLoop();
        return 1;
    }
    // A directory model for the closed model's directory is shown in every view of the ring; the 0
    // returned also ends FileCloseAll's loop.
    EModel *d = new EDirectory(0, &ActiveModel, dir);
    E_CHECK_TEXT(d != nullptr, "m != 0");
    EView *v = view;
    do {
        v->ShowModel(d);
        v = v->Next;
    } while (v != view);
    return 0;
}

int EGUI::CloseFrame(GxView *view) {
    E_CHECK_TEXT(frames != nullptr, "frames != 0");
    E_CHECK_TEXT(view != nullptr, "View != 0");
    // Closing the only frame means exiting, and a refused exit keeps it.
    if (GFrame::IsOnlyFrame(frames) && !ExitEditor(ActiveView)) return 0;
    DeleteFrame(frames);
    return 1;
}

int EGUI::WinHSplit(GxView *view) {
    int h = 0;
    view->QueryGridSize(nullptr, &h);
    // A pane needs at least 8 rows to be split.
    if (h < 8) return 0;
    auto *pane = new GxView(view->Parent);
    // The new pane shows ActiveModel, then selection moves to the next pane.
    pane->PushView(new ExModelView(new EView(ActiveModel)));
    view->Parent->SelectNextView(0);
    return 1;
}

int EGUI::WinNext(GxView *view) {
    view->Parent->SelectNextView(0);
    return 1;
}

int EGUI::WinPrev(GxView *view) {
    view->Parent->SelectNextView(1);
    return 1;
}

int EGUI::WinClose(GxView *) {
    EView *v = ActiveView;
    if (!v) return 0;
    // Closing the only view exits the editor instead.
    if (v->Next == v) return ExitEditor(v);
    GxView *pane = v->MView ? v->MView->Win : nullptr;
    if (!pane) return 0;
    // Another pane is selected before this one is deleted.
    if (pane->Parent) pane->Parent->SelectNextView(0);
    delete pane;
    return 1;
}

int EGUI::WinZoom(GxView *view) {
    // Deleting a pane must unlink it from the list, or this loop would not end.
    while (view->Next && view->Next != view)
        delete view->Next;
    return 1;
}

int EGUI::WinResize(GxView *view, MacroCursor &cursor) {
    int n = 0;
    EView *shown = view->IsModelView() ? static_cast<ExModelView *>(view->Top)->View : nullptr;
    if (!NextNumberArgument(cursor, shown, &n)) return 0;
    // GrowHeight returns 0 on success; the number argument is required.
    return view->GrowHeight(n) == 0 ? 1 : 0;
}

int EGUI::ShowEntryScreen() {
    return ShowUserScreen();
}

int EGUI::RunProgram(GxView *view, MacroCursor &cursor, int mode) {
    // mode 0 and 1 each keep their own remembered line.
    char *line = RunLine[mode ? 1 : 0];
    std::string given;
    if (NextStringArgument(cursor, ActiveView, given, ShellQuote)) {
        // A line cut to fit could be another command than the one written: it is not run.
        if (given.size() >= std::size_t(kRunLineSize)) return 0;
        std::memcpy(line, given.c_str(), given.size() + 1);
    } else if (!view || view->PromptString("Run", kRunLineSize, line, kRunHistory) != 1) {
        return 0;
    }
    // The program starts in the current model's directory; the editor's own stays where it is.
    std::string command = line;
    std::string dir;
    if (ActiveModel && ModelDirectory(ActiveModel, dir)) {
        // An empty line starts the user's shell, falling back to /bin/sh.
        std::string program = command.empty() ? "exec \"${SHELL:-/bin/sh}\"" : command;
        // The line becomes "cd -- <quoted dir> || exit", a newline, then the program, so nothing
        // runs if the directory cannot be entered.
        command = "cd -- " + ShellQuote(dir) + " || exit\n" + program;
    }
    GUI::RunProgram(mode, command.c_str());
    return 1;
}

int EGUI::MainMenu(GxView *view, MacroCursor &cursor) {
    char key[3] = "";
    // Only the first character is used; with no argument it is 0.
    NextStringArgument(cursor, nullptr, key, sizeof key);
    view->Parent->OpenMenuByKey(key[0]);
    return 1;
}

int EGUI::ShowMenu(GxView *view, MacroCursor &cursor) {
    char name[32];
    // Returns 0 even when the menu was shown.
    if (NextStringArgument(cursor, nullptr, name, sizeof name)) view->Parent->ShowPopupMenu(name);
    return 0;
}

int EGUI::LocalMenu(GxView *view) {
    EEventMap *map = view->GetKeyMap();
    const char *name = map ? map->GetMenu(1) : nullptr;
    view->Parent->ShowPopupMenu(name ? name : "Local");
    return 0;
}

int EGUI::ChangeKeys(MacroCursor &cursor) {
    char name[64];
    // No argument drops the override and its chord text.
    if (!NextStringArgument(cursor, nullptr, name, sizeof name)) {
        OverrideMap = nullptr;
        ClearKeyPrefix();
        return 0;
    }
    EEventMap *map = LookupEventMap(name);
    if (!map) return 0;
    // The override is the key map of the named event map, and its name shows as the prefix text.
    OverrideMap = map->KeyMap.get();
    AppendKeyPrefix(map->Name.c_str());
    return 1;
}

int EGUI::FrameNew() {
    // Only one frame exists unless multiple frames are allowed.
    if (!MultipleFramesAllowed() && frames) return 0;
    new EFrame(InitialWidth, InitialHeight);
    E_CHECK_TEXT(frames != nullptr, "frames != 0");
    auto *pane = new GxView(frames);
    E_CHECK_TEXT(pane != nullptr, "view != 0");
    auto *edit = new ExModelView(new EView(ActiveModel));
    E_CHECK_TEXT(ActiveView != nullptr, "ActiveView != 0");
    E_CHECK_TEXT(edit != nullptr, "edit != 0");
    pane->PushView(edit);
    frames->Show();
    return 1;
}

int EGUI::FrameNext() {
    if (!frames || GFrame::IsOnlyFrame(frames)) return 0;
    // Both activate a neighbour of the head frame and fail when it is the only frame.
    frames->Next->Activate();
    return 1;
}

int EGUI::FramePrev() {
    if (!frames || GFrame::IsOnlyFrame(frames)) return 0;
    frames->Prev->Activate();
    return 1;
}
