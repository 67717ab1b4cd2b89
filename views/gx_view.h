#pragma once

class EView;
class GxView;

// One component of a pane's stack; the pane owns it.
class ExView {
  public:
    GxView *Win = nullptr; // the host pane while stacked
    ExView *Next = nullptr;
    virtual ~ExView() = default;
};

// The bottom component of a pane: it shows one view.
class ExModelView : public ExView {
  public:
    EView *View = nullptr;
    int MouseCaptured = 0;
    int MouseMoved = 0;
};

// A pane of a frame with its stack of components.
class GxView {
  public:
    ExView *Top = nullptr;
    ExView *Bottom = nullptr;
    int MouseCaptured = 0;

    // Hands both titles to the frame when this pane is its active one.
    void SetTitle(const char *title, const char *shortTitle);
    // nopt option labels, then a printf format and its arguments; the index chosen, -1 for Esc.
    int PromptChoice(int flags, const char *title, int nopt, ...);
};
