#include "views/o_messages.h"

#include "config/c_bind.h"

EMessages *CompilerMsgs = nullptr;

EMessages::EMessages(int createFlags, EModel **root, const char *dir, const char *command)
    : EList(createFlags, root, "Messages") {
    CompilerMsgs = this;
    RunPipe(dir, command);
}

EMessages::~EMessages() {
    FreeErrors();
    if (CompilerMsgs == this) CompilerMsgs = nullptr;
}

int EMessages::ContextId() {
    return 3;
}

EEventMap *EMessages::KeyMap() {
    return LookupEventMap("MLIST");
}

int EMessages::RunPipe(const char *dir, const char *command) {
    Directory = dir ? dir : "";
    Command = command ? command : "";
    return 0;
}

void EMessages::FreeErrors() {
    Count = 0;
    Row = 0;
    ItemsChanged();
}

int EMessages::ShowNextError(EView *) {
    return 0;
}

int EMessages::ShowPrevError(EView *) {
    return 0;
}

void EMessages::FindFileErrors(EBuffer *) {}

CRegexp ErrorRegexps[kMaxErrorRegexps];
int ErrorRegexpCount = 0;

int AddCRegexp(int fileGroup, int lineGroup, int msgGroup, const char *regexp) {
    if (ErrorRegexpCount >= kMaxErrorRegexps || !regexp) return 0;
    RegexPtr compiled(RegexCompile(regexp));
    if (!compiled) return 0;
    CRegexp &e = ErrorRegexps[ErrorRegexpCount++];
    e.FileGroup = fileGroup;
    e.LineGroup = lineGroup;
    e.MsgGroup = msgGroup;
    e.Rx = std::move(compiled);
    return 1;
}
