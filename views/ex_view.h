#pragma once

#include "editor/e_cell.h"

class GxView;
class EView;
class EEventMap;
class EModel;
struct GEvent;
struct MacroCursor;

// One component of a pane's stack: the bottom one shows a view, prompts are stacked above it for
// one question. Win (the host pane) and Next (the component beneath) are borrowed; the pane owns
// every component in its stack.
class ExView {
  public:
    GxView *Win = nullptr;
    ExView *Next = nullptr;

    ExView() = default;
    ExView(const ExView &) = delete;
    ExView &operator=(const ExView &) = delete;
    virtual ~ExView();

    virtual EEventMap *GetKeyMap();
    virtual int RunCommand(int command, MacroCursor &cursor); // 0: not handled
    virtual void Activate(int gotFocus);
    virtual int GetContextKind();
    virtual ExView *GetViewTarget();   // the component that owns the view area
    virtual ExView *GetStatusTarget(); // the component that owns the status row
    virtual int BeginCommand();
    virtual void HandleEvent(GEvent &event); // base: F12 selects the frame's next pane
    virtual void RefreshView();
    virtual void RefreshStatus();
    virtual void DrawView();
    virtual void DrawStatus();
    virtual void Resize(int width, int height);
    // Ends the host's modal run; outside one, a component stacked over another is closed.
    virtual void EndModal(int result);
    virtual int IsModelView();
    virtual void ShowModel(EModel *model);

    // Output to the host pane; -1 without one.
    int WriteBox(int x, int y, int w, int h, const TCell *cells);
    int ScrollBox(int way, int x, int y, int w, int h, TAttr attr, int n);
    int QueryGridSize(int *w, int *h);
    int SetCaret(int x, int y);
    int ShowCaret();
    int HideCaret();
    int SetCaretShape(int start, int end);
    int IsActive();
    void Refresh();
    void Repaint();
};

// The bottom component of a pane: it shows one view and forwards everything to it. It owns the
// view; the view points back at it through MView.
class ExModelView : public ExView {
  public:
    EView *View = nullptr;
    int MouseCaptured = 0; // a drag captured by the view's port
    int MouseMoved = 0;    // the captured drag has moved

    explicit ExModelView(EView *view);
    ~ExModelView() override;

    EEventMap *GetKeyMap() override;
    int RunCommand(int command, MacroCursor &cursor) override;
    void Activate(int gotFocus) override;
    int GetContextKind() override;
    int BeginCommand() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;
    void Resize(int width, int height) override;
    int IsModelView() override;
    void ShowModel(EModel *model) override;
};
