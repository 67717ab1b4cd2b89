/*
 * Shared helpers for the editor tests: MakeBuffer builds an unmodified buffer from a list of
 * lines, and the others read or rearrange such a buffer. They dump its text, positions and
 * bookmarks to a string, swap its line storage for carved copies, hide one row from the visible
 * map, and list the record kinds in one undo group. EnsureTestMode creates the global mode list
 * once, and it must exist before any EBuffer is built here.
 */
#include "buffer_fixture.h"

#include <cstring>
#include <sstream>

#include "config/c_mode.h"

void EnsureTestMode() {
    if (Modes) return;
    Modes = new EMode(nullptr, nullptr, "TEST"); // modes live for the whole run
}

std::unique_ptr<EBuffer> MakeBuffer(EModel **ring, const std::vector<std::string> &lines) {
    EnsureTestMode();
    auto b = std::make_unique<EBuffer>(0, ring, "");
    b->Settings = DefaultModeFlags();
    // Undo is off while the lines go in, so building the text leaves no undo records; the default
    // settings are restored once the text is in.
    b->Settings.Num[bf::Undo] = 0;
    for (int i = 0; i < int(lines.size()); i++) {
        // A new buffer already has row 0, so only the later lines need InsertLine before their
        // characters go in.
        if (i > 0) {
            EXPECT_EQ(b->InsertLine(i, 0, 0), 1);
        }
        EXPECT_EQ(b->InsertChars(i, 0, int(lines[i].size()), lines[i].data()), 1);
    }
    b->Settings = DefaultModeFlags();
    // The filled text counts as saved, so each test starts unmodified and with no redraw pending
    // (-1 rows).
    b->MarkSaved();
    b->Loaded = 1; // its text is all there: a view showing it reads no file
    b->RedrawFirst = b->RedrawLast = -1;
    b->RedrawToEnd = 0;
    return b;
}

// One bracketed line per row with its EndState, then the cursor, previous and saved positions,
// block, found range, modified flag and StartHilit, then each bookmark; two equal dumps mean none
// of these changed.
std::string FullStateOf(const EBuffer &b) {
    std::ostringstream s;
    for (int r = 0; r < b.RCount; r++) {
        const ETextLine *line = b.RealLine(r);
        s << "[" << std::string(line->Chars.get(), std::size_t(line->Count)) << "] " << line->EndState
          << "\n";
    }
    s << "cursor " << b.Cursor.Row << "," << b.Cursor.Col << " prev " << b.PrevPos.Row << "," << b.PrevPos.Col
      << " saved " << b.SavedPos.Row << "," << b.SavedPos.Col << " block " << b.BB.Row << "," << b.BB.Col
      << "-" << b.BE.Row << "," << b.BE.Col << " found " << b.FoundRow << "," << b.FoundCol << " w"
      << b.FoundWidth << " n" << b.FoundLength << " modified " << (b.Modified != 0) << " hilit "
      << b.StartHilit << "\n";
    for (const EBookmarkEntry &m : b.Bookmarks)
        s << "mark " << m.Name << " " << m.Row << "," << m.Col << "\n";
    return s.str();
}

void CarveLines(EBuffer &b) {
    ELineCarver carver;
    for (int row = 0; row < b.RCount; row++) {
        ETextLine *old = b.RealLine(row);
        // Each row gets a copy from the carver with its EndState carried over. The old line is
        // deleted only after SetRealLine has put the new one in its place.
        ETextLine *line = carver.Copy(old->Chars.get(), old->Count);
        ASSERT_TRUE(line) << "no memory for row " << row;
        line->EndState = old->EndState;
        b.SetRealLine(row, line);
        delete old;
    }
}

std::vector<std::string> TextOf(const EBuffer &b) {
    std::vector<std::string> text;
    for (int i = 0; i < b.RCount; i++) {
        const ETextLine *l = b.RealLine(i);
        text.emplace_back(l->Chars.get(), std::size_t(l->Count));
    }
    return text;
}

void HideRow(EBuffer &b, int row) {
    // Removes the row's visible entry and adds one to the delta of each later entry, since every
    // later visible row now stands one further from its real row.
    int v = b.RealToVis(row);
    ASSERT_NE(v, -1) << "row " << row << " is hidden already";
    b.RemoveVisEntry(v);
    for (int i = v; i < b.VCount; i++)
        b.SetVisDelta(i, b.VisDelta(i) + 1);
}

// Parameter bytes of each kind, for the kinds with fixed parameters; 2 and 4 carry a count.
static int FixedSize(int kind) {
    switch (kind) {
    case uk::InsLine: return 4;
    case uk::InsChars: return 12;
    case uk::Position: return 8;
    case uk::Block: return 20;
    case uk::Modified: return 0;
    case uk::FoldDestroy: return 8;
    default: return 4;
    }
}

// Walks the group's bytes from the top down: the last byte of each record is its kind, with the
// parameters below it, so kinds come out newest first. For a DelChars with count 3, the count is
// read 12 bytes below the kind, and the walk then skips 8 + 4 + 3 bytes.
std::vector<int> UndoKinds(const EBuffer &b, int group) {
    std::vector<int> kinds;
    const char *data = b.US.Data[group].get();
    int end = b.US.Top[group];
    while (end > 0) {
        int kind = static_cast<unsigned char>(data[end - 1]);
        kinds.push_back(kind);
        end--;
        if (kind == uk::DelLine || kind == uk::DelChars) {
            int count;
            // characters, count, [ofs,] row: the count sits before the row (and ofs).
            int after = kind == uk::DelLine ? 4 : 8;
            std::memcpy(&count, data + end - after - 4, 4);
            end -= after + 4 + count;
        } else {
            end -= FixedSize(kind);
        }
    }
    return kinds;
}
