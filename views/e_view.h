#pragma once

#include <functional>

class EModel;
class EViewPort;
class EEventMap;
class ExModelView;
struct MacroCursor;
struct GEvent;

// The editor's view of one model at a time inside a pane. All views form one ring anchored at
// ActiveView. A view owns its port and its message text; the model and the pane component are
// borrowed.
class EView {
  public:
    EView *Next = nullptr;
    EView *Prev = nullptr;
    ExModelView *MView = nullptr; // cleared when that component goes
    EModel *Model = nullptr;
    EView *NextView = nullptr; // next view of the same model
    EViewPort *Port = nullptr;
    char *CurMsg = nullptr;

    explicit EView(EModel *m);
    virtual ~EView();

    // on 0: the view stops showing its model (its port goes); 1: the model makes it a port.
    virtual void Activate(int on);
    // The model's context, key map, command preparation and commands; 0 (none) without a model.
    virtual void Resize(int width, int height);
    virtual int GetContextKind();
    virtual EEventMap *GetKeyMap();
    virtual int BeginCommand();
    virtual int RunCommand(int command, MacroCursor &cursor);
    // The model sees the event first, then the port.
    virtual void HandleEvent(GEvent &event);
    // Drawing goes to the port; nothing without one.
    virtual void RefreshView();
    virtual void DrawView();
    virtual void RefreshStatus();
    virtual void DrawStatus();

    // The view's component gained or lost the focus.
    void FocusChange(int gotFocus);
    // Runs fn with this view as its model's current view, as a command of the focused view would run
    // (the scroll commands act on the current view); the focused view and its position come back.
    void AsCurrentView(const std::function<void()> &fn);

    void SetModel(EModel *m);
    void ShowModel(EModel *m);
    // ShowModel, after moving m to just before the model now shown in the ring of models.
    void ShowModelFirst(EModel *m);
    // Every view showing m moves to the next model, then m is deleted.
    void CloseModel(EModel *m);
    // 1 without a model, else whether the model may close without asking.
    int MayClose();
    int TextVariable(int id, char *buf, int len);
    int NumberVariable(int id, int *value);
    // Formats into MsgBuffer; a level other than 0 shows the text.
    void Msg(int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
    void ShowMessage(const char *text);

    // Shows the directory model of dir, reusing one of the same path; 0 when dir cannot be expanded.
    int OpenDir(const char *dir);
    // Runs the command in the messages list (made in the model's directory when there is none).
    int StartCompiler(const char *command);
};

extern EView *ActiveView;

// Opens the files that path names (wildcards allowed) as buffers shown in the view; 1 when done.
int OpenFilesInView(EView *view, const char *path, const char *modeName);

constexpr int kLastCompileCommandSize = 256;
// The compile command last accepted at the Compile prompt.
extern char LastCompileCommand[kLastCompileCommandSize];
