// Start, exit and stop of the application: the first window, the scrap buffer, the history and
// desktop files and the command line's files at start; the questions, the desktop and the closing
// at exit; the history file and the frames at the end; and the commands that write the desktop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_tags.h"
#include "views/c_desktop.h"
#include "views/c_history.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/gx_view.h"
#include "views/o_buffer.h"
#include "views/o_buffer_prompt.h"
#include "views/o_directory.h"
#include "views/s_files.h"

static constexpr const char *kCheckUnit = "egui";

namespace {

bool StartsWith(const char *arg, const char *prefix) {
    return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

// A name given for one of the editor's files, expanded; a directory gets the default name.
std::string ExpandFileName(const std::string &name, const char *defaultName) {
    std::string full;
    if (MakeFullPath(name.c_str(), full) != 0) return name;
    if (IsDirectory(full.c_str())) {
        SetTrailingSeparator(full, 1);
        full += defaultName;
    }
    return full;
}

bool IsExistingDirectory(const std::string &path) {
    return IsDirectory(path.c_str()) && FileExists(path.c_str());
}

// The editor makes only its own state directory; any other directory must exist.
void MakeStateDirectoryFor(const std::string &file) {
    std::string state = StateDirectory();
    if (!state.empty() && file.compare(0, state.size(), state) == 0) MakeDirectories(state);
}

int WriteDesktop() {
    if (DesktopFile.empty()) return 0;
    MakeStateDirectoryFor(DesktopFile);
    return SaveDesktop(DesktopFile.c_str());
}

// Closes the view's model and every next model that may close without asking, through the views.
void CloseRun(EView *view, EModel *m) {
    m->DropDependents();
    while (ModelExists(m) && m->Next != m && m->Next->MayClose()) {
        EModel *next = m->Next;
        next->DropDependents();
        if (ModelExists(next)) view->CloseModel(next);
    }
    if (ModelExists(m)) view->CloseModel(m);
}

// A file in the state folder, or none when there is no such folder.
std::string StateFile(const char *name) {
    std::string state = StateDirectory();
    return state.empty() ? state : state + name;
}

} // namespace

void FindHistoryFile() {
    if (HistoryFile.empty())
        HistoryFile = StateFile("wib.his");
    else
        HistoryFile = ExpandFileName(HistoryFile, "wib.his");
}

void FindDesktopFile() {
    if (DesktopFile.empty()) {
        std::string here;
        MakeFullPath(".", here);
        if (DesktopLocation == 1 || DesktopLocation == 2) {
            for (std::string dir = here;;) {
                std::string candidate;
                JoinPath(candidate, dir, "wib.dsk");
                if (FileExists(candidate.c_str())) {
                    DesktopFile = candidate;
                    break;
                }
                if (dir == "/") {
                    // None up to the root: one here, which is not written at exit.
                    JoinPath(DesktopFile, here, "wib.dsk");
                    DesktopAutoSave = 0;
                    break;
                }
                DirectoryPart(dir.c_str(), dir);
                SetTrailingSeparator(dir, 0);
            }
        } else {
            JoinPath(DesktopFile, here, "wib.dsk");
            if (!FileExists(DesktopFile.c_str())) DesktopFile = StateFile("wib.dsk");
        }
    }
    if (!DesktopFile.empty()) DesktopFile = ExpandFileName(DesktopFile, "wib.dsk");
}

int LoadCommandLine(int argc, char **argv) {
    bool endOptions = false, nextIsFile = false, readOnly = false, linePending = false;
    int line = 1, col = 1, count = 0;
    std::string mode;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (endOptions || nextIsFile || a[0] != '-') {
            nextIsFile = false;
            std::string full;
            if (MakeFullPath(a, full) == 0 && IsExistingDirectory(full)) {
                EModel *m = new EDirectory(1, &ActiveModel, full.c_str()); // the ring of models owns it
                E_CHECK_TEXT(ActiveModel != nullptr && m != nullptr, "ActiveModel != 0 && m != 0");
            } else {
                // Only the first file is read now; the others when they are first shown.
                DeferLoad = count > 0 ? 1 : 0;
                if (!EBuffer::OpenFiles(1, a, mode.empty() ? nullptr : mode.c_str(), ActiveView)) {
                    DeferLoad = 0;
                    return 0;
                }
                DeferLoad = 0;
                auto *b = ActiveModel->ContextId() == 1 ? static_cast<EBuffer *>(ActiveModel) : nullptr;
                if (b && linePending) {
                    if (!b->Loaded) b->Load();
                    b->MoveNearReal(std::max(col, 1) - 1, std::max(line, 1) - 1, 0);
                    linePending = false;
                }
                if (b && readOnly) {
                    b->Settings.Num[bf::ReadOnly] = 1;
                    readOnly = false;
                }
            }
            DeferLoad = 1;
            ActiveView->ShowModel(ActiveModel->Next);
            DeferLoad = 0;
            count++;
        } else if (std::strcmp(a, "--") == 0) {
            endOptions = true;
        } else if (std::strcmp(a, "-+") == 0) {
            nextIsFile = true;
        } else if (StartsWith(a, "-!") || StartsWith(a, "-c") || StartsWith(a, "-C") || StartsWith(a, "-D") ||
                   StartsWith(a, "-d") || StartsWith(a, "-H")) {
            // Read before the configuration was loaded.
        } else if (StartsWith(a, "-#") || StartsWith(a, "-l")) {
            line = col = 1;
            bool both = std::strchr(a + 2, ',') != nullptr;
            int n = both ? std::sscanf(a + 2, "%d,%d", &line, &col) : std::sscanf(a + 2, "%d", &line);
            linePending = n == (both ? 2 : 1);
        } else if (std::strcmp(a, "-r") == 0) {
            readOnly = true;
        } else if (StartsWith(a, "-m")) {
            mode.assign(a + 2, std::min<std::size_t>(std::strlen(a + 2), 31));
        } else if (StartsWith(a, "-T")) {
            TagsAddFile(a + 2);
        } else if (StartsWith(a, "-t")) {
            TagsGotoFirst(ActiveView, a + 2);
        } else {
            FatalError(2, "Invalid command line option %s", a);
        }
    }
    for (int i = 0; i < count && ActiveModel; i++)
        ActiveModel = ActiveModel->Prev;
    if (EModel *first = ActiveModel) {
        // The view may show it already, from while loading waited: it is shown afresh to be read.
        auto *b = first->ContextId() == 1 ? static_cast<EBuffer *>(first) : nullptr;
        if (ActiveView->Model == first && b && !b->Loaded) ActiveView->ShowModel(nullptr);
        ActiveView->ShowModel(first);
    }
    return 1;
}

int EGUI::Start(int &argc, char **argv) {
    if (int r = GUI::Start(argc, argv); r != 0) return r;
    if (!FrameNew()) FatalError(1, "Failed to create window\n");
    // A ring of its own, outside the ring of models.
    SS = new EBuffer(0, nullptr, "Scrap");
    E_CHECK_TEXT(SS != nullptr, "SS != 0");
    SS->SetFileName("Scrap", nullptr);
    SS->Settings.Num[bf::Undo] = 0;
    // Nothing is copied yet: a paste before the first copy pastes nothing (not a new buffer's line).
    SS->Clear();
    ActiveModel = nullptr;

    FindHistoryFile();
    if (HistoryEnabled && FileExists(HistoryFile.c_str())) LoadHistory(HistoryFile.c_str());
    FindDesktopFile();
    if (DesktopLoad != 0 && FileExists(DesktopFile.c_str())) LoadDesktop(DesktopFile.c_str());

    if (!LoadCommandLine(argc, argv)) return 3;
    if (!ActiveModel) {
        std::string dir;
        ModelDirectory(nullptr, dir);
        EModel *m = new EDirectory(0, &ActiveModel, dir.c_str()); // the ring of models owns it
        E_CHECK_TEXT(ActiveModel != nullptr && m != nullptr, "ActiveModel != 0 && m != 0");
        ActiveView->ShowModelFirst(m);
    }
    return 0;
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
                // A buffer whose save failed is not closed: the editor goes on with everything.
                MacroCursor none;
                if (!view->RunCommand(cmd::FileSaveAll, none)) return 0;
                break;
            }
        }
        ActiveModel = m->Next;
    }
    if (DesktopAutoSave && !DesktopFile.empty()) {
        WriteDesktop();
    } else if (DesktopLocation == 2 && pane) {
        char name[256];
        std::snprintf(name, sizeof name, "%s", DesktopFile.c_str());
        if (pane->PromptString("Save desktop As", sizeof name, name, hist::Input) == 1 && name[0]) {
            DesktopFile = ExpandFileName(name, "wib.dsk");
            WriteDesktop();
        }
    }
    while (ActiveModel) {
        if (!view->Model) view->ShowModel(ActiveModel);
        CloseRun(view, view->Model);
    }
    StopLoop();
    return 1;
}

int EGUI::DesktopSave() {
    return WriteDesktop();
}

int EGUI::DesktopSaveAs(GxView *view, MacroCursor &cursor) {
    char name[256];
    if (!NextStringArgument(cursor, nullptr, name, sizeof name)) {
        std::snprintf(name, sizeof name, "%s", DesktopFile.c_str());
        if (!view || view->PromptFileName("Save Desktop", sizeof name, name, hist::File, 2) != 1) return 0;
    }
    if (!name[0]) return 0;
    // Kept as a full path: a program run later may change the current directory.
    DesktopFile = ExpandFileName(name, "wib.dsk");
    return WriteDesktop();
}

void EGUI::Stop() {
    if (HistoryEnabled && !HistoryFile.empty()) {
        MakeStateDirectoryFor(HistoryFile);
        SaveHistory(HistoryFile.c_str());
    }
    ActiveModel = nullptr;
    delete SS;
    SS = nullptr;
    ActiveView = nullptr;
    while (frames)
        DeleteFrame(frames);
    GUI::Stop();
}
