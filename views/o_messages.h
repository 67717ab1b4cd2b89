#pragma once

#include <string>

#include "views/o_list.h"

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
