// The scrap buffer and the system clipboard's text: lines joined with LF (the line end of text on
// the clipboard here) one way, split at LF, a CR right before it dropped, the other way. The front
// end only reads and writes the text.

#include "editor/e_buffer.h"
#include "editor/e_line.h"
#include "views/e_view.h"
#include "views/gui.h"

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
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\n') continue;
        std::size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
        SS->InsertLineAt(EPos{SS->RCount, 0}, int(end - start), text.data() + start);
        start = i + 1;
    }
    if (start < text.size()) {
        std::size_t end = text.back() == '\r' ? text.size() - 1 : text.size();
        SS->InsertLine(SS->RCount, 0, 1);
        SS->InsertText(SS->RCount - 1, 0, int(end - start), text.data() + start, 1);
    }
    return 0;
}

int ScrapToClipboard() {
    std::string text;
    for (int row = 0; SS && row < SS->RCount; row++) {
        if (row) text += '\n';
        const ETextLine *line = SS->RealLine(row);
        text.append(line->Chars.get(), std::size_t(line->Count));
    }
    WriteClipboardText(text);
    return 1;
}
