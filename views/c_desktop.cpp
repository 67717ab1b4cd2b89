#include "views/c_desktop.h"

#include <sys/stat.h>

#include <climits>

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

// Takes an "M|" record without its tag; false when a part is missing.
bool TakeBookmark(std::string_view rest) {
    EPos at;
    Field row = ReadNumberField(rest, at.Row);
    Field col = row == Field::Missing ? Field::Missing : ReadNumberField(rest, at.Col);
    std::size_t bar = rest.find('|');
    if (col == Field::Missing || bar == std::string_view::npos || bar + 1 >= rest.size()) return false;
    if (row != Field::Ok || col != Field::Ok || at.Row > kMaxPosition || at.Col > kMaxPosition) return true;
    std::string name(rest.substr(0, bar));
    std::string file = ExistingPath(rest.substr(bar + 1), false);
    // A name taken already keeps its bookmark; the new one is dropped.
    if (!file.empty()) GlobalMarks.insert(name.c_str(), file.c_str(), at, nullptr);
    return true;
}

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
    while (lines.Next(line)) {
        std::string_view tag = line.substr(0, 2), rest = line.substr(std::min<std::size_t>(2, line.size()));
        if (tag == "F|" || tag == "D|") {
            models.Take(tag == "D|", rest);
        } else if (tag == "T|") {
            std::string path = ExistingPath(rest, false);
            if (!path.empty()) TagsAddFile(path.c_str());
        } else if (tag == "M|") {
            if (!TakeBookmark(rest)) break;
        }
    }
    return 1;
}

int LoadDesktop(const char *file) {
    TagClear();
    std::string text;
    if (!file || !ReadWholeFile(file, text)) return 0;
    return ReadDesktop(text);
}
