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

// Sets a colour by its exact name from "F B" (one hex digit each); 1 when set, else 0.
int SetColor(const char *name, const char *value);
