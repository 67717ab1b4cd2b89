#pragma once

// A text buffer in the first pane of the editor, for the commands that ask: they run with the
// arguments of a macro of the test's own, and their prompts and questions are answered either by
// keys typed into the pane's input line or by the headless front end's scripted dialogs, which
// also record each prompt's text, seed, length and history.

#include <string>
#include <variant>
#include <vector>

#include "config/c_globals.h"
#include "editor/e_mark.h"
#include "editor/e_search.h"
#include "views/editor_fixture.h"

class PromptTest : public EditorTest {
  public:
    // A macro argument: a number, a text, a view variable, or the joining of two texts.
    struct Var {
        int Id;
    };
    struct Concat {};
    using Arg = std::variant<int, std::string, Var, Concat>;

  protected:
    PromptTest() : SavedCaps(FrontEndCaps), SavedUseDialogs(UseDialogs) {
        GlobalMarks.Clear();
        LastSearch = SearchReplaceRecord{};
        FrontEndCaps = 0;
    }
    ~PromptTest() override {
        GlobalMarks.Clear();
        LastSearch = SearchReplaceRecord{};
        FrontEndCaps = SavedCaps;
        UseDialogs = SavedUseDialogs;
    }

    // The buffer of the lines, named file, shown in the first pane with the cursor at (row, col).
    EBuffer &Show(const std::string &file, const std::vector<std::string> &lines, int row = 0, int col = 0) {
        B = NewBuffer(file, lines);
        OpenFrame(B);
        B->MoveToReal(col, row, 0);
        return *B;
    }

    // Prompts and questions go to the scripted dialogs from now on.
    void UseDialogBoxes() {
        FrontEndCaps = kCapChoiceBox | kCapPrompt | kCapFileDialog;
        UseDialogs = 1;
    }

    // Runs the command in the buffer's view with the arguments after it in a macro.
    int Run(int command, const std::vector<Arg> &args = {}) {
        int m = NewMacro(nullptr);
        AddMacroCommand(m, command, 1, 0);
        for (const Arg &a : args) {
            if (auto *n = std::get_if<int>(&a)) AddMacroNumber(m, *n);
            if (auto *s = std::get_if<std::string>(&a)) AddMacroString(m, *s);
            if (auto *v = std::get_if<Var>(&a)) AddMacroVariable(m, v->Id);
            if (std::holds_alternative<Concat>(a)) AddMacroConcat(m);
        }
        MacroCursor cursor{m, 1};
        // As the application does before every command sequence: the last message goes.
        B->PrepareCommand();
        return B->View->RunCommand(command, cursor);
    }

    std::string Lines() const {
        std::string out;
        for (int i = 0; i < B->RCount; i++) {
            const ETextLine *l = B->RealLine(i);
            if (i) out += "\n";
            out.append(l->Chars.get(), std::size_t(l->Count));
        }
        return out;
    }
    EPos At() const { return EPos{B->VisToReal(B->Cursor.Row), B->Cursor.Col}; }
    std::string Msg() const { return Message(B->View); }

    static std::size_t Dialogs() { return headless::DialogCalls().size(); }
    static const headless::DialogCall &LastDialog() { return headless::DialogCalls().back(); }
    static const headless::DialogCall &DialogAt(std::size_t i) { return headless::DialogCalls()[i]; }

    EBuffer *B = nullptr;

  private:
    int SavedCaps;
    int SavedUseDialogs;
};

inline std::ostream &operator<<(std::ostream &os, const EPos &p) {
    return os << "(" << p.Row << ", " << p.Col << ")";
}
