#include "views/c_desktop.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_mark.h"
#include "editor/e_tags.h"
#include "views/e_view.h"
#include "views/o_buffer.h"
#include "views/o_directory.h"
#include "views/s_files.h"

namespace {

constexpr std::string_view kHeader = "WIB Desktop 2";
constexpr std::string_view kHeaderVersion1 = "WIB Desktop 1";

// A name that holds a line end would split into records of its own.
bool FitsOnOneLine(std::string_view text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string_view::npos;
}

// The lines of a desktop's text, each without its line end.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : Rest(text) {}

    // False at the end, and for a last line without its line feed.
    bool Next(std::string_view &line) {
        std::size_t nl = Rest.find('\n');
        if (nl == std::string_view::npos) return false;
        line = Rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Rest.remove_prefix(nl + 1);
        return true;
    }

  private:
    std::string_view Rest;
};

enum class Field { Ok, Missing, OutOfRange };

// The digits at the front of text as a number from 0 to INT_MAX; text moves past them.
Field ReadDigits(std::string_view &text, int &value) {
    std::size_t i = 0;
    long long v = 0;
    bool tooLarge = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX) {
            tooLarge = true;
            v = INT_MAX;
        }
    }
    if (i == 0) return Field::Missing;
    text.remove_prefix(i);
    value = int(v);
    return tooLarge ? Field::OutOfRange : Field::Ok;
}

// A decimal number followed by "|" at the front of text; text moves past the "|". A negative
// number is out of range: rows and columns start at 0.
Field ReadNumberField(std::string_view &text, int &value) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    Field f = ReadDigits(text, value);
    if (f == Field::Missing || text.empty() || text[0] != '|') return Field::Missing;
    text.remove_prefix(1);
    return negative && value != 0 ? Field::OutOfRange : f;
}

// The full path of a name read from the desktop when it names an existing regular file (or
// directory); empty otherwise.
std::string ExistingPath(std::string_view name, bool directory) {
    std::string full;
    if (name.empty() || name.find('\0') != std::string_view::npos ||
        MakeFullPath(std::string(name).c_str(), full) != 0)
        return {};
    struct stat st;
    if (stat(full.c_str(), &st) != 0) return {};
    if (directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return {};
    return full;
}

// Reads the desktop's files and directories into the ring of models, as ActiveView shows them.
class ModelRecords {
  public:
    // An "F|" or "D|" record without its tag.
    void Take(bool directory, std::string_view rest) {
        int number = -1;
        // A version 1 record has no number: a name starting with digits gives one all the same.
        if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
            if (ReadDigits(rest, number) != Field::Ok) return;
            if (!rest.empty() && rest[0] == '|') rest.remove_prefix(1);
        }
        if (!ActiveView) return;
        std::string path = ExistingPath(rest, directory);
        if (path.empty()) return;
        if (directory) {
            // Shown as a file is, so that the view and ActiveModel agree after the switch below.
            ActiveView->ShowModelFirst(new EDirectory(0, &ActiveModel, path.c_str())); // the ring owns it
        } else {
            // Only the first file is read now; the others when they are first shown.
            DeferLoad = FilesOpened > 0 ? 1 : 0;
            int opened = EBuffer::OpenFile(0, path.c_str(), nullptr, ActiveView);
            DeferLoad = 0;
            if (!opened) return;
            FilesOpened++;
        }
        if (!ActiveModel) return;
        if (number != -1 && !FindModelByNumber(ActiveModel, number)) ActiveModel->ModelNo = number;
        if (ActiveModel->Next != ActiveModel) {
            DeferLoad = 1;
            ActiveView->ShowModel(ActiveModel->Next);
            DeferLoad = 0;
        }
    }

  private:
    int FilesOpened = 0;
};

// The global bookmarks of a desktop, inserted at the end of the reading in the order of their
// names, so that even millions of them take n log n time.
class BookmarkRecords {
  public:
    // An "M|" record without its tag; false when a part is missing.
    bool Take(std::string_view rest) {
        EPos at;
        Field row = ReadNumberField(rest, at.Row);
        Field col = row == Field::Missing ? Field::Missing : ReadNumberField(rest, at.Col);
        std::size_t bar = rest.find('|');
        if (col == Field::Missing || bar == std::string_view::npos || bar + 1 >= rest.size()) return false;
        if (row != Field::Ok || col != Field::Ok || at.Row > kMaxPosition || at.Col > kMaxPosition)
            return true;
        std::string_view file = rest.substr(bar + 1);
        auto known = Paths.find(std::string(file));
        if (known == Paths.end()) known = Paths.emplace(std::string(file), ExistingPath(file, false)).first;
        if (!known->second.empty()) Marks.push_back({std::string(rest.substr(0, bar)), &known->second, at});
        return true;
    }
    // A name taken already keeps its bookmark; the new one is dropped.
    void Insert() {
        std::stable_sort(Marks.begin(), Marks.end(),
                         [](const Mark &a, const Mark &b) { return a.Name < b.Name; });
        for (const Mark &m : Marks)
            GlobalMarks.insert(m.Name.c_str(), m.File->c_str(), m.At, nullptr);
    }

  private:
    struct Mark {
        std::string Name;
        const std::string *File; // in Paths
        EPos At;
    };
    std::vector<Mark> Marks;
    std::unordered_map<std::string, std::string> Paths; // each file name read, as a full path
};

// The path of a model that the desktop records, with its tag; empty for other models.
std::string ModelRecord(EModel *m) {
    switch (m->ContextId()) {
    case 1:
        if (auto *b = dynamic_cast<EBuffer *>(m); b && FitsOnOneLine(b->FileName))
            return "F|" + std::to_string(m->ModelNo) + "|" + b->FileName + "\n";
        break;
    case 2:
        if (auto *d = dynamic_cast<EDirectory *>(m); d && FitsOnOneLine(d->Path))
            return "D|" + std::to_string(m->ModelNo) + "|" + d->Path + "\n";
        break;
    default: break;
    }
    return {};
}

} // namespace

std::string DesktopText() {
    std::string text(kHeader);
    text += '\n';
    if (EModel *m = ActiveModel) {
        do {
            text += ModelRecord(m);
            m = m->Next;
        } while (m != ActiveModel);
    }
    TagsWriteDesktop(text);
    GlobalMarks.saveToDesktop(text);
    return text;
}

int SaveDesktop(const char *file) {
    if (!file || !*file) return 0;
    return ReplaceFile(file, DesktopText());
}

int ReadDesktop(std::string_view text) {
    LineReader lines(text);
    std::string_view line;
    if (!lines.Next(line) || (line != kHeader && line != kHeaderVersion1)) return 0;
    ModelRecords models;
    BookmarkRecords marks;
    while (lines.Next(line)) {
        std::string_view tag = line.substr(0, 2), rest = line.substr(std::min<std::size_t>(2, line.size()));
        if (tag == "F|" || tag == "D|") {
            models.Take(tag == "D|", rest);
        } else if (tag == "T|") {
            std::string path = ExistingPath(rest, false);
            if (!path.empty()) TagsAddFile(path.c_str());
        } else if (tag == "M|") {
            if (!marks.Take(rest)) break;
        }
    }
    marks.Insert();
    return 1;
}

int LoadDesktop(const char *file) {
    TagClear();
    std::string text;
    if (!file || !ReadWholeFile(file, text)) return 0;
    return ReadDesktop(text);
}
