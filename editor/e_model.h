#pragma once

#include "views/g_event.h"

class EView;
class EEventMap;
class GxView;
struct MacroCursor;

// Every document the editor shows is a model. Models form one circular ring (anchored by the
// caller, in practice at ActiveModel), each with a unique number and the list of views showing it.
// A model owns nothing here but its place in the ring; the views are owned by the view layer.
class EModel {
  public:
    EModel **Root;
    EModel *Next;
    EModel *Prev;
    EView *View; // head of the view list, linked through EView::NextView; the current view
    int ModelNo;

    // createFlags bit 1: insert after *root, else before; bit 2: do not become the new *root.
    EModel(int createFlags, EModel **root);
    virtual ~EModel();

    virtual class EViewPort *MakePort(EView *view);
    virtual int ContextId();
    virtual EEventMap *KeyMap();
    virtual int PrepareCommand();
    virtual int RunCommand(int command, MacroCursor &cursor);
    virtual void HandleInput(GEvent &event);
    virtual void NameText(char *buf, int max);
    virtual void PathText(char *buf, int max);
    virtual void InfoText(char *buf, int max);
    virtual void TitleText(char *title, int max, char *shortTitle, int smax);
    virtual int MayClose();
    virtual int AskClose(GxView *view, int several);
    virtual int TextVariable(int id, char *buf, int len);
    virtual int NumberVariable(int id, int *value);
    virtual void OnPipeData(int pipeId);
    virtual void ModelClosing(EModel *dying);
    virtual void DropDependents();

    void AddView(EView *view);
    void RemoveView(EView *view);
    void SelectView(EView *view);
    // Formats into MsgBuffer; level 0 only formats, other levels show it on the current view.
    // Nothing at all happens when no view shows the model.
    void Msg(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void RefreshTitle();
};

// A view's window onto a model, with its own cursor and top; created by the model's MakePort and
// deleted by the view when it stops showing the model.
class EViewPort {
  public:
    EView *View;
    int ReCenter = 0;

    explicit EViewPort(EView *view) : View(view) {}
    virtual ~EViewPort() = default;

    virtual void HandleEvent(GEvent &) {}
    virtual void RefreshChanged() {}
    virtual void RepaintAll() {}
    virtual void RefreshStatus() {}
    virtual void PaintStatus() {}
    virtual void LoadPosition() {}
    virtual void SavePosition() {}
    virtual void Resize(int, int) {}
};

constexpr int MsgBufferSize = 1024;

extern int LastModelNo;
extern char MsgBuffer[MsgBufferSize];
extern EModel *ActiveModel;

EModel *FindModelByNumber(EModel *ring, int number);
int NewModelNumber(EModel *ring);
