// The buffer commands that take a number, a text or a key from the running macro or else ask for
// it, and the buffer's text and number variables.
#include "views/o_buffer_prompt.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "config/c_commands.h"
#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "editor/e_mark.h"
#include "editor/e_tags.h"
#include "views/e_cmdline.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/s_files.h"

static constexpr const char *kCheckUnit = "o_buffer";

GxView *PromptPane(EView *view) {
    return view && view->MView ? view->MView->Win : nullptr;
}

int ReadNumber(const char *text) {
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
}

int NumberValue(MacroCursor &cursor, EView *view, const char *prompt, int len, int histId, int seed,
                int *value) {
    return NextNumberArgument(cursor, view, value) || PromptNumber(view, prompt, len, histId, seed, value);
}

int PromptNumber(EView *view, const char *prompt, int len, int histId, int seed, int *value) {
    GxView *pane = PromptPane(view);
    if (!pane) return 0;
    std::vector<char> buf(std::size_t(len > 0 ? len : 1));
    // A seed wider than the prompt's field is cut to it.
    if (std::snprintf(buf.data(), buf.size(), "%d", seed) < 0) buf[0] = 0;
    if (pane->PromptString(prompt, len, buf.data(), histId) != 1) return 0;
    *value = ReadNumber(buf.data());
    return 1;
}

int StringValue(MacroCursor &cursor, EView *view, const char *prompt, int len, int histId, char *buf) {
    if (NextStringArgument(cursor, view, buf, len)) return 1;
    GxView *pane = PromptPane(view);
    return pane && pane->PromptString(prompt, len, buf, histId) == 1;
}

int FileNameValue(MacroCursor &cursor, EView *view, const char *prompt, int flags, const std::string &seed,
                  std::string &name) {
    if (NextStringArgument(cursor, view, name)) return 1;
    GxView *pane = PromptPane(view);
    if (!pane) return 0;
    char buf[kFileNamePromptSize];
    std::snprintf(buf, sizeof buf, "%s", seed.c_str());
    if (pane->PromptFileName(prompt, int(sizeof buf), buf, hist::File, flags) != 1) return 0;
    name = buf;
    return 1;
}

namespace {

// The number of a scroll command, else its default; it never prompts.
int ScrollCount(MacroCursor &cursor, EView *view, int otherwise) {
    int n = 0;
    // Added to the cursor's column, which stays within kMaxPosition.
    return NextNumberArgument(cursor, view, &n) ? std::clamp(n, -kMaxPosition, kMaxPosition) : otherwise;
}

// n - 1 and n + 1 without overflow, between the 0-based values and the 1-based ones of prompts.
int LessOne(int n) {
    return n == INT_MIN ? n : n - 1;
}
int MoreOne(int n) {
    return n == INT_MAX ? n : n + 1;
}

// A code 0 to 255 of a key read with the prompt text; -1 for a key without a character.
int KeyCharacter(GxView *pane, const char *prompt) {
    GEvent event{};
    event.What = EventKeyDown;
    event.Code = pane->PromptKey(prompt);
    char ch = 0;
    if (event.Code == 0 || !KeyToChar(event, &ch)) return -1;
    return static_cast<unsigned char>(ch);
}

// The code of InsertChar and TypeChar: the macro's number, else one key; -1 when there is none.
int CharacterCode(MacroCursor &cursor, EView *view, const char *prompt) {
    int n = 0;
    if (NextNumberArgument(cursor, view, &n)) return n >= 0 && n <= 255 ? n : -1;
    GxView *pane = PromptPane(view);
    return pane ? KeyCharacter(pane, prompt) : -1;
}

// A bookmark's name: at most 255 characters.
int BookmarkName(MacroCursor &cursor, EView *view, const char *prompt, char (&name)[256]) {
    return StringValue(cursor, view, prompt, int(sizeof name), hist::Bookmark, name);
}

// A margin: from a macro the 0-based column as it is stored, from the prompt (seeded with the
// current one) the column as the user counts it, from 1.
int MarginValue(MacroCursor &cursor, EView *view, const char *prompt, int current, int *n) {
    if (NextNumberArgument(cursor, view, n)) return 1;
    if (!PromptNumber(view, prompt, 10, hist::Setting, MoreOne(current), n)) return 0;
    *n = LessOne(*n);
    return 1;
}

int ModeName(MacroCursor &cursor, EView *view, char (&name)[32]) {
    return StringValue(cursor, view, "Mode", int(sizeof name), hist::Setting, name);
}

bool IsHelpWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '_' || c == '.';
}

// The last "." of a name that starts its extension: a name's leading dots belong to the name, so
// ".bashrc" has none. npos without one.
std::size_t ExtensionDot(const std::string &name) {
    std::size_t first = name.find_first_not_of('.');
    if (first == std::string::npos) return std::string::npos;
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot < first ? std::string::npos : dot;
}

int PutVariable(char *buf, int len, const std::string &text) {
    std::size_t n = std::min(text.size(), std::size_t(len - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    return 1;
}

} // namespace

int EBuffer::ScrollLeft(MacroCursor &cursor, EView *view) {
    return ShiftRight(ScrollCount(cursor, view, 8));
}

int EBuffer::ScrollRight(MacroCursor &cursor, EView *view) {
    return ShiftLeft(ScrollCount(cursor, view, 8));
}

int EBuffer::ScrollDown(MacroCursor &cursor, EView *view) {
    return ShiftUp(ScrollCount(cursor, view, 1));
}

int EBuffer::ScrollUp(MacroCursor &cursor, EView *view) {
    return ShiftDown(ScrollCount(cursor, view, 1));
}

int EBuffer::MoveToLine(MacroCursor &cursor, EView *view) {
    int n = 0;
    if (!NumberValue(cursor, view, "Goto Line", 10, hist::Position, MoreOne(VisToReal(Cursor.Row)), &n))
        return 0;
    return MoveNearReal(Cursor.Col, LessOne(n), 0);
}

int EBuffer::MoveToColumn(MacroCursor &cursor, EView *view) {
    int n = 0;
    if (!NumberValue(cursor, view, "Goto Column", 8, hist::Position, MoreOne(Cursor.Col), &n)) return 0;
    return MoveNear(LessOne(n), Cursor.Row, 0);
}

int EBuffer::FoldCreateByRegexp(MacroCursor &cursor, EView *view) {
    char text[1024] = "";
    if (!StringValue(cursor, view, "Create Fold Regexp", int(sizeof text), hist::FoldRegexp, text)) return 0;
    return FoldCreateByRegexp(text);
}

int EBuffer::PlaceBookmark(MacroCursor &cursor, EView *view) {
    // The place is where the cursor was when the command began, whatever the prompt does.
    EPos at{VisToReal(Cursor.Row), Cursor.Col};
    char name[256] = "";
    return BookmarkName(cursor, view, "Place Bookmark", name) && PlaceBookmark(name, at);
}

int EBuffer::RemoveBookmark(MacroCursor &cursor, EView *view) {
    char name[256] = "";
    return BookmarkName(cursor, view, "Remove Bookmark", name) && RemoveBookmark(name);
}

int EBuffer::GotoBookmark(MacroCursor &cursor, EView *view) {
    char name[256] = "";
    return BookmarkName(cursor, view, "Goto Bookmark", name) && GotoBookmark(name);
}

int EBuffer::PlaceGlobalBookmark(MacroCursor &cursor, EView *view) {
    EPos at{VisToReal(Cursor.Row), Cursor.Col};
    char name[256] = "";
    if (!BookmarkName(cursor, view, "Place Global Bookmark", name)) return 0;
    if (!GlobalMarks.insertForBuffer(name, this, at)) Msg(3, "Error placing global bookmark %s.", name);
    return 1;
}

int EBuffer::PushGlobalBookmark(MacroCursor &, EView *) {
    EMark *mark = GlobalMarks.pushNumbered(this, EPos{VisToReal(Cursor.Row), Cursor.Col});
    if (!mark) return 0;
    Msg(1, "Placed bookmark %s", mark->Name.c_str());
    return 1;
}

int EBuffer::InsertString(MacroCursor &cursor, EView *view) {
    char text[1024] = "";
    if (!StringValue(cursor, view, "Insert String", int(sizeof text), hist::Input, text)) return 0;
    return PutString(text, int(std::strlen(text)));
}

int EBuffer::InsertChar(MacroCursor &cursor, EView *view) {
    int code = CharacterCode(cursor, view, "Quote Char:");
    return code < 0 ? 0 : PutChar(char(code));
}

int EBuffer::TypeChar(MacroCursor &cursor, EView *view) {
    int code = CharacterCode(cursor, view, "");
    return code < 0 ? 0 : TypeCharacter(char(code));
}

int EBuffer::SelfInsert(MacroCursor &, EView *) {
    return LastEventChar < 0 ? 0 : TypeCharacter(char(LastEventChar));
}

int EBuffer::ASCIITable(MacroCursor &, EView *view) {
    GxView *pane = PromptPane(view);
    int code = pane ? pane->PickASCII() : -1;
    return code < 0 || code > 255 ? 0 : PutChar(char(code));
}

int EBuffer::TagFind(MacroCursor &cursor, EView *view) {
    char tag[512] = "";
    if (!StringValue(cursor, view, "Find tag", int(sizeof tag), hist::Search, tag)) return 0;
    int found = TagsFind(this, view, tag);
    if (found < 0 && view) {
        // No tags at all yet: TagLoad takes the macro's next argument or asks for a tags file.
        if (!view->RunCommand(cmd::TagLoad, cursor)) return 0;
        found = TagsFind(this, view, tag);
    }
    if (found > 0) return 1;
    // A jump whose pattern is missing has left this buffer: the view shows the file it opened.
    if (view) view->Msg(1, "Tag '%s' not found.", tag);
    return 0;
}

int EBuffer::ChangeTabSize(MacroCursor &cursor, EView *view) {
    int n = 0;
    if (!NumberValue(cursor, view, "TabSize", 10, hist::Setting, Settings.Num[bf::TabSize], &n)) return 0;
    if (n < 1 || n > 32) return 0;
    Settings.SetNumber(bf::TabSize, n);
    RedrawAll();
    return 1;
}

int EBuffer::ChangeLeftMargin(MacroCursor &cursor, EView *view) {
    int n = 0;
    if (!MarginValue(cursor, view, "LeftMargin", Settings.Num[bf::LeftMargin], &n) || n < 0 || n == INT_MAX)
        return 0;
    Settings.SetNumber(bf::LeftMargin, n);
    Msg(1, "LeftMargin set to %d.", n + 1);
    return 1;
}

int EBuffer::ChangeRightMargin(MacroCursor &cursor, EView *view) {
    int n = 0;
    if (!MarginValue(cursor, view, "RightMargin", Settings.Num[bf::RightMargin], &n) || n <= 1 ||
        n == INT_MAX)
        return 0;
    Settings.SetNumber(bf::RightMargin, n);
    Msg(1, "RightMargin set to %d.", n + 1);
    return 1;
}

int EBuffer::ChangeMode(MacroCursor &cursor, EView *view) {
    char name[32] = "";
    return ModeName(cursor, view, name) && ChangeMode(name);
}

int EBuffer::ChangeFlags(MacroCursor &cursor, EView *view) {
    char name[32] = "";
    return ModeName(cursor, view, name) && ChangeFlags(name);
}

int EBuffer::SetIndentWithTabs(MacroCursor &cursor, EView *view) {
    int n = 0;
    if (!NextNumberArgument(cursor, view, &n)) return 0;
    Settings.SetNumber(bf::IndentWithTabs, n != 0 ? 1 : 0);
    return 1;
}

int EBuffer::InsertDate(MacroCursor &cursor, EView *view) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == std::time_t(-1) || !localtime_r(&now, &local)) return 0;
    char format[128] = "";
    char text[128] = "";
    std::size_t length = 0;
    if (NextStringArgument(cursor, view, format, int(sizeof format))) {
        // strftime gives 0 both for a text that does not fit and for an empty one; either way
        // there is nothing sure to insert.
        length = std::strftime(text, sizeof text, format, &local);
    } else {
        char timeText[64];
        if (asctime_r(&local, timeText) && std::strlen(timeText) >= 24)
            length = std::size_t(std::snprintf(text, sizeof text, "%.10s %.4s", timeText, timeText + 20));
    }
    if (length == 0 || length >= sizeof text) return 0;
    return PutString(text, int(length));
}

int EBuffer::InsertUid(MacroCursor &, EView *) {
    const char *user = std::getenv("USER");
    if (!user) user = std::getenv("NAME");
    if (!user) user = std::getenv("ID");
    if (!user) {
        Msg(1, "User ID not set ($USER).");
        return 0;
    }
    return PutString(user, int(std::strlen(user)));
}

int EBuffer::ShowHelpWord(MacroCursor &cursor, EView *view) {
    const ETextLine *line = RealLine(VisToReal(Cursor.Row));
    const char *chars = line->Chars.get();
    const int len = line->Count;
    int ofs = std::min(ColumnToOffset(line, Cursor.Col), len);
    // An overstruck character (character, backspace, character) takes three places for one column.
    for (int i = 0; i < ofs; i++)
        if (chars[i] == '\b' && ofs < len - 2) ofs += 2;
    int start = ofs;
    while (start > 0 && (IsHelpWordChar(chars[start - 1]) || chars[start - 1] == '\b'))
        start--;
    if (start < len && chars[start] == '\b') start++;
    std::string word;
    for (int i = start; i < len && word.size() < 127;) {
        if (i + 1 < len && chars[i + 1] == '\b') {
            i += 2;
        } else if (IsHelpWordChar(chars[i])) {
            word += chars[i++];
        } else {
            break;
        }
    }
    return ShowHelp(view, cursor, word.empty() ? nullptr : word.c_str());
}

int EBuffer::TextVariable(int id, char *buf, int len) {
    E_CHECK(len >= 0);
    if (len == 0) return 0;
    std::string name;
    switch (id) {
    case 1: return PutVariable(buf, len, FileName);
    case 2: FileNamePart(FileName.c_str(), name); return PutVariable(buf, len, name);
    case 3: DirectoryPart(FileName.c_str(), name); return PutVariable(buf, len, name);
    case 4: {
        FileNamePart(FileName.c_str(), name);
        std::size_t dot = ExtensionDot(name);
        return PutVariable(buf, len, dot == std::string::npos ? name : name.substr(0, dot));
    }
    case 5: {
        FileNamePart(FileName.c_str(), name);
        std::size_t dot = ExtensionDot(name);
        return PutVariable(buf, len, dot == std::string::npos ? std::string() : name.substr(dot));
    }
    case 9:
    case 10:
    case 11: return 0;
    default: return EModel::TextVariable(id, buf, len);
    }
}

int EBuffer::NumberVariable(int id, int *value) {
    switch (id) {
    case 7: *value = VisToReal(Cursor.Row) + 1; return 1;
    case 8: *value = Cursor.Col; return 1;
    default: return EModel::NumberVariable(id, value);
    }
}
