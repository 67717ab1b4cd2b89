#pragma once

#include <memory>
#include <string>
#include <vector>

#include "views/ex_view.h"
#include "views/gui.h"

class EView;

// Completion for the input line: the number of matches of base, with the n-th (1-based) in out.
using InputCompleter = int (*)(const char *base, std::string &out, int n);

// The core's pane: a stack of components over the front end's view. The pane owns every component
// in its stack; the top one receives events and commands, the ones beneath keep drawing.
class GxView : public GView {
  public:
    ExView *Top = nullptr;
    ExView *Bottom = nullptr;
    int MouseCaptured = 0; // a press on the status row holds the mouse to resize the pane

    explicit GxView(GFrame *parent);
    ~GxView() override;

    void Update() override;
    void Repaint() override;
    void Activate(int gotFocus) override;
    void Resize(int width, int height) override;
    void HandleEvent(GEvent &event) override;
    virtual int GetContextKind();
    virtual ExView *GetStatusTarget();
    virtual ExView *GetViewTarget();
    virtual int BeginCommand();

    void PushView(ExView *view); // takes ownership
    ExView *PopView();           // gives ownership back; none when empty
    EEventMap *GetKeyMap();
    int RunCommand(int command, MacroCursor &cursor);
    int IsModelView();
    // Passed to the frame only when this pane is its active view.
    void SetTitle(const char *title, const char *shortTitle);

    // Modal questions; each returns once the user has answered.
    int PromptString(const char *prompt, int bufLen, char *text, int histId);
    int PromptFileName(const char *prompt, int bufLen, char *text, int histId, int flags);
    int InputPrompt(const char *prompt, int bufLen, char *text, InputCompleter completer, int select,
                    int histId);
    // nopt option labels, then a printf format and its arguments; the option index or -1.
    int PromptChoice(int flags, const char *title, int nopt, ...);
    TKeyCode PromptKey(const char *prompt); // 0 unless a key ended the prompt
    int PickASCII();                        // the character chosen from the table, -1 for none
    // The incremental search on a view of a text buffer: 1 Enter, 0 Esc or another kind of view.
    int IncrementalSearch(EView *view);
    // Word completion on a view of a text buffer: 1 a word was inserted, 0 otherwise.
    int CompleteWord(EView *view);

    // A component closed while its own code still runs; deleted once no component code is running.
    void CloseLater(ExView *view);

  private:
    int RunComponent(ExView *view);
    void ReapClosed();

    int Busy = 0; // calls into components in progress
    std::vector<std::unique_ptr<ExView>> Closed;
};
