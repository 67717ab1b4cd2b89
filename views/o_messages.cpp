/*
 * Runs a command in a child process through the GUI's pipe and shows its output lines as a list of
 * messages. Each notice of pipe data drives ParseOutput, which cuts the pipe's output into lines
 * with GetLine under a byte and time budget. Each line is matched against the ErrorRegexps table
 * to pull out a file, line number and message. Unmatched lines are checked for make's entering and
 * leaving notes, whose directory stack resolves relative file names. Each entry gets a running
 * Number that names a bookmark placed in an already loaded buffer of that file, so ShowError can
 * jump to it even after edits. The list is capped by DropOldest, and CompilerMsgs points at the
 * latest list created.
 */
#include "views/o_messages.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"
#include "views/gui.h"
#include "views/s_files.h"

static constexpr const char *kCheckUnit = "o_messages";

// Set by each constructor and cleared only by the destructor of the list it still points to.
EMessages *CompilerMsgs = nullptr;

namespace {

// Sub-matches longer than this are taken as empty.
constexpr std::size_t kMaxGroupText = 255;
// A word of a directory line stores at most this much; the rest is passed over.
constexpr std::size_t kMaxWord = 255;

// Keyed by the entry's Number rather than its index, so bookmarks stay valid when DropOldest
// shifts the list; entry 7 gives "_MSG.7".
std::string BookmarkName(int index) {
    return "_MSG." + std::to_string(index);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only ASCII letters are folded to lower case; other bytes compare as they are.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); i++) {
        unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b)) return false;
    }
    return true;
}

// The text of sub-match group, empty when it did not take part or is too long.
std::string GroupText(std::string_view line, const RegexMatch &m, int group) {
    // A group that did not take part has negative offsets and gives the empty string, as does a
    // group number outside the match.
    if (group < 0 || group > RegexMaxGroups) return {};
    int open = m.Open[group], close = m.Close[group];
    if (open < 0 || close < open || std::size_t(close) > line.size()) return {};
    if (std::size_t(close - open) > kMaxGroupText) return {};
    return std::string(line.substr(std::size_t(open), std::size_t(close - open)));
}

// The decimal number at the start of text (blanks skipped), held below INT_MAX.
int LineNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        i++;
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        n = std::min<long long>(n * 10 + (text[i] - '0'), INT_MAX);
    return int(n);
}

// The next word of p, which moves past it: a blank-ended word, or one in quotes (` is closed by
// ', and inside a word ` counts as ').
std::string GetQuotedWord(std::string_view &p) {
    std::size_t i = 0;
    while (i < p.size() && IsBlank(p[i]))
        i++;
    std::string word;
    auto store = [&word](char c) {
        if (word.size() < kMaxWord) word += c;
    };
    if (i < p.size() && (p[i] == '\'' || p[i] == '"' || p[i] == '`')) {
        char close = p[i] == '`' ? '\'' : p[i];
        for (i++; i < p.size(); i++) {
            char c = p[i] == '`' ? '\'' : p[i];
            if (c == close) {
                i++;
                break;
            }
            store(p[i]);
        }
    } else {
        for (; i < p.size(); i++) {
            if (IsBlank(p[i])) {
                i++;
                break;
            }
            store(p[i]);
        }
    }
    p.remove_prefix(i);
    return word;
}

} // namespace

// The list registers as CompilerMsgs and starts the child at once.
EMessages::EMessages(int createFlags, EModel **root, const char *dir, const char *command)
    : EList(createFlags, root, "Messages") {
    CompilerMsgs = this;
    Running = 1;
    RunPipe(dir, command);
}

// The pipe is closed before FreeErrors removes the entries' bookmarks from their buffers.
EMessages::~EMessages() {
    if (PipeId != -1 && gui) gui->ClosePipe(PipeId);
    PipeId = -1;
    FreeErrors();
    if (CompilerMsgs == this) CompilerMsgs = nullptr;
}

int EMessages::ContextId() {
    return 3;
}

EEventMap *EMessages::KeyMap() {
    return LookupEventMap("MESSAGES");
}

int EMessages::RunCommand(int command, MacroCursor &cursor) {
    switch (command) {
    case cmd::ActivateInOtherWindow:
        if (!View) return 0;
        // The entry is shown in the next view. ShowError does nothing when that pointer is null.
        ShowError(View->Next, Row);
        return 1;
    case cmd::ChildClose:
        // When no child is running the command falls through to the list commands.
        if (!Running || PipeId == -1) break;
        ReturnCode = gui ? gui->ClosePipe(PipeId) : -1;
        PipeId = -1;
        Running = 0;
        // The abort is logged as a message line carrying the status ClosePipe returned.
        NewError({}, -1, {}, "[aborted, status=" + std::to_string(ReturnCode) + "]");
        return 1;
    default: break;
    }
    return EList::RunCommand(command, cursor);
}

void EMessages::NameText(char *buf, int max) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", "Messages");
}

void EMessages::PathText(char *buf, int max) {
    std::string dir = Directory;
    SetTrailingSeparator(dir, 0);
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", dir.c_str());
}

void EMessages::InfoText(char *buf, int max) {
    if (buf && max > 0)
        std::snprintf(buf, std::size_t(max), "%2d %04d/%03d Messages: %d (%s) ", ModelNo, Row, Count,
                      MatchCount, Command.c_str());
}

void EMessages::TitleText(char *title, int max, char *shortTitle, int smax) {
    if (title && max > 0) std::snprintf(title, std::size_t(max), "Messages: %s", Command.c_str());
    NameText(shortTitle, smax);
}

void EMessages::OnPipeData(int pipeId) {
    // A notice of a pipe this list no longer reads (closed, or left by an earlier run) is dropped.
    if (pipeId != -1 && pipeId == PipeId) ParseOutput();
}

// The entries lose their pointer to the closing buffer, so ShowError opens the file by name again
// instead of using it.
void EMessages::ModelClosing(EModel *dying) {
    for (Error &e : ErrList)
        if (e.Buf == dying) e.Buf = nullptr;
}

// Tabs are expanded into a kMaxLine buffer. A row scrolled past its text end stays blank.
void EMessages::DrawItem(PCell cells, int item, int firstColumn, TAttr color, int width) {
    if (item < 0 || item >= ErrCount() || firstColumn < 0) return;
    const std::string &text = ErrList[std::size_t(item)].Text;
    char expanded[kMaxLine];
    int n = CopyExpandingTabs(expanded, sizeof expanded, text.data(), int(text.size()));
    if (firstColumn >= n) return;
    PutTextCells(cells, 0, width, expanded + firstColumn, color, n - firstColumn);
}

std::string EMessages::ItemText(int item) {
    return item >= 0 && item < ErrCount() ? ErrList[std::size_t(item)].Text : std::string();
}

// Count is set before the base call, as the base class requires.
void EMessages::ItemsChanged() {
    Count = ErrCount();
    EList::ItemsChanged();
}

int EMessages::CanActivateItem(int item) {
    if (item < 0 || item >= ErrCount()) return 0;
    const Error &e = ErrList[std::size_t(item)];
    return !e.File.empty() || e.Line != -1;
}

int EMessages::ActivateItem(int item) {
    ShowError(View, item);
    return 1;
}

// With KeepMessages the earlier runs stay. For example, with 10 old lines Row becomes 9, RunLine
// 10, and this run's header line lands at index 10. The result is always 0.
int EMessages::RunPipe(const char *dir, const char *command) {
    // A child still running from the last run is stopped: nothing would read its pipe any more.
    if (PipeId != -1 && gui) gui->ClosePipe(PipeId);
    PipeId = -1;
    if (!KeepMessages) FreeErrors();
    Command = command ? command : "";
    Directory = dir ? dir : "";
    MatchCount = 0;
    ReturnCode = -1;
    Running = 1;
    BufLen = BufPos = 0;
    DirStack.clear();
    Row = ErrCount() - 1;
    // Row stays above this run's lines, so that the first CompileNextError finds its first error.
    RunLine = ErrCount();
    NewError({}, -1, {}, "[running '" + Command + "' in '" + Directory + "']");
    Title = "Messages [" + Directory + "]: " + Command;
    RefreshTitle();
    // The child starts in the run's directory; the editor's own stays where it is.
    PipeId = gui ? gui->OpenPipe(Command.c_str(), this, Directory.c_str()) : -1;
    return 0;
}

// Bookmarks are removed from their buffers before the entries go, and the numbering starts over at
// 0.
void EMessages::FreeErrors() {
    for (int i = 0; i < ErrCount(); i++)
        if (EBuffer *b = ErrList[std::size_t(i)].Buf)
            b->RemoveBookmark(BookmarkName(ErrList[std::size_t(i)].Number).c_str());
    ErrList.clear();
    BufLen = BufPos = 0;
    RunLine = -1;
    NextNumber = 0;
    Dropped = 0;
}

// Row is raised to -1 at least, so the search starts at the first entry. Only entries with both a
// file and a line stop it; with none left, Row ends on the last entry.
int EMessages::ShowNextError(EView *view) {
    if (!view) return 0;
    if (ErrList.empty()) {
        view->Msg(1, "%s", Running ? "No errors (yet)." : "No errors.");
        return 0;
    }
    Row = std::max(Row, -1);
    while (Row < ErrCount() - 1) {
        Row++;
        NeedsUpdate = 1;
        const Error &e = ErrList[std::size_t(Row)];
        if (!e.File.empty() && e.Line != -1) {
            ShowError(view, Row);
            return 1;
        }
    }
    view->Msg(1, "%s", Running ? "No more errors (yet)." : "No more errors.");
    return 0;
}

int EMessages::ShowPrevError(EView *view) {
    if (!view) return 0;
    if (ErrList.empty()) {
        view->Msg(1, "No errors.");
        return 0;
    }
    // Row is capped at ErrCount, so the first step lands on the last entry.
    Row = std::min(Row, ErrCount());
    while (Row > 0) {
        Row--;
        NeedsUpdate = 1;
        const Error &e = ErrList[std::size_t(Row)];
        if (!e.File.empty() && e.Line != -1) {
            ShowError(view, Row);
            return 1;
        }
    }
    view->Msg(1, "No previous error.");
    return 0;
}

// A known buffer is shown at the entry's bookmark, which follows later edits. Otherwise the file
// is opened and its 1-based line is centred as row Line - 1.
void EMessages::ShowError(EView *view, int index) {
    if (!view || index < 0 || index >= ErrCount() || ErrList[std::size_t(index)].File.empty()) return;
    if (EBuffer *b = ErrList[std::size_t(index)].Buf) {
        view->ShowModelFirst(b);
        b->GotoBookmark(BookmarkName(ErrList[std::size_t(index)].Number).c_str());
    } else {
        // The name came from the child's output: it is only ever opened as a file, never expanded
        // as a pattern or handed to a shell.
        std::string file = ErrList[std::size_t(index)].File;
        if (EBuffer::OpenFile(0, file.c_str(), nullptr, view)) {
            auto *b = dynamic_cast<EBuffer *>(view->Model);
            if (b && b->RCount > 0) b->CenterNearReal(0, ErrList[std::size_t(index)].Line - 1, 0);
        }
    }
    const Error &e = ErrList[std::size_t(index)];
    view->Msg(1, "%s", e.Msg.empty() ? e.Text.c_str() : e.Msg.c_str());
}

void EMessages::FindFileErrors(EBuffer *b) {
    if (!b) return;
    for (int i = 0; i < ErrCount(); i++) {
        const Error &e = ErrList[std::size_t(i)];
        // File names tell files apart by letter case here.
        if (!e.Buf && !e.File.empty() && e.File == b->FileName) AddFileError(b, i);
    }
}

void EMessages::FindErrorFiles() {
    for (int i = 0; i < ErrCount(); i++)
        FindErrorFile(i);
}

// Only a buffer already loaded under the same name is attached; files are not opened here.
void EMessages::FindErrorFile(int index) {
    E_CHECK_TEXT(index >= 0 && index < ErrCount(), "err >= 0 && err < ErrCount");
    const Error &e = ErrList[std::size_t(index)];
    if (e.File.empty() || e.Buf) return;
    EBuffer *b = EBuffer::FindBufferByName(e.File.c_str());
    if (b && b->Loaded) AddFileError(b, index);
}

void EMessages::AddFileError(EBuffer *b, int index) {
    E_CHECK_TEXT(index >= 0 && index < ErrCount(), "err >= 0 && err < ErrCount");
    if (!b || b->RCount <= 0) return;
    Error &e = ErrList[std::size_t(index)];
    int row = std::max(std::min(e.Line - 1, b->RCount - 1), 0);
    if (b->PlaceBookmark(BookmarkName(e.Number).c_str(), EPos{row, 0})) e.Buf = b;
}

void EMessages::NewError(std::string file, int line, std::string msg, std::string text) {
    AddError(Error{std::move(file), line, std::move(msg), std::move(text), nullptr});
}

// Numbers are never reused, even across DropOldest, so each bookmark name stays unique.
void EMessages::AddError(Error error) {
    error.Number = NextNumber++;
    ErrList.push_back(std::move(error));
    if (ErrCount() > kMaxErrors) DropOldest();
    FindErrorFile(ErrCount() - 1);
    // A cursor on the last line follows the output.
    if (Count < ErrCount() && Row >= Count - 1 && Row > RunLine) Row = ErrCount() - 1;
    ItemsChanged();
}

// The oldest lines are cut down to kMaxErrors - kMaxErrors / 8, after a leading note. If
// kMaxErrors were 800, then 801 entries lose 101, the note is inserted and shift is 100, so Row
// 750 becomes 650. Later drops remove 100 after the note and shift by 100.
void EMessages::DropOldest() {
    // The note of the lines dropped before stays first.
    const int first = Dropped > 0 ? 1 : 0;
    const int n = ErrCount() - first - (kMaxErrors - kMaxErrors / 8);
    for (int i = first; i < first + n; i++) {
        const Error &e = ErrList[std::size_t(i)];
        if (e.Buf) e.Buf->RemoveBookmark(BookmarkName(e.Number).c_str());
    }
    ErrList.erase(ErrList.begin() + first, ErrList.begin() + first + n);
    Dropped += n;
    std::string note = "... " + std::to_string(Dropped) + " lines dropped";
    if (first == 0)
        ErrList.insert(ErrList.begin(), Error{{}, -1, {}, note, nullptr, NextNumber++});
    else
        ErrList.front().Text = note;
    const int shift = n - (1 - first);
    // Negative indices such as Row -1 or RunLine -1 stay as they are; others never go below 0.
    auto moved = [shift](int index) { return index < 0 ? index : std::max(index - shift, 0); };
    Row = moved(Row);
    TopRow = moved(TopRow);
    RunLine = moved(RunLine);
    NeedsRedraw = 1;
}

// Returns 0 while the child runs and no whole line has arrived; the rest waits for the next data
// notice. After the end, a final unterminated piece is returned, and a line longer than kMaxLine -
// 1 comes back in pieces.
int EMessages::GetLine(std::string &line) {
    const int unreadBefore = BufLen - BufPos;
    const bool whole = unreadBefore >= kMaxLine - 1 ||
                       std::memchr(MsgBuf.data() + BufPos, '\n', std::size_t(unreadBefore)) != nullptr;
    // The pipe is read only when no whole line waits, so that each read takes much of a block.
    if (!whole && Running && PipeId != -1 && !ReadPaused) {
        // Unread bytes move to the buffer's front so the read gets all of the free room.
        std::memmove(MsgBuf.data(), MsgBuf.data() + BufPos, std::size_t(unreadBefore));
        BufLen = unreadBefore;
        BufPos = 0;
        int room = kMsgBufSize - BufLen;
        int n = gui ? gui->ReadPipe(PipeId, MsgBuf.data() + BufLen, room) : -1;
        // A read result of -1 ends the run: the pipe is closed and its status kept.
        if (n == -1) {
            ReturnCode = gui ? gui->ClosePipe(PipeId) : -1;
            PipeId = -1;
            Running = 0;
        } else if (n > 0) {
            BufLen += std::min(n, room);
            ReadTaken += n;
        }
        // Past the budget the reading stops; the front end's block was taken whole, so its next one
        // is announced by a notification of its own.
        if (n >= 0 && n < room && OverReadBudget()) ReadPaused = true;
    }
    const char *start = MsgBuf.data() + BufPos;
    int unread = BufLen - BufPos;
    int scan = std::min(unread, kMaxLine - 1);
    int taken = -1; // characters of the line
    int skip = 0;   // and the newline after them
    if (const void *nl = std::memchr(start, '\n', std::size_t(scan))) {
        taken = int(static_cast<const char *>(nl) - start);
        skip = 1;
    } else if (!Running) {
        if (unread == 0) return 0;
        taken = scan;
    } else if (unread >= kMaxLine - 1) {
        taken = kMaxLine - 1;
    }
    if (taken < 0) return 0;
    line.assign(start, std::size_t(taken));
    // A CR before the newline is dropped, so CRLF output gives the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    BufPos += taken + skip;
    if (BufPos == BufLen) BufPos = BufLen = 0;
    return 1;
}

// The budget is spent either by bytes read or by time since ParseOutput began.
bool EMessages::OverReadBudget() const {
    if (ReadTaken >= kReadBudget) return true;
    auto spent = std::chrono::steady_clock::now() - ReadStarted;
    return spent >= std::chrono::milliseconds(kReadBudgetMs);
}

void EMessages::ParseOutput() {
    int wasRunning = Running;
    // Each data notice starts a fresh budget and lifts any earlier pause.
    ReadTaken = 0;
    ReadPaused = false;
    ReadStarted = std::chrono::steady_clock::now();
    std::string line;
    while (GetLine(line)) {
        bool matched = false;
        // The first regexp that matches, in the order AddCRegexp added them, decides the entry.
        for (int i = 0; i < ErrorRegexpCount && !matched; i++) {
            const CRegexp &rx = ErrorRegexps[i];
            RegexMatch m;
            if (!rx.Rx || !RegexExec(rx.Rx.get(), line.data(), int(line.size()), line.data(), &m,
                                     RegexOption_MatchCase))
                continue;
            matched = true;
            std::string name = GroupText(line, m, rx.FileGroup), path;
            if (!name.empty()) {
                std::string joined = name;
                // Relative names resolve against the innermost entered directory, else the run's
                // directory. When MakeFullPath fails the joined name is kept.
                if (!IsAbsolutePath(name.c_str()))
                    JoinPath(joined, DirStack.empty() ? Directory : DirStack.back(), name);
                if (MakeFullPath(joined.c_str(), path) != 0) path = joined;
            }
            NewError(std::move(path), LineNumber(GroupText(line, m, rx.LineGroup)),
                     GroupText(line, m, rx.MsgGroup), line);
            MatchCount++;
        }
        if (!matched) {
            NewError({}, -1, {}, line);
            ParseDirectoryLine(line);
        }
    }
    // The done line appears only on the notice during which the child finished.
    if (wasRunning && !Running) NewError({}, -1, {}, "[done, status=" + std::to_string(ReturnCode) + "]");
}

// For example, "make[1]: Entering directory '/src/lib'" pushes "/src/lib". The prefix lengths
// removed below are those of the two phrases.
void EMessages::ParseDirectoryLine(std::string_view line) {
    std::size_t at = line.find("]:");
    if (at == std::string_view::npos) return;
    std::string_view rest = line.substr(at + 2);
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    if (StartsWithNoCase(rest, "entering directory")) {
        rest.remove_prefix(18);
        std::string dir = GetQuotedWord(rest);
        if (dir.empty()) return;
        // The stack keeps at most kMaxDirectories entries, dropping the outermost.
        if (int(DirStack.size()) >= kMaxDirectories) DirStack.pop_front();
        DirStack.push_back(std::move(dir));
    } else if (StartsWithNoCase(rest, "leaving directory")) {
        rest.remove_prefix(17);
        std::string dir = GetQuotedWord(rest);
        // Directory names compare exactly, as file names do.
        if (DirStack.empty() || DirStack.back() != dir) {
            NewError({}, -1, {}, "wib: mismatch in directory stack!?");
            DirStack.clear();
        } else {
            DirStack.pop_back();
        }
    }
}

CRegexp ErrorRegexps[kMaxErrorRegexps];
int ErrorRegexpCount = 0;

// Returns 0 when the table is full, the pattern is null, or it fails to compile. Group numbers are
// not checked here; GroupText treats bad ones as empty.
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
