#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// One line of a child's output. Buf is borrowed: the open buffer that holds this line's bookmark.
struct Error {
    std::string File; // full path of the file the line names; empty for none
    int Line = -1;    // 1-based, -1 for a plain line
    std::string Msg;  // the message part; empty for none
    std::string Text; // the whole line as read
    EBuffer *Buf = nullptr;
};

// The messages of a child program: every line of its output, the error lines among them, and the
// way from one error to the next in the source files. Owns its lines and its directory stack; the
// pipe belongs to the front end, the bound buffers to the ring of models.
class EMessages : public EList {
  public:
    static constexpr int kMsgBufSize = 4096;
    static constexpr int kMaxLine = 1024; // a line longer than kMaxLine - 1 comes in pieces

    std::string Command;
    std::string Directory;
    std::vector<Error> ErrList;
    int Running = 0;
    int BufLen = 0;
    int BufPos = 0;
    int PipeId = -1;
    int ReturnCode = -1;
    int MatchCount = 0;
    std::array<char, kMsgBufSize> MsgBuf{}; // output not yet split into lines
    std::vector<std::string> DirStack;      // "entering directory" names, the top last

    // Becomes CompilerMsgs and runs the command in dir.
    EMessages(int createFlags, EModel **root, const char *dir, const char *command);
    ~EMessages() override;

    int ErrCount() const { return int(ErrList.size()); }

    int ContextId() override;
    EEventMap *KeyMap() override;
    int RunCommand(int command, MacroCursor &cursor) override;
    void NameText(char *buf, int max) override;
    void PathText(char *buf, int max) override;
    void InfoText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
    void OnPipeData(int pipeId) override;
    void ModelClosing(EModel *dying) override;

    void DrawItem(PCell cells, int item, int firstColumn, TAttr color, int width) override;
    std::string ItemText(int item) override;
    void ItemsChanged() override;
    int CanActivateItem(int item) override;
    int ActivateItem(int item) override;

    // Starts the command in dir; 0.
    int RunPipe(const char *dir, const char *command);
    // Every line goes, with the bookmarks of the bound ones.
    void FreeErrors();
    // The commands CompileNextError and CompilePrevError: 1 when an error was shown.
    int ShowNextError(EView *view);
    int ShowPrevError(EView *view);
    void ShowError(EView *view, int index);
    // Binds the unbound error lines that name the buffer's file to it.
    void FindFileErrors(EBuffer *b);
    void FindErrorFiles();

    // One line of output into line: 1, or 0 when no whole line is there yet.
    int GetLine(std::string &line);
    // Every whole line that has arrived, matched and added.
    void ParseOutput();
    void NewError(std::string file, int line, std::string msg, std::string text);

  private:
    int RunLine = -1; // the "[running" line of the present run

    void AddError(Error error);
    void FindErrorFile(int index);
    void AddFileError(EBuffer *b, int index);
    void ParseDirectoryLine(std::string_view line);
};

// The one messages list, none when there is none.
extern EMessages *CompilerMsgs;
