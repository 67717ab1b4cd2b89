#pragma once

#include "editor/e_cell.h"

// The named interface colours: everything drawn that is not highlighted text takes one of these.
enum class UiColor : int {
    StatusNormal,
    StatusActive,
    MessageNormal,
    MessageBold,
    MessageError,
    EntryField,
    EntryPrompt,
    EntrySelection,
    ListStatus,
    ListNormal,
    ListSelected,
    PlainNormal,
    PlainBackground,
    PlainSelected,
    PlainMarkers,
    PlainFound,
    PlainKeyword,
    PlainFolds,
    PlainHilitWord,
    ScrollBarArrows,
    ScrollBarBack,
    ScrollBarFore,
    AsciiChars,
    MenuBackground,
    MenuActiveItem,
    MenuActiveChar,
    MenuNormalItem,
    MenuNormalChar,
    ChoiceTitle,
    ChoiceParam,
    ChoiceBackground,
    ChoiceActiveItem,
    ChoiceActiveChar,
    ChoiceNormalItem,
    ChoiceNormalChar,
    Count
};

struct UIColorEntry {
    const char *Name;
    TAttr Attr;
};

// The table in its fixed order, "Status.Normal" first; the configuration may change the attributes.
extern UIColorEntry UIColors[int(UiColor::Count)];

inline TAttr ColorOf(UiColor c) {
    return UIColors[int(c)].Attr;
}

// The one reading of a colour text that every reader shares: a hexadecimal digit of foreground,
// optional blanks, a digit of background ("F 1" is 0x1F); what follows is not read. 1 with the
// attribute, else 0 and attr untouched.
int ParseColorText(const char *text, TAttr *attr);

// The colour text of state keywords: "-" (the colour of "PLAIN.Keyword"), "-F" (that foreground on
// the background of "PLAIN.Background"), "B-" (that background under its foreground) or "BF" (the
// attribute itself, background first). 1 with the attribute, else 0 and attr untouched.
int ParseStateColorText(const char *text, TAttr *attr);

// Sets a colour by its exact name from a colour text; 1 when set, else 0.
int SetColor(const char *name, const char *value);
