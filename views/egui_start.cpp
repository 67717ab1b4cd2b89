// Start, exit and stop of the application: the least of them that a run needs, the first window,
// the scrap buffer and a directory view at start, the questions and the closing at exit.
#include "config/c_commands.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/gx_view.h"
#include "views/o_directory.h"

static constexpr const char *kCheckUnit = "egui";

int EGUI::Start(int &argc, char **argv) {
    if (int r = GUI::Start(argc, argv); r != 0) return r;
    if (!FrameNew()) FatalError(1, "Failed to create window\n");
    // A ring of its own, outside the ring of models.
    SS = new EBuffer(0, nullptr, "Scrap");
    E_CHECK_TEXT(SS != nullptr, "SS != 0");
    SS->SetFileName("Scrap", nullptr);
    SS->Settings.Num[bf::Undo] = 0;
    ActiveModel = nullptr;
    char dir[260];
    if (!ActiveModel && ModelDirectory(nullptr, dir, sizeof dir)) {
        EModel *m = new EDirectory(0, &ActiveModel, dir);
        E_CHECK_TEXT(ActiveModel != nullptr && m != nullptr, "ActiveModel != 0 && m != 0");
        ActiveView->ShowModelFirst(m);
    }
    return 0;
}

// Closes the view's model and every next model that may close without asking, through the views.
static void CloseRun(EView *view, EModel *m) {
    m->DropDependents();
    while (ModelExists(m) && m->Next != m && m->Next->MayClose()) {
        EModel *next = m->Next;
        next->DropDependents();
        if (ModelExists(next)) view->CloseModel(next);
    }
    if (ModelExists(m)) view->CloseModel(m);
}

int EGUI::ExitEditor(EView *view) {
    if (!view) return 0;
    GxView *pane = view->MView ? view->MView->Win : nullptr;
    int count = 0;
    if (EModel *m = ActiveModel) {
        do {
            count++;
            m = m->Next;
        } while (m != ActiveModel);
    }
    for (int i = 0; i < count && ActiveModel; i++) {
        EModel *m = ActiveModel;
        if (!m->MayClose()) {
            view->ShowModel(m);
            int answer = m->AskClose(pane, 1);
            if (answer == 0) return 0;
            if (answer == -2) {
                MacroCursor none;
                view->RunCommand(cmd::FileSaveAll, none);
                break;
            }
        }
        ActiveModel = m->Next;
    }
    while (ActiveModel) {
        if (!view->Model) view->ShowModel(ActiveModel);
        CloseRun(view, view->Model);
    }
    StopLoop();
    return 1;
}

void EGUI::Stop() {
    ActiveModel = nullptr;
    delete SS;
    SS = nullptr;
    ActiveView = nullptr;
    while (frames)
        DeleteFrame(frames);
    GUI::Stop();
}
