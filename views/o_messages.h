#pragma once

#include <string>

#include "editor/e_regex.h"
#include "views/o_list.h"

// The compiler-error expressions that the messages of child programs are matched against, filled
// by the configuration reader in configuration order.
struct CRegexp {
    int FileGroup = 0; // the sub-match of the file name
    int LineGroup = 0; // of the line number
    int MsgGroup = 0;  // of the message
    RegexPtr Rx;
};

constexpr int kMaxErrorRegexps = 32;
extern CRegexp ErrorRegexps[kMaxErrorRegexps];
extern int ErrorRegexpCount;

// Appends an error expression: 1, or 0 (nothing changed) when 32 are in use or it does not compile.
int AddCRegexp(int fileGroup, int lineGroup, int msgGroup, const char *regexp);

class EBuffer;
class EView;

// The messages of a child program. The least of it: it remembers its directory and command line
// but starts nothing and finds no error, so it never runs.
class EMessages : public EList {
  public:
    std::string Directory;
    std::string Command;
    int Running = 0;

    // Becomes CompilerMsgs.
    EMessages(int createFlags, EModel **root, const char *dir, const char *command);
    ~EMessages() override;

    int ContextId() override;
    EEventMap *KeyMap() override;

    int RunPipe(const char *dir, const char *command);
    void FreeErrors();
    // 1 when an error was shown.
    int ShowNextError(EView *view);
    int ShowPrevError(EView *view);
    // Binds the error lines that name the buffer's file to it.
    void FindFileErrors(EBuffer *b);
};

// The one messages list, none when there is none.
extern EMessages *CompilerMsgs;
