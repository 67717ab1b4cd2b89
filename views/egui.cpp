// The application object: event dispatch, key chords, menu codes, macros and the command chain.
#include "views/egui.h"

#include <cstdio>
#include <cstring>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_keys.h"
#include "editor/e_check.h"
#include "editor/e_model.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/s_files.h"

static constexpr const char *kCheckUnit = "egui";

// Empty while no chord is pending and no override is named; shared by HandleKey and ChangeKeys.
char KeyPrefixText[kKeyPrefixTextSize];
// Set by HandleKey for each key before its macro runs, so commands can read the character.
int LastEventChar = -1;

static void ShowKeyPrefix() {
    // The text holds key names: it is data, never a format.
    if (ActiveModel) ActiveModel->Msg(1, "%s", KeyPrefixText);
}

// Clearing also shows the now-empty text, wiping the message line of ActiveModel.
void ClearKeyPrefix() {
    KeyPrefixText[0] = 0;
    ShowKeyPrefix();
}

// need counts the two brackets. With 128 bytes, 120 used and "Ctrl-X" (6), need is 8 and 120+8 is
// not below 128, so the group is dropped and the terminator keeps its byte.
void AppendKeyPrefix(const char *name) {
    std::size_t used = std::strlen(KeyPrefixText);
    // A chord too deep for the text keeps the groups that fit whole.
    std::size_t need = std::strlen(name) + 2;
    if (used + need < sizeof KeyPrefixText)
        std::snprintf(KeyPrefixText + used, sizeof KeyPrefixText - used, "[%s]", name);
    ShowKeyPrefix();
}

// Walks every frame's pane list; both lists stop on a return to their start or on null.
bool PaneExists(const GView *view) {
    if (!view || !frames) return false;
    GFrame *f = frames;
    do {
        if (GView *v = f->Top) {
            do {
                if (v == view) return true;
                v = v->Next;
            } while (v && v != f->Top);
        }
        f = f->Next;
    } while (f && f != frames);
    return false;
}

// A linear walk of the ring from ActiveModel; an empty ring holds nothing.
bool ModelExists(const EModel *model) {
    if (!model || !ActiveModel) return false;
    EModel *m = ActiveModel;
    do {
        if (m == model) return true;
        m = m->Next;
    } while (m != ActiveModel);
    return false;
}

// The runner's reporter shows macro errors on ActiveView at level 3, through "%s" so the text is
// never a format.
EGUI::EGUI(int &argc, char **argv, int width, int height)
    : GUI(argc, argv, width, height), Runner([](const char *message) {
          if (ActiveView) ActiveView->Msg(3, "%s", message);
      }) {
    KeyPrefixText[0] = 0;
}

EGUI::~EGUI() = default;

int EGUI::DispatchEvent(GFrame *frame, GView *gview, GEvent &event) {
    if (event.What == EventNone) return 0;
    // Mouse moves with no button held are dropped unhandled.
    if (event.What == EventMouseMove && event.Buttons == 0) return 0;
    if (event.What == EventNotify && event.Command == NotifyPipeData) {
        // The notice may have been queued before its model closed.
        if (ModelExists(event.Model)) event.Model->OnPipeData(int(event.Param1));
        return 0;
    }
    // Only panes of the editor's own kind with a key map get key and menu handling; all other
    // events go on to GUI.
    auto *view = dynamic_cast<GxView *>(gview);
    if (view && view->GetKeyMap()) {
        if (event.What == EventKeyDown) {
            HandleKey(view, event);
        } else if (event.What == EventCommand && event.Command > 0xFFFF) {
            DispatchMenuCommand(view, event);
        } else if (event.What == EventCommand && event.Command == EventCmdClose) {
            E_CHECK_TEXT(ActiveView != nullptr, "ActiveView != 0");
            event.What = EventNone;
            // The frame is taken from the active view's pane, else from the pane the event came
            // to.
            CloseFrame(ActiveView->MView ? ActiveView->MView->Win : view);
            return 0;
        }
    }
    // A macro may have closed the pane; a consumed event goes no further anyway.
    if (event.What == EventNone || !PaneExists(gview)) return 0;
    return GUI::DispatchEvent(frame, gview, event);
}

void EGUI::HandleKey(GxView *view, GEvent &event) {
    TKeyCode code = event.Code;
    // A press of a modifier key alone is ignored and left to the view.
    if (code & KeyModifierOnly) return;
    char ch = 0;
    // The character is recorded even when the key turns out to be unbound.
    LastEventChar = KeyToChar(event, &ch) ? int(static_cast<unsigned char>(ch)) : -1;
    EEventMap *map = view->GetKeyMap();
    if (!map) return;

    // The key's name shows only while a chord is pending.
    auto name = [code] { return GetKeyName(KeySpec{0, code & KeyCompareMask}).substr(0, 31); };
    EKey *key = nullptr;
    if (!PrefixMap && !OverrideMap) {
        // The view's map is searched first, then each parent; the first binding found wins.
        for (EEventMap *m = map; m && !key; m = m->Parent)
            if (m->KeyMap) key = m->KeyMap->FindKey(code);
        // An unbound key is left in the event for the view, so plain typing reaches it.
        if (!key) {
            ClearKeyPrefix();
            return;
        }
        event.What = EventNone;
        if (key->fKeyMap) {
            PrefixMap = key->fKeyMap.get();
            AppendKeyPrefix(name().c_str());
        } else {
            RunMacro(view, key->Cmd);
        }
        return;
    }

    // A pending chord's map is searched before the override, then each map's fParent chain.
    for (EKeyMap *km = PrefixMap ? PrefixMap : OverrideMap; km && !key; km = km->fParent)
        key = km->FindKey(code);
    if (!key) {
        if (OverrideMap) return; // on to the view; a pending chord stays pending
        // Outside an override, an unbound key ends the chord and is swallowed.
        PrefixMap = nullptr;
        ClearKeyPrefix();
        event.What = EventNone;
        return;
    }
    event.What = EventNone;
    if (key->fKeyMap) {
        PrefixMap = key->fKeyMap.get();
        AppendKeyPrefix(name().c_str());
        return;
    }
    // The chord ends before its macro runs, so keys the macro reads start fresh.
    PrefixMap = nullptr;
    ClearKeyPrefix();
    RunMacro(view, key->Cmd);
}

void EGUI::DispatchMenuCommand(GxView *view, GEvent &event) {
    int code = event.Command;
    event.What = EventNone;
    // Codes at or below kMenuCommandBase are macro numbers offset by kMenuMacroBase; the rest are
    // command ids offset by kMenuCommandBase.
    if (code <= kMenuCommandBase) {
        RunMacro(view, code - kMenuMacroBase);
        return;
    }
    BeginCommand(view);
    // A menu command has no macro behind it, so it reads no arguments.
    MacroCursor cursor{-1, -1};
    RunCommand(view, code - kMenuCommandBase, cursor);
}

int EGUI::RunMacro(GxView *view, int macro) {
    // -1 means the key or menu has no macro.
    if (macro == -1) return 0;
    if (BeginCommand(view) == -1) return 0;
    return Runner.Run(macro, [this, view](int command, MacroCursor &cursor) {
        // An item that closed the pane leaves the rest of the macro nowhere to run.
        if (!PaneExists(view)) return 0;
        return RunCommand(view, command, cursor);
    });
}

int EGUI::BeginCommand(GxView *view) {
    if (view) view->BeginCommand();
    return 1;
}

int EGUI::RunCommand(GxView *view, int command, MacroCursor &cursor) {
    // A command with the macro bit runs the macro it names, nested in the current one.
    if (command & kCommandMacroBit) return RunMacro(view, command & ~kCommandMacroBit);
    if (command == cmd::Fail || !view) return 0;
    // Commands needing the shown EView are tried first, then pane and frame commands, then the
    // pane itself.
    if (view->IsModelView()) {
        EView *shown = static_cast<ExModelView *>(view->Top)->View;
        switch (command) {
        case cmd::FileClose: return shown ? FileClose(shown, cursor) : 0;
        case cmd::FileCloseAll: return shown ? FileCloseAll(shown, cursor) : 0;
        case cmd::ExitEditor: return ExitEditor(shown);
        case cmd::IncrementalSearch: return view->IncrementalSearch(shown);
        default: break;
        }
    }
    switch (command) {
    case cmd::WinHSplit: return WinHSplit(view);
    case cmd::WinNext: return WinNext(view);
    case cmd::WinPrev: return WinPrev(view);
    case cmd::WinClose: return WinClose(view);
    case cmd::WinZoom: return WinZoom(view);
    case cmd::WinResize: return WinResize(view, cursor);
    case cmd::ShowEntryScreen: return ShowEntryScreen();
    case cmd::RunProgram: return RunProgram(view, cursor, 0);
    case cmd::RunProgramAsync: return RunProgram(view, cursor, 1);
    case cmd::WinRefresh: view->Repaint(); return 1;
    case cmd::MainMenu: return MainMenu(view, cursor);
    case cmd::ShowMenu: return ShowMenu(view, cursor);
    case cmd::LocalMenu: return LocalMenu(view);
    case cmd::ChangeKeys: return ChangeKeys(cursor);
    case cmd::DesktopSave: return DesktopSave();
    case cmd::DesktopSaveAs: return DesktopSaveAs(view, cursor);
    case cmd::FrameNew: return FrameNew();
    case cmd::FrameNext: return FrameNext();
    case cmd::FramePrev: return FramePrev();
    default: break;
    }
    return view->RunCommand(command, cursor);
}

EFrame::EFrame(int width, int height) : GFrame(width, height) {
    // The newest frame becomes the head of frames, which FrameNew relies on right after
    // constructing it.
    frames = this;
}

EFrame::~EFrame() = default;

void EFrame::Update() {
    // The title is rebuilt only when the active model changed since the last update.
    if (Active && ActiveModel && ActiveModel != TitleModel) {
        char title[256], shortTitle[256];
        ActiveModel->TitleText(title, sizeof title, shortTitle, sizeof shortTitle);
        SetTitle(title, shortTitle);
        TitleModel = ActiveModel;
    }
    PrimaryFollowsBlock();
    GFrame::Update();
}

void EFrame::UpdateMenu() {
    auto *pane = dynamic_cast<GxView *>(Active);
    EEventMap *map = pane ? pane->GetKeyMap() : nullptr;
    // A null map always re-enters, falling back to "Main"; SetMenu runs only when the menu name
    // changes, so two maps both naming "Main" keep the bar as it is.
    if (map != MenuMap || !map) {
        const char *oldName = MenuMap ? MenuMap->GetMenu(0) : nullptr;
        const char *newName = map ? map->GetMenu(0) : nullptr;
        if (!newName) newName = "Main";
        MenuMap = map;
        if (!oldName || std::strcmp(oldName, newName) != 0) SetMenu(newName);
    }
    GFrame::UpdateMenu();
}

// Clears the model from every editor frame, so a later model at the same address still gets its
// title.
void ForgetTitleModel(EModel *model) {
    if (!frames) return;
    GFrame *f = frames;
    do {
        if (auto *ef = dynamic_cast<EFrame *>(f); ef && ef->TitleModel == model) ef->TitleModel = nullptr;
        f = f->Next;
    } while (f && f != frames);
}
