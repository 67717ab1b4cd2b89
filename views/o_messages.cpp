#include "views/o_messages.h"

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
