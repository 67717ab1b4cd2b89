#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "views/ex_view.h"

// The labels and the formatted message of a choice: nopt labels, then a printf format with its
// arguments. The message is formatted at its full length.
struct ChoiceText {
    std::vector<std::string> Labels;
    std::string Message;
};
ChoiceText ReadChoiceArgs(int nopt, va_list args);

// A question on the status row: title, message and options with "&" hot keys, the options at the
// right end. The modal result is the option index or -1.
class ExChoice : public ExView {
  public:
    static constexpr int kMsgMax = 159;

    std::string Title;
    std::string Msg; // cut to kMsgMax characters
    int NOpt = 0;
    std::vector<std::string> SOpt;
    int Cur = 0;
    int TitleLen = 0;
    int OptionsWidth = 0; // each label's shown length plus its separator column
    int MouseCaptured = 0;

    ExChoice(const char *title, int nopt, va_list args);

    ExView *GetViewTarget() override;
    void HandleEvent(GEvent &event) override;
    void RefreshView() override;
    void RefreshStatus() override;
    void DrawView() override;
    void DrawStatus() override;

    int HitTest(int x, int y); // the option under a cell of the pane, or -1
};
