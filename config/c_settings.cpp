/*
 * Stores number settings, parses character-set texts, and builds the default settings that modes
 * without a parent start from.
 */
#include "config/c_settings.h"

void EBufferSettings::SetNumber(int id, int value) {
    if (id < 0 || id >= bf::NumberCount) return;
    if (id == bf::TabSize && value < 1) value = 1;
    Num[id] = value;
}

void SetCharSet(ECharSet &set, const char *chars) {
    // Reads the text left to right; for example, "a-c\\-" adds a, b, c and '-'. A range whose
    // first character is above its last adds nothing. The set is cleared even when chars is null.
    set.Clear();
    if (!chars) return;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(chars);
    while (*p) {
        if (*p == '\\') {
            if (!p[1]) return;
            set.Add(p[1]);
            p += 2;
        } else if (p[1] == '-') {
            if (!p[2]) return;
            for (int c = p[0]; c <= p[2]; c++)
                set.Add(static_cast<unsigned char>(c));
            p += 3;
        } else {
            set.Add(*p++);
        }
    }
}

// Only the nonzero defaults are set; every other number stays 0 and every text stays null. Word
// characters are the digits, both letter cases and underscore; capitals are A to Z.
static EBufferSettings MakeDefaults() {
    EBufferSettings s;
    int *n = s.Num;
    n[bf::AutoIndent] = 1;
    n[bf::Insert] = 1;
    n[bf::Highlighting] = 1;
    n[bf::ExpandTabs] = 1;
    n[bf::TabSize] = 8;
    n[bf::LineSeparator] = 10;
    n[bf::StripTrailingChar] = 13;
    n[bf::WriteLF] = 1;
    n[bf::WriteCR] = 0;
    n[bf::Undo] = 1;
    n[bf::KeepBackups] = 1;
    n[bf::FixedLineLength] = -1;
    n[bf::UndoLimit] = 256;
    n[bf::MatchCase] = 1;
    n[bf::BackSpUnindents] = 1;
    n[bf::SpaceTabs] = 1;
    n[bf::LeftMargin] = 1;
    n[bf::RightMargin] = 72;
    n[bf::OverlayBackgroundOnly] = 1;
    n[bf::CursorInsideTabs] = 1;
    n[bf::KeepBlockOnMove] = 1;
    n[bf::RecordCursorMoves] = 1;
    n[bf::DetectLineEnds] = 1;
    for (int c = '0'; c <= '9'; c++)
        s.WordChars.Add(c);
    for (int c = 'A'; c <= 'Z'; c++) {
        s.WordChars.Add(c);
        s.WordChars.Add(c + 32);
        s.CapitalChars.Add(c);
    }
    s.WordChars.Add('_');
    return s;
}

const EBufferSettings &DefaultModeFlags() {
    // Built once, on the first call, and shared by reference after that.
    static const EBufferSettings defaults = MakeDefaults();
    return defaults;
}
