/*
 * Holds the interface colour table and turns colour texts into attributes, with the background
 * digit in the high four bits and the foreground digit in the low four. The configuration sets
 * entries by exact name through SetColor. ParseStateColorText reads the current PLAIN.Background
 * and PLAIN.Keyword entries, so its result depends on what was set before it runs.
 */
#include "config/c_color.h"

#include <cstring>

// Rows must follow the order of UiColor, since ColorOf indexes this table by that enum's value.
UIColorEntry UIColors[int(UiColor::Count)] = {
    {"Status.Normal", 0x30},     {"Status.Active", 0x70},     {"Message.Normal", 0x07},
    {"Message.Bold", 0x0B},      {"Message.Error", 0x04},     {"Entry.Field", 0x07},
    {"Entry.Prompt", 0x0F},      {"Entry.Selection", 0x2F},   {"LIST.Status", 0x70},
    {"LIST.Normal", 0x07},       {"LIST.Selected", 0x1F},     {"PLAIN.Normal", 0x07},
    {"PLAIN.Background", 0x07},  {"PLAIN.Selected", 0x80},    {"PLAIN.Markers", 0x03},
    {"PLAIN.Found", 0x40},       {"PLAIN.Keyword", 0x0F},     {"PLAIN.Folds", 0x0A},
    {"PLAIN.HilitWord", 0x0D},   {"ScrollBar.Arrows", 0x70},  {"ScrollBar.Back", 0x07},
    {"ScrollBar.Fore", 0x07},    {"ASCII.Chars", 0x07},       {"Menu.Background", 0x70},
    {"Menu.ActiveItem", 0x1F},   {"Menu.ActiveChar", 0x1C},   {"Menu.NormalItem", 0x70},
    {"Menu.NormalChar", 0x74},   {"Choice.Title", 0x1F},      {"Choice.Param", 0x1B},
    {"Choice.Background", 0x17}, {"Choice.ActiveItem", 0x20}, {"Choice.ActiveChar", 0x2F},
    {"Choice.NormalItem", 0x1F}, {"Choice.NormalChar", 0x1E},
};

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks may come before either digit. "F 1" gives fg 15 and bg 1, so 1 * 16 + 15 = 0x1F. A text
// that ends before the second digit fails, because NUL is not a hex digit.
int ParseColorText(const char *text, TAttr *attr) {
    if (!text) return 0;
    const char *p = text;
    while (IsBlank(*p))
        p++;
    int fg = HexDigit(*p);
    if (fg < 0) return 0;
    p++;
    while (IsBlank(*p))
        p++;
    int bg = HexDigit(*p);
    if (bg < 0) return 0;
    *attr = TAttr(bg * 16 + fg);
    return 1;
}

int ParseStateColorText(const char *text, TAttr *attr) {
    // Only texts of one or two characters pass; text[2] is read only when text[1] is not NUL.
    if (!text || !text[0] || (text[1] && text[2])) return 0;
    const TAttr base = ColorOf(UiColor::PlainBackground);
    if (text[0] == '-') {
        if (!text[1]) {
            *attr = ColorOf(UiColor::PlainKeyword);
            return 1;
        }
        int fg = HexDigit(text[1]);
        if (fg < 0) return 0;
        *attr = TAttr((base & 0xF0) | fg);
        return 1;
    }
    int bg = HexDigit(text[0]);
    // A single digit without "-" is refused.
    if (bg < 0 || !text[1]) return 0;
    if (text[1] == '-') {
        *attr = TAttr(bg << 4 | (base & 0x0F));
        return 1;
    }
    int fg = HexDigit(text[1]);
    if (fg < 0) return 0;
    *attr = TAttr(bg << 4 | fg);
    return 1;
}

int SetColor(const char *name, const char *value) {
    TAttr attr;
    // The value is read before the name is looked up: a bad value fails even for a known name.
    if (!name || !ParseColorText(value, &attr)) return 0;
    for (UIColorEntry &e : UIColors) {
        if (std::strcmp(e.Name, name) == 0) {
            e.Attr = attr;
            return 1;
        }
    }
    return 0;
}
