#pragma once

#include <array>
#include <chrono>
#include <deque>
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
    int Number = 0; // its bookmark is "_MSG.<Number>": the line's index until lines were dropped
};

// The messages of a child program: every line of its output, the error lines among them, and the
// way from one error to the next in the source files. Owns its lines and its directory stack; the
// pipe belongs to the front end, the bound buffers to the ring of models.
class EMessages : public EList {
  public:
    // Room for a whole block of the front end's pipe (4096 bytes) beside a partial line, so that
    // one read takes the block whole and the next block is announced.
    static constexpr int kMsgBufSize = 2 * 4096;
    static constexpr int kMaxLine = 1024; // a line longer than kMaxLine - 1 comes in pieces
    // The lines kept: beyond this the oldest go (an eighth at a time), and the first line says how
    // many went, so memory stays bounded however much a child writes.
    static constexpr int kMaxErrors = 100000;
    // One notification takes at most this much output, or this long, and then lets the loop take
    // keys: the rest comes with the next notification.
    static constexpr int kReadBudget = 65536;
    static constexpr int kReadBudgetMs = 10;
    // The directories kept on the stack: beyond this the oldest go, so that a child announcing
    // directories it never leaves cannot take all memory.
    static constexpr int kMaxDirectories = 1024;

    std::string Command;
    std::string Directory;
    std::vector<Error> ErrList;
    int Running = 0;
    int BufLen = 0;
    int BufPos = 0;
    int PipeId = -1;
    int ReturnCode = -1;
    int MatchCount = 0;
    long long Dropped = 0;                  // lines dropped since the list was last emptied
    std::array<char, kMsgBufSize> MsgBuf{}; // output not yet split into lines
    std::deque<std::string> DirStack;       // "entering directory" names, the top last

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
    int RunLine = -1;   // the "[running" line of the present run
    int NextNumber = 0; // of the next line's bookmark
    int ReadTaken = 0;  // output taken from the pipe in this notification
    bool ReadPaused = false;
    std::chrono::steady_clock::time_point ReadStarted;

    void AddError(Error error);
    void FindErrorFile(int index);
    void AddFileError(EBuffer *b, int index);
    void ParseDirectoryLine(std::string_view line);
    void DropOldest();
    bool OverReadBudget() const;
};

// The one messages list, none when there is none.
extern EMessages *CompilerMsgs;
