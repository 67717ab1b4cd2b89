// The scrap buffer and the system clipboard's text: lines joined with LF (the line end of text on
// the clipboard here) one way, split at LF, a CR right before it dropped, the other way. The front
// end only reads and writes the text.
//
// That conversion loses what text cannot say: a final empty line, a CR at a line's end, an empty
// scrap against one empty line. So what the editor wrote is remembered with the lengths of its
// lines; while the clipboard still holds that text, a paste gives the block back as it was.

#include <vector>

#include "editor/e_buffer.h"
#include "editor/e_line.h"
#include "views/e_view.h"
#include "views/gui.h"

namespace {

struct WrittenScrap {
    bool Valid = false;
    std::string Text;
    std::vector<std::size_t> Lengths; // one per scrap line
    int BlockMode = 0;
};

WrittenScrap &Written() {
    static WrittenScrap written;
    return written;
}

// The scrap's lines joined; the length of each into lengths when given.
std::string ScrapText(std::vector<std::size_t> *lengths) {
    std::string text;
    for (int row = 0; SS && row < SS->RCount; row++) {
        if (row) text += '\n';
        const ETextLine *line = SS->RealLine(row);
        text.append(line->Chars.get(), std::size_t(line->Count));
        if (lengths) lengths->push_back(std::size_t(line->Count));
    }
    return text;
}

void AddScrapLine(const char *text, std::size_t count) {
    SS->InsertLineAt(EPos{SS->RCount, 0}, int(count), text);
}

// The lines as they were written, when text is still what was written; false otherwise.
bool RestoreWritten(const std::string &text) {
    const WrittenScrap &w = Written();
    if (!w.Valid || text != w.Text) return false;
    std::size_t at = 0;
    for (std::size_t length : w.Lengths) {
        AddScrapLine(text.data() + at, length);
        at += length + 1;
    }
    SS->BlockMode = w.BlockMode;
    return true;
}

// The primary selection's owner: the block a mouse selection took it for.
struct PrimaryBlock {
    bool Held = false;
    int ModelNo = -1;
    EPos BB, BE;
    int BlockMode = 0;
    int Modified = 0;
};

PrimaryBlock &Primary() {
    static PrimaryBlock primary;
    return primary;
}

} // namespace

int ClipboardToScrap() {
    std::string text;
    bool read = ReadClipboardText(text) == 0;
    if (!SS) return 0;
    SS->Clear();
    // A clipboard that could not be read reads as empty, so that a paste never passes off an old
    // scrap as the clipboard; the user is told why nothing came.
    if (!read) {
        if (ActiveView) ActiveView->Msg(3, "No text could be read from the clipboard.");
        return 0;
    }
    if (RestoreWritten(text)) return 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\n') continue;
        std::size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
        AddScrapLine(text.data() + start, end - start);
        start = i + 1;
    }
    if (start < text.size()) {
        std::size_t end = text.back() == '\r' ? text.size() - 1 : text.size();
        AddScrapLine(text.data() + start, end - start);
    }
    return 0;
}

int ScrapToClipboard() {
    WrittenScrap &w = Written();
    w.Lengths.clear();
    w.Text = ScrapText(&w.Lengths);
    w.BlockMode = SS ? SS->BlockMode : 0;
    w.Valid = true;
    WriteClipboardText(w.Text);
    return 1;
}

int ScrapToPrimary(EBuffer &b) {
    std::string text = ScrapText(nullptr);
    PrimaryBlock &p = Primary();
    if (text.empty()) {
        ReleasePrimaryText();
        p.Held = false;
        return 1;
    }
    WritePrimaryText(text);
    p = PrimaryBlock{true, b.ModelNo, b.BB, b.BE, b.BlockMode, b.Modified};
    return 1;
}

void PrimaryFollowsBlock() {
    PrimaryBlock &p = Primary();
    if (!p.Held) return;
    auto *b = dynamic_cast<EBuffer *>(FindModelByNumber(ActiveModel, p.ModelNo));
    // What was selected is offered only while it is what the block shows.
    if (b && b->BB == p.BB && b->BE == p.BE && b->BlockMode == p.BlockMode && b->Modified == p.Modified)
        return;
    ReleasePrimaryText();
    p.Held = false;
}
