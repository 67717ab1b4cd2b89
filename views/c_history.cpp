#include "views/c_history.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/e_buffer.h"
#include "editor/e_pos.h"
#include "views/s_files.h"

std::vector<FilePosition> FPHistory;
std::deque<InputHistoryEntry> InputHistory;

namespace {

constexpr std::string_view kHeader = "WIB History 1";

std::vector<FilePosition>::iterator FindPosition(std::string_view name) {
    return std::lower_bound(FPHistory.begin(), FPHistory.end(), name,
                            [](const FilePosition &p, std::string_view n) { return p.FileName < n; });
}

// A decimal number (an optional "-", at least one digit) at the front of text, followed by "|";
// text moves past the "|".
bool ReadNumberField(std::string_view &text, int &value) {
    std::size_t i = 0;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) i++;
    std::size_t digits = i;
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX) return false;
        i++;
    }
    if (i == digits || i >= text.size() || text[i] != '|') return false;
    value = int(negative ? -v : v);
    text.remove_prefix(i + 1);
    return true;
}

// A text that holds a line end cannot be written as one line of the file.
bool FitsOnOneLine(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

void StorePosition(std::string_view name, int row, int col) {
    auto it = FindPosition(name);
    if (it != FPHistory.end() && it->FileName == name) {
        it->Row = row;
        it->Col = col;
    } else {
        FPHistory.insert(it, FilePosition{std::string(name), row, col});
    }
}

// Stores many positions at once, as one by one would (a later one of a name wins), in n log n
// time, or linear time for the sorted order that a history file is written in.
void StorePositions(std::vector<FilePosition> read) {
    auto byName = [](const FilePosition &x, const FilePosition &y) { return x.FileName < y.FileName; };
    if (!std::is_sorted(read.begin(), read.end(), byName)) std::stable_sort(read.begin(), read.end(), byName);
    std::vector<FilePosition> merged;
    merged.reserve(FPHistory.size() + read.size());
    auto old = FPHistory.begin();
    for (std::size_t i = 0; i < read.size(); i++) {
        if (i + 1 < read.size() && read[i + 1].FileName == read[i].FileName) continue;
        while (old != FPHistory.end() && old->FileName < read[i].FileName)
            merged.push_back(std::move(*old++));
        if (old != FPHistory.end() && old->FileName == read[i].FileName) ++old;
        merged.push_back(std::move(read[i]));
    }
    while (old != FPHistory.end())
        merged.push_back(std::move(*old++));
    FPHistory = std::move(merged);
}

} // namespace

int FitStoredColumn(const EBuffer &b, int row, int col, int slack) {
    if (row < 0 || row >= b.RCount) return col;
    const int end = b.LineWidth(row);
    return col - end > std::max(slack, 0) ? end : col;
}

int AddToInputHistory(int id, const char *text) {
    if (int(InputHistory.size()) >= kInputHistoryMax) InputHistory.pop_back();
    InputHistory.push_front({id, text ? text : ""});
    return 1;
}

int CountInputHistory(int id) {
    return int(std::count_if(InputHistory.begin(), InputHistory.end(),
                             [id](const InputHistoryEntry &e) { return e.Id == id; }));
}

int GetInputHistory(int id, char *buf, int len, int nth) {
    if (len < 1 || nth < 1) return 0;
    for (const InputHistoryEntry &e : InputHistory) {
        if (e.Id != id || --nth > 0) continue;
        std::size_t n = std::min(e.Text.size(), std::size_t(len - 1));
        std::memcpy(buf, e.Text.data(), n);
        buf[n] = 0;
        return 1;
    }
    return 0;
}

int UpdateFilePos(const char *file, int row, int col) {
    StorePosition(file ? file : "", row, col);
    return 1;
}

int RetrieveFilePos(const char *file, int *row, int *col) {
    std::string_view name = file ? file : "";
    auto it = FindPosition(name);
    if (it == FPHistory.end() || it->FileName != name) return 0;
    *row = it->Row;
    *col = it->Col;
    return 1;
}

int SaveHistory(const char *file) {
    std::string text(kHeader);
    text += '\n';
    for (const FilePosition &p : FPHistory) {
        if (!FitsOnOneLine(p.FileName)) continue;
        text += "F|" + std::to_string(p.Row) + "|" + std::to_string(p.Col) + "|" + p.FileName + "\n";
    }
    for (const InputHistoryEntry &e : InputHistory) {
        if (!FitsOnOneLine(e.Text)) continue;
        text += "I|" + std::to_string(e.Id) + "|" + e.Text + "\n";
    }
    return ReplaceFile(file, text);
}

int LoadHistory(const char *file) {
    std::string data;
    if (!ReadWholeFile(file, data)) return 0;
    std::string_view rest = data;
    // The next line without its line end; false when there is none or it has no line feed.
    auto nextLine = [&rest](std::string_view &line) {
        std::size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) return false;
        line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        rest.remove_prefix(nl + 1);
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kHeader) return 0;

    std::vector<InputHistoryEntry> inputs;
    std::vector<FilePosition> positions; // in the file's order
    while (nextLine(line)) {
        int a = 0, b = 0;
        if (line.substr(0, 2) == "F|") {
            line.remove_prefix(2);
            if (!ReadNumberField(line, a) || !ReadNumberField(line, b)) break;
            // A position no editing could have left is dropped, as the desktop drops its bookmark.
            // So is a name that no file has and that would not be written back (a CR or a NUL in it).
            if (a <= kMaxPosition && b <= kMaxPosition && FitsOnOneLine(line) &&
                line.find('\0') == std::string_view::npos)
                positions.push_back(FilePosition{std::string(line), a, b});
        } else if (line.substr(0, 2) == "I|") {
            line.remove_prefix(2);
            if (!ReadNumberField(line, a)) break;
            if (int(inputs.size()) < kInputHistoryMax && FitsOnOneLine(line))
                inputs.push_back({a, std::string(line)});
        }
    }
    StorePositions(std::move(positions));
    // The first entry of the file is the newest.
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
        AddToInputHistory(it->Id, it->Text.c_str());
    return 1;
}
