#pragma once

#include "config/c_macro.h"
#include "views/gui.h"

class EEventMap;
class EKeyMap;
class EModel;
class EView;
class GxView;

// The editor's application object: turns keys and menu picks into macros and sends every command
// down the chain application, pane, view, model. It borrows the key maps it points at (they live
// for the whole run) and owns nothing else.
class EGUI : public GUI {
  public:
    EKeyMap *PrefixMap = nullptr;   // sub-map of the pending chord's last prefix key
    EKeyMap *OverrideMap = nullptr; // set by ChangeKeys: searched instead of the view's event map
    // The command lines last run by RunProgram (0) and RunProgramAsync (1); each seeds its prompt.
    static constexpr int kRunLineSize = 512;
    char RunLine[2][kRunLineSize] = {};

    EGUI(int &argc, char **argv, int width, int height);
    ~EGUI() override;

    int DispatchEvent(GFrame *frame, GView *view, GEvent &event) override;
    int Start(int &argc, char **argv) override;
    void Stop() override;
    // One command id with the argument cursor of the running macro; 1 done, 0 failed.
    virtual int RunCommand(GxView *view, int command, MacroCursor &cursor);
    // 1 when every command item succeeded or was allowed to fail.
    virtual int RunMacro(GxView *view, int macro);
    // Prepares the pane, its view and model for a command sequence; 1.
    virtual int BeginCommand(GxView *view);

    // Application commands.
    int FileClose(EView *view, MacroCursor &cursor);
    int FileCloseAll(EView *view, MacroCursor &cursor);
    int FileCloseX(EView *view, int toDirectory, int closeAll);
    int ExitEditor(EView *view);
    int CloseFrame(GxView *view);
    int WinHSplit(GxView *view);
    int WinNext(GxView *view);
    int WinPrev(GxView *view);
    int WinClose(GxView *view);
    int WinZoom(GxView *view);
    int WinResize(GxView *view, MacroCursor &cursor);
    int ShowEntryScreen();
    int RunProgram(GxView *view, MacroCursor &cursor, int mode);
    int MainMenu(GxView *view, MacroCursor &cursor);
    int ShowMenu(GxView *view, MacroCursor &cursor);
    int LocalMenu(GxView *view);
    int ChangeKeys(MacroCursor &cursor);
    int DesktopSave();
    int DesktopSaveAs(GxView *view, MacroCursor &cursor);
    int FrameNew();
    int FrameNext();
    int FramePrev();

  private:
    void HandleKey(GxView *view, GEvent &event);
    void DispatchMenuCommand(GxView *view, GEvent &event);

    MacroRunner Runner;
};

// The key map of a chord or of the override, with the text that shows it: one "[name]" per level.
constexpr int kKeyPrefixTextSize = 128;
extern char KeyPrefixText[kKeyPrefixTextSize];
// The character of the key being dispatched, 0 to 255, or -1 when it has none.
extern int LastEventChar;

// Empties the chord text, or adds one "[name]" group to it, and shows it on ActiveModel.
void ClearKeyPrefix();
void AppendKeyPrefix(const char *name);

// True while the pane is a view of some frame: commands that delete panes leave it dangling.
bool PaneExists(const GView *view);
// True while the model is in the ring of models.
bool ModelExists(const EModel *model);

// A frame of the editor: keeps its title on the current model and its menu bar on the main menu of
// the active view's event map. Both fields are only compared, never followed.
class EFrame : public GFrame {
  public:
    EEventMap *MenuMap = nullptr;
    EModel *TitleModel = nullptr;

    EFrame(int width, int height);
    ~EFrame() override;

    void Update() override;
    void UpdateMenu() override;
};

// A model went: no frame may go on comparing against its address.
void ForgetTitleModel(EModel *model);

// Parts of the start (views/egui_start.cpp).
// The files and options of the command line, in order: each file is opened into a buffer (only the
// first one read now), a directory into a directory view; an invalid option ends the program with
// exit code 2. 1, or 0 when a file could not be opened.
int LoadCommandLine(int argc, char **argv);
// Where the history and desktop files are: the name given (a directory gets "wib.his" or
// "wib.dsk"), else the state directory (none without one); the desktop is first searched for as
// DesktopLocation says.
void FindHistoryFile();
void FindDesktopFile();
