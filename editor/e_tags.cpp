// Tags files: reading them into one sorted table, going to a definition, the current tag with its
// further definitions, the stack of places jumped from, and the name queries of completion and
// colouring.
#include "editor/e_tags.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"
#include "views/s_files.h"

static constexpr const char *kCheckUnit = "e_tags";

int TagFilesLoaded = 0;
static unsigned TagsChanges = 0;

unsigned TagsVersion() {
    return TagsChanges;
}

namespace {

// Texts are offsets into the pool, which moves as it grows.
struct TagEntry {
    int Name;
    int File;    // as written in the tags file
    int TagFile; // the tags file it came from
    int Line;    // 1-based, -1 with a pattern
    int Pattern; // -1 with a line number
};

// A place jumped from, with the current tag of that moment.
struct TagStackNode {
    std::string FileName;
    int Row = 0; // real line
    int Col = 0;
    bool HadTag = false;
    std::string Tag;
    int TagPos = -1;
};

struct TagTable {
    std::string Pool;              // NUL-terminated texts
    std::vector<int> Files;        // tags-file paths, in the order added
    std::vector<TagEntry> Entries; // in the order read
    std::vector<int> Index;        // entry numbers sorted by name
    bool HasCurrent = false;       // the name last jumped to
    std::string Current;
    int CurrentPos = -1;             // its index position
    std::vector<TagStackNode> Stack; // newest last
};

TagTable Tags;

const char *PoolText(int offset) {
    return Tags.Pool.c_str() + offset;
}

// Appends text and its NUL; the offset, or -1 when the pool cannot grow (offsets are 32-bit).
int TagsPoolAdd(std::string_view text) {
    const std::size_t need = Tags.Pool.size() + text.size() + 1;
    if (need > std::size_t(INT_MAX)) return -1;
    if (need > Tags.Pool.capacity()) {
        std::size_t capacity = 1024;
        while (capacity < need)
            capacity *= 2;
        try {
            Tags.Pool.reserve(capacity);
        } catch (const std::exception &) {
            return -1;
        }
    }
    const int at = int(Tags.Pool.size());
    Tags.Pool.append(text);
    Tags.Pool.push_back('\0');
    return at;
}

int TagsAddEntry(const TagEntry &entry) {
    if (Tags.Entries.size() >= std::size_t(INT_MAX)) return 0;
    try {
        Tags.Entries.push_back(entry);
    } catch (const std::exception &) {
        return 0;
    }
    return 1;
}

const char *NameAt(int pos) {
    return PoolText(Tags.Entries[std::size_t(Tags.Index[std::size_t(pos)])].Name);
}

void ClearCurrentAndStack() {
    Tags.HasCurrent = false;
    Tags.Current.clear();
    Tags.CurrentPos = -1;
    Tags.Stack.clear();
}

// A line number as the C library's decimal conversion reads one, held within int.
int ParseLineNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool EndsWithFoldMarker(const std::string &text) {
    static constexpr char kMarker[] = "/*FOLD00*/";
    constexpr std::size_t n = sizeof kMarker - 1;
    if (text.size() <= n) return false;
    for (std::size_t i = 0; i < n; i++) {
        char c = text[text.size() - n + i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != kMarker[i]) return false;
    }
    return true;
}

// Reads one tags file into the pool and the entries: 0, or -1 when it cannot be read. A line that
// cannot be parsed, or the pool or entries refusing to grow, ends the file without an error.
int TagsReadFile(int pathOffset) {
    TagsChanges++;
    Tags.Index.clear();
    const std::string path = PoolText(pathOffset);
    std::string block;
    try {
        if (!ReadWholeFile(path.c_str(), block)) return -1;
    } catch (const std::exception &) {
        return -1;
    }
    std::string_view rest(block);
    TagLine tag;
    for (;;) {
        const std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) break; // a last line without its line end is dropped
        std::string_view line = rest.substr(0, lf);
        rest.remove_prefix(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!TagsParseLine(line, tag)) break;
        TagEntry entry{TagsPoolAdd(tag.Name), TagsPoolAdd(tag.File), pathOffset, tag.Line, -1};
        if (tag.HasPattern) entry.Pattern = TagsPoolAdd(tag.Pattern);
        if (entry.Name < 0 || entry.File < 0 || (tag.HasPattern && entry.Pattern < 0)) break;
        if (!TagsAddEntry(entry)) break;
    }
    return 0;
}

// Builds the index; 0, or -1 when it cannot be made. Equal names keep the order they were read in.
int TagsSortIndex() {
    TagsChanges++;
    Tags.Index.clear();
    if (Tags.Entries.empty()) return 0;
    try {
        Tags.Index.resize(Tags.Entries.size());
    } catch (const std::exception &) {
        return -1;
    }
    for (std::size_t i = 0; i < Tags.Index.size(); i++)
        Tags.Index[i] = int(i);
    std::stable_sort(Tags.Index.begin(), Tags.Index.end(), [](int a, int b) {
        return std::strcmp(PoolText(Tags.Entries[std::size_t(a)].Name),
                           PoolText(Tags.Entries[std::size_t(b)].Name)) < 0;
    });
    return 0;
}

// The table, read first when it has not been.
bool TagsReady() {
    return TagFilesLoaded || TagsLoadAll();
}

// The first index position whose name is not below key (by the first n bytes when n is given).
int LowerBound(std::string_view key) {
    auto at = std::lower_bound(Tags.Index.begin(), Tags.Index.end(), key, [](int entry, std::string_view k) {
        return std::string_view(PoolText(Tags.Entries[std::size_t(entry)].Name)) < k;
    });
    return int(at - Tags.Index.begin());
}

// The first index position of name; -1 when no entry has it.
int FindFirst(std::string_view name) {
    const int pos = LowerBound(name);
    return pos < int(Tags.Index.size()) && name == NameAt(pos) ? pos : -1;
}

// The buffer shown in the view after opening path there, read when it was not yet; none when the
// path cannot be opened.
EBuffer *ShowFile(EView *view, const std::string &path) {
    if (!EBuffer::OpenFile(0, path.c_str(), nullptr, view)) return nullptr;
    if (!view->Model || view->Model->ContextId() != 1) return nullptr;
    auto *buffer = static_cast<EBuffer *>(view->Model);
    if (!buffer->Loaded) buffer->Load();
    return buffer;
}

// Shows the entry at index position pos in the view; 1, or 0 when its file or pattern is not there.
int TagsGotoEntry(EView *view, int pos) {
    const TagEntry &entry = Tags.Entries[std::size_t(Tags.Index[std::size_t(pos)])];
    const std::string name = PoolText(entry.Name);
    const std::string file = PoolText(entry.File);
    const bool hasPattern = entry.Pattern >= 0;
    const std::string pattern = hasPattern ? PoolText(entry.Pattern) : "";
    const int line = entry.Line;
    std::string path;
    if (IsAbsolutePath(file.c_str())) {
        path = file;
    } else {
        DirectoryPart(PoolText(entry.TagFile), path);
        SetTrailingSeparator(path, 1);
        path += file;
    }
    // A tags file names files to edit: a directory, device or pipe is not opened as a buffer.
    struct stat st;
    if (file.empty() || (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return 0;
    EBuffer *buffer = ShowFile(view, path);
    if (!buffer) return 0;
    buffer->CenterNearReal(0, !hasPattern && line > 0 ? line - 1 : 0, 0);
    if (hasPattern && !buffer->FindText(pattern.data(), int(pattern.size()), 0)) return 0;
    buffer->FindText(name.data(), int(name.size()), 0); // onto the name itself when it is there
    return 1;
}

void TagsPushPosition(EBuffer *buffer) {
    TagStackNode node;
    if (buffer) {
        node.FileName = buffer->FileName;
        node.Row = buffer->VisToReal(buffer->Cursor.Row);
        node.Col = buffer->Cursor.Col;
    }
    node.HadTag = Tags.HasCurrent;
    node.Tag = std::move(Tags.Current);
    node.TagPos = Tags.CurrentPos;
    Tags.Stack.push_back(std::move(node));
    Tags.HasCurrent = false;
    Tags.Current.clear();
    Tags.CurrentPos = -1;
}

// Makes the name at pos current and shows it; the result of showing.
int GoAndSetCurrent(EView *view, const char *name, int pos) {
    Tags.HasCurrent = false;
    if (!TagsGotoEntry(view, pos)) return 0;
    Tags.HasCurrent = true;
    Tags.Current = name;
    Tags.CurrentPos = pos;
    return 1;
}

} // namespace

int TagsParseLine(std::string_view line, TagLine &out) {
    if (line.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) return 0;
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return 0;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return 0;
    out.Name = line.substr(0, tab1);
    out.File = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view address = line.substr(tab2 + 1);
    out.Pattern.clear();
    out.HasPattern = !address.empty() && address[0] == '/';
    if (!out.HasPattern) {
        out.Line = ParseLineNumber(address);
        return 1;
    }
    out.Line = -1;
    for (std::size_t i = 1; i < address.size(); i++) {
        const char c = address[i];
        if (c == '\\') {
            if (++i < address.size()) out.Pattern += address[i];
        } else if (c == '/') {
            break;
        } else if (c != '^' && c != '$') {
            out.Pattern += c;
        }
    }
    // A fold marker written after the text, and the blank before it.
    if (EndsWithFoldMarker(out.Pattern)) out.Pattern.resize(out.Pattern.size() - 11);
    return 1;
}

int TagsAddFile(const char *path) {
    const int at = TagsPoolAdd(path ? path : "");
    if (at < 0) return 0;
    try {
        Tags.Files.push_back(at);
    } catch (const std::exception &) {
        return 0;
    }
    return 1;
}

int TagsWriteDesktop(std::string &out) {
    for (int offset : Tags.Files) {
        const std::string_view path = PoolText(offset);
        // A name holding a line end would split into records of its own.
        if (path.empty() || path.find_first_of("\r\n") != std::string_view::npos) continue;
        out += "T|";
        out += path;
        out += '\n';
    }
    return 1;
}

int TagsLoadAll() {
    E_CHECK_TEXT(TagFilesLoaded == 0, "TagFilesLoaded == 0");
    for (std::size_t i = 0; i < Tags.Files.size(); i++) {
        if (TagsReadFile(Tags.Files[i]) != 0) {
            TagClear();
            return 0;
        }
    }
    if (TagsSortIndex() != 0) {
        TagClear();
        return 0;
    }
    TagFilesLoaded = 1;
    return 1;
}

int TagsAddAndLoad(const char *path) {
    if (!TagsAddFile(path)) return 0;
    ClearCurrentAndStack();
    if (!TagFilesLoaded) return 1;
    if (TagsReadFile(Tags.Files.back()) != 0 || TagsSortIndex() != 0) {
        TagClear();
        return 0;
    }
    return 1;
}

int TagClear() {
    TagsChanges++;
    Tags.Pool = std::string();
    Tags.Files = std::vector<int>();
    Tags.Entries = std::vector<TagEntry>();
    Tags.Index = std::vector<int>();
    TagFilesLoaded = 0;
    ClearCurrentAndStack();
    return 1;
}

int TagsFind(EBuffer *buffer, EView *view, const char *name) {
    if (!view || !name) return 0;
    if (!TagsReady()) return 0;
    if (Tags.HasCurrent && Tags.Current == name) {
        // A repeated search: the next definition, returning here on TagPop.
        const std::string current = Tags.Current;
        const int pos = Tags.CurrentPos;
        TagsPushPosition(buffer);
        Tags.HasCurrent = true;
        Tags.Current = current;
        Tags.CurrentPos = pos;
        return TagNext(view);
    }
    if (Tags.Entries.empty()) return -1;
    const int pos = FindFirst(name);
    if (pos < 0) return 0;
    TagsPushPosition(buffer);
    return GoAndSetCurrent(view, name, pos);
}

int TagsGotoFirst(EView *view, const char *name) {
    if (!view || !name) return 0;
    if (!TagsReady()) return 0;
    if (Tags.Entries.empty()) return -1;
    const int pos = FindFirst(name);
    return pos < 0 ? 0 : GoAndSetCurrent(view, name, pos);
}

int TagNext(EView *view) {
    if (!Tags.HasCurrent || !view) return 0;
    const int next = Tags.CurrentPos + 1;
    if (next < int(Tags.Index.size()) && Tags.Current == NameAt(next)) {
        Tags.CurrentPos = next;
        return TagsGotoEntry(view, next);
    }
    view->Msg(1, "No next match for tag.");
    return 0;
}

int TagPrev(EView *view) {
    if (!view) return 0;
    if (!Tags.HasCurrent) {
        view->Msg(1, "No current tag.");
        return 0;
    }
    const int prev = Tags.CurrentPos - 1;
    if (prev >= 0 && Tags.Current == NameAt(prev)) {
        Tags.CurrentPos = prev;
        return TagsGotoEntry(view, prev);
    }
    view->Msg(1, "No previous match for tag.");
    return 0;
}

int TagPop(EView *view) {
    if (!view) return 0;
    if (Tags.Stack.empty()) {
        view->Msg(1, "Tag stack empty.");
        return 0;
    }
    TagStackNode node = std::move(Tags.Stack.back());
    Tags.Stack.pop_back();
    Tags.HasCurrent = node.HadTag;
    Tags.Current = std::move(node.Tag);
    Tags.CurrentPos = node.TagPos;
    EBuffer *buffer = ShowFile(view, node.FileName);
    if (!buffer) return 0;
    buffer->CenterNearReal(node.Col, node.Row, 0);
    return 1;
}

int TagsDefined(std::string_view name) {
    if (!TagsReady()) return 0;
    const int pos = LowerBound(name);
    return pos < int(Tags.Index.size()) && name == NameAt(pos);
}

int TagsComplete(std::vector<std::string> *list, int *count, int max, const char *prefix) {
    if (!prefix || !list || !count || *count >= max) return 0;
    if (!TagsReady()) return 0;
    const std::string_view start(prefix);
    int added = 0;
    if (int(list->size()) > *count) list->resize(std::size_t(*count));
    for (int pos = LowerBound(start); pos < int(Tags.Index.size()); pos++) {
        const std::string_view name = NameAt(pos);
        if (name.substr(0, start.size()) != start) break;
        if (added > 0 && name == NameAt(pos - 1)) continue;
        if (name.size() <= start.size()) continue;
        try {
            list->emplace_back(name.substr(start.size()));
        } catch (const std::exception &) {
            break;
        }
        ++*count;
        ++added;
        if (*count >= max) break;
    }
    return added;
}
