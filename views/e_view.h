#pragma once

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

    void SetModel(EModel *m);
    void ShowModel(EModel *m);
    // Every view showing m moves to the next model, then m is deleted.
    void CloseModel(EModel *m);
    int TextVariable(int id, char *buf, int len);
    int NumberVariable(int id, int *value);
    // Formats into MsgBuffer; a level other than 0 shows the text.
    void Msg(int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
    void ShowMessage(const char *text);
};

extern EView *ActiveView;
