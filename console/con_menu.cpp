/*
 * Draws the menu bar and popup boxes into screen cells and runs a modal loop for each. RunMenuBar
 * makes MenuBarPlace the root level and calls RunPopupMenu for the selected item's submenu. Each
 * popup can open its own submenus recursively, with a MenuPlace on its stack linked to its parent,
 * so mouse events can be tested against every open level. Each loop saves the screen under it and
 * the caret state, then restores both through destructors when it returns. An event a level does
 * not handle is put back with ConsolePutEvent and that level returns, so the level above reads it
 * next.
 */
#include "console/con_menu.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "config/c_color.h"
#include "config/g_menu.h"
#include "console/con_input.h"
#include "console/con_screen.h"
#include "views/gui.h"

// Reset by each RunMenuBar and passed by address as the parent of its pulldowns, so it must
// outlive every box opened from the bar.
MenuPlace MenuBarPlace;

namespace {

bool ValidMenu(int menu) {
    return menu >= 0 && menu < MenuCount();
}

// Null for a bad menu or item index, so callers can pass a selection of -1 without testing it
// first.
const MenuItem *ItemOf(int menu, int item) {
    if (!ValidMenu(menu) || item < 0 || item >= Menus[std::size_t(menu)].Count()) return nullptr;
    return &Menus[std::size_t(menu)].Items[std::size_t(item)];
}

bool IsText(const MenuItem &item) {
    return !item.Separator && !item.Name.empty();
}

bool IsTextItem(int menu, int item) {
    const MenuItem *it = ItemOf(menu, item);
    return it && IsText(*it);
}

// The open levels from this one out to the bar or the popup that began them.
int Levels(const MenuPlace *place) {
    // A submenu of a pulldown under the bar counts 3: the submenu, the pulldown and the bar.
    int n = 0;
    for (; place; place = place->Parent)
        n++;
    return n;
}

// The menu a text item opens, or -1.
int SubMenuOf(int menu, int item) {
    const MenuItem *it = ItemOf(menu, item);
    return it && IsText(*it) && ValidMenu(it->SubMenu) ? it->SubMenu : -1;
}

int AsciiUpper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The first text item whose hot key is key, or -1.
int HotItem(int menu, int key) {
    // MenuHotKey gives upper case, so the key is raised to match. Key 0 is refused because
    // MenuHotKey gives 0 for items with no hot key, and those would otherwise all match.
    key = AsciiUpper(key);
    if (key == 0 || !ValidMenu(menu)) return -1;
    const MenuEntry &entry = Menus[std::size_t(menu)];
    for (int i = 0; i < entry.Count(); i++)
        if (IsText(entry.Items[std::size_t(i)]) &&
            MenuHotKey(entry.Items[std::size_t(i)].Name.c_str()) == key)
            return i;
    return -1;
}

// The next text item after from in direction step (1 or -1), wrapping; from -1 starts at an end.
int StepItem(int menu, int from, int step) {
    int n = ValidMenu(menu) ? Menus[std::size_t(menu)].Count() : 0;
    if (n == 0) return -1;
    // With from -1 the start sits one step before the wanted end: for n 4 and step 1 it starts at
    // 3 and the first step wraps to 0. The loop takes at most n steps, so a menu of separators
    // gives -1 instead of spinning forever.
    int i = from < 0 ? (step > 0 ? n - 1 : 0) : from;
    for (int k = 0; k < n; k++) {
        i = (i + step + n) % n;
        if (IsTextItem(menu, i)) return i;
    }
    return -1;
}

int FirstItem(int menu) {
    return StepItem(menu, -1, 1);
}

int LastItem(int menu) {
    return StepItem(menu, -1, -1);
}

// Cells an item takes on the bar: a blank, its text, a blank; a separator one.
int BarCells(const MenuItem &item) {
    // A text of four visible characters takes six cells.
    return IsText(item) ? HotTextLength(item.Name.c_str()) + 2 : 1;
}

void ScreenSize(int &w, int &h) {
    // Zeroed first, so a failed query leaves a 0 by 0 screen and callers draw nothing.
    w = h = 0;
    ScreenQueryGridSize(&w, &h);
}

// Notifications of child programs reach the active view meanwhile. false when no input comes at
// all (the terminal is gone).
bool ReadMenuEvent(GEvent &event) {
    // The caret is hidden again before each wait, because dispatching a notification to a view may
    // leave it shown. A nonzero result from ConsoleGetEvent ends the menu.
    for (;;) {
        ScreenHideCaret();
        if (ConsoleGetEvent(kMaskMenu, &event, -1, 1) != 0) return false;
        if (event.What != EventNotify) return true;
        gui->DispatchEvent(frames, frames ? frames->Active : nullptr, event);
    }
}

// A text item without a submenu becomes the event's command (true); an item with one opens it.
bool Choose(int menu, int item, GEvent &event, bool &openSub) {
    const MenuItem *it = ItemOf(menu, item);
    if (!it || !IsText(*it)) return false;
    if (ValidMenu(it->SubMenu)) {
        openSub = true;
        return false;
    }
    // The event is left untouched, and the loop stays open.
    if (it->Cmd < 0) return false; // a submenu whose menu never came: nothing to deliver
    // Cleared so no field of the key or mouse event that chose the item carries into the command.
    event = GEvent{};
    event.What = EventCommand;
    event.View = frames ? frames->Active : nullptr;
    event.Command = it->Cmd;
    return true;
}

bool Holds(const MenuPlace &place, const GEvent &event) {
    // Half-open bounds: the cell at X + W is already outside.
    return event.X >= place.X && event.X < place.X + place.W && event.Y >= place.Y &&
           event.Y < place.Y + place.H;
}

// The item of a level under the pointer, or -1.
int ItemUnder(const MenuPlace &place, const GEvent &event) {
    if (!Holds(place, event)) return -1;
    // The bar needs only the column. A box passes box-relative cells and its visible item rows, H
    // minus the two border rows.
    if (!place.Vertical) return MenuBarItemAt(place.Menu, event.X - place.X);
    return PopupMenuItemAt(place.Menu, place.W, event.X - place.X, event.Y - place.Y, place.Top, place.H - 2);
}

// The pointer is on the item of the parent that opened the box below it.
bool OnOpener(const MenuPlace *parent, const GEvent &event) {
    // Lets the pointer cross from the opening item into its box without the box treating the drag
    // as leaving.
    return parent && parent->Selected >= 0 && ItemUnder(*parent, event) == parent->Selected;
}

// The screen under a menu, given back when it closes. Without memory for it the menu opens all
// the same, and the next frame update repaints the area.
class SavedBox {
  public:
    // The read happens before the menu draws over the area. If the allocation fails, Cells stays
    // empty and the destructor writes nothing back.
    SavedBox(int x, int y, int w, int h) : X(x), Y(y), W(w), H(h) {
        try {
            // Multiplied in size_t so a large box cannot overflow int.
            Cells.resize(std::size_t(w) * std::size_t(h));
            ScreenReadBox(x, y, w, h, Cells.data());
        } catch (const std::bad_alloc &) {
            Cells.clear();
        }
    }
    ~SavedBox() {
        if (!Cells.empty()) ScreenWriteBox(X, Y, W, H, Cells.data());
    }
    SavedBox(const SavedBox &) = delete;
    SavedBox &operator=(const SavedBox &) = delete;

  private:
    int X, Y, W, H;
    std::vector<TCell> Cells;
};

// The caret as the view left it comes back when the menu closes.
class CaretKeeper {
  public:
    // Records only whether the caret was shown. The destructor shows it again but never hides it,
    // since ReadMenuEvent hides it while the menu runs.
    CaretKeeper() : Shown(ScreenIsCaretShown()) {}
    ~CaretKeeper() {
        if (Shown) ScreenShowCaret();
    }
    CaretKeeper(const CaretKeeper &) = delete;
    CaretKeeper &operator=(const CaretKeeper &) = delete;

  private:
    bool Shown;
};

// The table's own count of changes, and its storage in case it was replaced as a whole.
struct MenuTableState {
    // Starts at all ones, so a default state compares unequal to the table as first seen unless
    // the change counter holds that exact value. Entries and Count catch a table replaced as a
    // whole even when the counter matches.
    unsigned long long Changes = ~0ull;
    const MenuEntry *Entries = nullptr;
    std::size_t Count = 0;
    friend bool operator==(const MenuTableState &, const MenuTableState &) = default;
};

// Everything a bar row is drawn from.
struct BarSource {
    // Colours and the separator glyph are part of the key, so a colour change rebuilds the row
    // even when the items did not change.
    int X = -1, Y = -1, Width = 0, Menu = -1, Selected = -1;
    MenuTableState Table;
    std::size_t ItemCount = 0;
    TAttr Colors[5] = {};
    char32_t Separator = 0;
    friend bool operator==(const BarSource &, const BarSource &) = default;
};

BarSource BarSourceOf(int x, int y, int width, int menu, int selected) {
    BarSource s{.X = x,
                .Y = y,
                .Width = width,
                .Menu = menu,
                .Selected = selected,
                .Table = {MenuTableChanges(), Menus.data(), Menus.size()},
                .ItemCount = ValidMenu(menu) ? Menus[std::size_t(menu)].Items.size() : 0};
    // The order fixes the Colors index of each colour, and the loop below copies exactly these
    // five.
    const UiColor colors[] = {UiColor::MenuBackground, UiColor::MenuNormalItem, UiColor::MenuNormalChar,
                              UiColor::MenuActiveItem, UiColor::MenuActiveChar};
    for (int i = 0; i < 5; i++)
        s.Colors[i] = ColorOf(colors[i]);
    s.Separator = GetDrawChar(5);
    return s;
}

// The bar row as last drawn, what it was drawn from, and the frame's menu as last looked up.
struct DrawnBar {
    BarSource Source;
    std::vector<TCell> Row;
    unsigned long long RowWritten = 0;
    std::string FrameMenu;
    MenuTableState FrameMenuTable;
    int FrameMenuIndex = -1;
};

// One cache shared by DrawMenuBar, DrawFrameMenuBar and the bar loop, since all of them draw the
// same row.
DrawnBar LastBar;

} // namespace

// Only the first "&" counts: "A&&B" gives "&", and a trailing "&" gives 0. The byte is read as
// unsigned so values above 127 never turn negative.
int MenuHotKey(const char *text) {
    if (!text) return 0;
    const char *amp = std::strchr(text, '&');
    if (!amp || !amp[1]) return 0;
    return AsciiUpper(static_cast<unsigned char>(amp[1]));
}

void DrawMenuBar(int x, int y, int menu, int selected) {
    int width = 0, h = 0;
    ScreenSize(width, h);
    // The width runs from x to the right edge of the screen, so a bar starting at or past that
    // edge draws nothing.
    width -= x;
    if (width <= 0) return;
    DrawnBar &drawn = LastBar;
    const BarSource source = BarSourceOf(x, y, width, menu, selected);
    if (drawn.Source == source) {
        // The frame asks for its bar on every update; it is built again only when what it shows
        // changed, and written again only when something else wrote over its row.
        if (ScreenRowWritten(y) != drawn.RowWritten) {
            ScreenWriteBox(x, y, width, 1, drawn.Row.data());
            drawn.RowWritten = ScreenRowWritten(y);
        }
        return;
    }
    const TAttr back = ColorOf(UiColor::MenuBackground);
    std::vector<TCell> &row = drawn.Row;
    row.assign(std::size_t(width), TCell{U' ', back});
    if (ValidMenu(menu)) {
        const MenuEntry &entry = Menus[std::size_t(menu)];
        // Column 0 stays a blank. Items then follow as blank, text, blank, and a separator takes
        // one cell, until the row is full.
        int col = 1;
        for (int i = 0; i < entry.Count() && col < width; i++) {
            const MenuItem &item = entry.Items[std::size_t(i)];
            int cells = BarCells(item);
            if (!IsText(item)) {
                PutCharCells(row.data(), col, width, GetDrawChar(5), back, 1);
            } else {
                bool active = i == selected;
                TAttr attr = ColorOf(active ? UiColor::MenuActiveItem : UiColor::MenuNormalItem);
                TAttr hot = ColorOf(active ? UiColor::MenuActiveChar : UiColor::MenuNormalChar);
                PutCharCells(row.data(), col, width, U' ', attr, cells);
                PutHotStringCells(row.data(), col + 1, width, item.Name.c_str(), attr, hot, cells - 2);
            }
            col += cells;
        }
    }
    ScreenWriteBox(x, y, width, 1, row.data());
    // Stored only after the write, so a later call with the same inputs takes the fast path.
    drawn.Source = source;
    drawn.RowWritten = ScreenRowWritten(y);
}

void DrawFrameMenuBar(GFrame *frame) {
    DrawnBar &drawn = LastBar;
    const MenuTableState table{MenuTableChanges(), Menus.data(), Menus.size()};
    // LookupMenu runs again only when the frame's menu name or the table changes. An index that is
    // not a valid menu draws a blank bar row.
    if (frame->Menu != drawn.FrameMenu || table != drawn.FrameMenuTable) {
        drawn.FrameMenu = frame->Menu;
        drawn.FrameMenuTable = table;
        drawn.FrameMenuIndex = LookupMenu(frame->Menu.c_str());
    }
    DrawMenuBar(0, 0, drawn.FrameMenuIndex, -1);
}

// The first item gives 2. After a first item of four visible characters, which takes six cells,
// the second gives 1 + 6 + 1 = 8.
int MenuBarItemColumn(int menu, int item) {
    if (!ItemOf(menu, item)) return -1;
    int col = 1;
    for (int i = 0; i < item; i++)
        col += BarCells(Menus[std::size_t(menu)].Items[std::size_t(i)]);
    return col + 1;
}

int MenuBarItemAt(int menu, int x) {
    if (!ValidMenu(menu)) return -1;
    const MenuEntry &entry = Menus[std::size_t(menu)];
    int col = 1;
    // The loop stops once an item starts past x. Column 0 therefore gives -1, and so does a cell
    // on a separator.
    for (int i = 0; i < entry.Count() && col <= x; i++) {
        int cells = BarCells(entry.Items[std::size_t(i)]);
        if (x < col + cells) return IsText(entry.Items[std::size_t(i)]) ? i : -1;
        col += cells;
    }
    return -1;
}

void PopupMenuSize(int menu, int &width, int &count) {
    width = count = 0;
    if (!ValidMenu(menu)) return;
    for (const MenuItem &item : Menus[std::size_t(menu)].Items)
        if (IsText(item)) width = std::max(width, HotTextLength(item.Name.c_str()));
    count = Menus[std::size_t(menu)].Count();
}

int DrawPopupMenu(int x, int y, int menu, int selected, int boxWidth, int rows, int top) {
    if (!ValidMenu(menu)) return -1;
    int width = 0, n = 0;
    PopupMenuSize(menu, width, n);
    // The natural width is longest text + 4: a border and a blank on the left, then the arrow
    // column and a border on the right. The text starts at column 2.
    const int w = boxWidth > 0 ? boxWidth : width + 4;
    if (rows < 0) rows = n;
    const TAttr back = ColorOf(UiColor::MenuBackground);
    // At least one cell, so data() points at storage even for a zero width.
    std::vector<TCell> row(static_cast<std::size_t>(std::max(w, 1)));
    auto frameRow = [&](int left, int fill, int right) {
        FillCells(row.data(), GetDrawChar(fill), back, w);
        PutCharCells(row.data(), 0, w, GetDrawChar(left), back, 1);
        PutCharCells(row.data(), w - 1, w, GetDrawChar(right), back, 1);
    };
    frameRow(0, 4, 1);
    ScreenWriteBox(x, y, w, 1, row.data());
    for (int r = 0; r < rows && top + r < n; r++) {
        const int i = top + r;
        const MenuItem &item = Menus[std::size_t(menu)].Items[std::size_t(i)];
        if (!IsText(item)) {
            frameRow(5, 4, 5);
        } else {
            bool active = i == selected;
            TAttr attr = ColorOf(active ? UiColor::MenuActiveItem : UiColor::MenuNormalItem);
            TAttr hot = ColorOf(active ? UiColor::MenuActiveChar : UiColor::MenuNormalChar);
            FillCells(row.data(), U' ', attr, w);
            const std::string &name = item.Name;
            // Text after a tab is a hint drawn right-aligned, ending before the arrow column, with
            // the hot colour equal to the item colour so nothing in it stands out.
            std::size_t tab = name.find('\t');
            // The text stops short of the arrow column, so a clipped box keeps its border.
            const int textEnd = std::max(w - 2, 0);
            if (tab != std::string::npos) {
                std::string hint = name.substr(tab + 1);
                int len = HotTextLength(hint.c_str());
                PutHotStringCells(row.data(), w - 2 - len, textEnd, hint.c_str(), attr, attr, len);
            }
            // With no tab, substr takes the whole name.
            std::string text = name.substr(0, tab);
            PutHotStringCells(row.data(), 2, textEnd, text.c_str(), attr, hot, HotTextLength(text.c_str()));
            if (ValidMenu(item.SubMenu)) PutCharCells(row.data(), w - 2, w, GetDrawChar(11), attr, 1);
            // The borders are put back last because the fill and text above wrote across the whole
            // row.
            PutCharCells(row.data(), 0, w, GetDrawChar(5), back, 1);
            PutCharCells(row.data(), w - 1, w, GetDrawChar(5), back, 1);
        }
        ScreenWriteBox(x, y + r + 1, w, 1, row.data());
    }
    frameRow(2, 4, 3);
    // The bottom border goes below the last row that could be shown, counted from the box's top
    // row.
    ScreenWriteBox(x, y + std::min(rows, n) + 1, w, 1, row.data());
    return 0;
}

int PopupMenuItemAt(int menu, int width, int x, int y, int top, int rows) {
    if (!ValidMenu(menu)) return -1;
    int n = Menus[std::size_t(menu)].Count();
    if (rows < 0) rows = n;
    // Column 0, column width - 1 and row 0 are border cells. Row y shows item top + y - 1, so with
    // top 3 row 1 is item 3.
    if (x < 1 || x > width - 2 || y < 1 || y > rows) return -1;
    int i = top + y - 1;
    return i < n && IsTextItem(menu, i) ? i : -1;
}

int RunPopupMenu(int x, int y, int menu, GEvent &event, MenuPlace *parent) {
    if (!ValidMenu(menu)) return -1;
    int sw = 0, sh = 0;
    ScreenSize(sw, sh);
    int width = 0, n = 0;
    PopupMenuSize(menu, width, n);
    // Clipped to the screen, so w <= sw and h <= sh, and the clamps below never go negative.
    const int w = std::min(width + 4, sw), h = std::min(n + 2, sh);
    // A box that would pass the right edge moves. A popup with no parent ends at x. A pulldown
    // from the bar is pushed against the right edge. A submenu opens to the left of its parent,
    // sharing its border column: parent X 30 and w 12 give x 19.
    if (x + w > sw) {
        if (!parent)
            x = x - w + 1;
        else if (!parent->Vertical)
            x = sw - w;
        else
            x = parent->X - w + 1;
    }
    // A submenu starts one row above its opening item. Moved up by h - 3, its last item lands on
    // the opening row. A popup with no parent instead ends at y.
    if (y + h > sh) y = parent ? y - h + 3 : y - h + 1;
    x = std::max(0, std::min(x, sw - w));
    y = std::max(0, std::min(y, sh - h));
    const int rows = std::max(h - 2, 0); // fewer than the items when the screen is too low

    MenuPlace place;
    place.Parent = parent;
    place.Menu = menu;
    place.Vertical = 1;
    place.X = x;
    place.Y = y;
    place.W = w;
    place.H = h;
    // Declared before anything is drawn. On return the area, including what submenus drew over it,
    // is written back before the caller redraws its own level.
    SavedBox saved(x, y, w, h);
    CaretKeeper caret;

    int sel = FirstItem(menu);
    bool mouseMode = false;
    // When the opening event is a mouse event, the selection follows the pointer (-1 off the box)
    // and drags can leave the box. What is then cleared, so a return with no choice does not hand
    // the opening event back.
    if (event.What & 0xF0) {
        sel = ItemUnder(place, event);
        mouseMode = true;
    }
    event.What = EventNone;

    bool openSub = false;
    int result = 0;
    while (result == 0) {
        // With 5 visible rows, top 0 and sel 7, Top becomes 3.
        if (sel >= 0 && rows > 0) { // the selection stays in sight
            if (sel < place.Top) place.Top = sel;
            if (sel >= place.Top + rows) place.Top = sel - rows + 1;
        }
        place.Selected = sel;
        DrawPopupMenu(x, y, menu, sel, w, rows, place.Top);
        // The submenu opens after this box is drawn so it lies on top. Its left border overlaps
        // this box's right border, and its top sits one row above the selected item.
        if (openSub) {
            openSub = false;
            int sub = SubMenuOf(menu, sel);
            // However the table came to be, boxes nest only so deep: each level is a loop here.
            if (sub >= 0 && Levels(&place) < kMaxMenuDepth) {
                int r = RunPopupMenu(x + w - 1, y + sel - place.Top, sub, event, &place);
                // 1 means chosen and -3 means close everything, so both pass up. A -1 means only
                // the submenu closed, and this box keeps reading.
                if (r == 1 || r == -3) {
                    result = r;
                    break;
                }
            }
        }
        if (!ReadMenuEvent(event)) {
            result = -1;
            break;
        }
        switch (event.What) {
        case EventKeyDown: {
            TKeyCode key = event.Code & KeyCompareMask;
            // Each box reposts the key and closes, so Left or Right travels up through every box
            // to the bar, which moves to the neighbouring item and opens its pulldown.
            if (key == KeyLeft || key == KeyRight) {
                ConsolePutEvent(event); // the level above acts on it
                result = -1;
            } else if (key == KeyEsc) {
                result = -1;
            } else if (key == KeyEnter) {
                if (Choose(menu, sel, event, openSub)) result = 1;
            } else if (key == KeyUp || key == KeyDown) {
                int next = StepItem(menu, sel, key == KeyUp ? -1 : 1);
                if (next >= 0) sel = next;
            } else if (key == KeyHome || key == KeyPgUp) {
                sel = FirstItem(menu);
            } else if (key == KeyEnd || key == KeyPgDn) {
                sel = LastItem(menu);
            } else if (key < 0x100) {
                int hit = HotItem(menu, int(key));
                if (hit >= 0) {
                    sel = hit;
                    if (Choose(menu, sel, event, openSub)) result = 1;
                }
            }
            break;
        }
        case EventMouseDown:
            if (Holds(place, event)) {
                sel = ItemUnder(place, event);
                mouseMode = true;
                openSub = true;
            } else {
                // Under a parent the press is reposted so an outer level can act on it. A
                // top-level popup just closes.
                if (parent) ConsolePutEvent(event);
                result = -1;
            }
            break;
        case EventMouseMove:
            // Only drags count, and only in mouse mode. The search finds the innermost open level
            // under the pointer. Over no level, or back on the opening item of the parent, the
            // selection is cleared and the box stays open. Over any other level the move is
            // reposted and this box closes, letting that level take it.
            if (!event.Buttons) break;
            if (Holds(place, event)) {
                sel = ItemUnder(place, event);
                openSub = true;
            } else if (mouseMode) {
                const MenuPlace *level = parent;
                while (level && !Holds(*level, event))
                    level = level->Parent;
                if (!level || (level == parent && OnOpener(parent, event))) {
                    sel = -1;
                } else {
                    ConsolePutEvent(event);
                    result = -1;
                }
            }
            break;
        // Outside the box sel keeps its value. A release on an item with a submenu does nothing,
        // leaving that submenu open.
        case EventMouseUp: {
            bool inside = Holds(place, event);
            if (inside) sel = ItemUnder(place, event);
            if (sel >= 0) {
                bool ignored = false;
                if (SubMenuOf(menu, sel) < 0 && Choose(menu, sel, event, ignored)) result = 1;
            } else if (!OnOpener(parent, event)) {
                if (inside) {
                    result = -1;
                } else {
                    ConsolePutEvent(event);
                    // The release is reposted and -3 closes every level.
                    result = -3;
                }
            }
            break;
        }
        case EventCommand:
            // The resize command stays in the event for the caller, as the header says.
            if (event.Command == CmdScreenResized) result = -3;
            break;
        default: break;
        }
    }
    if (result == 1) return 1;
    // Only a box with a parent passes -3 up. A top-level popup gives -1.
    return result == -3 && parent ? -3 : -1;
}

int RunMenuBar(GEvent &event, char key) {
    if (!frames) return -1;
    const int menu = LookupMenu(frames->Menu.c_str());
    int sw = 0, sh = 0;
    ScreenSize(sw, sh);
    // Rebuilt on each run: the bar is row 0 across the whole screen.
    MenuBarPlace = MenuPlace{};
    MenuBarPlace.Menu = menu;
    MenuBarPlace.W = sw;
    MenuBarPlace.H = 1;
    int result = 0;
    {
        SavedBox saved(0, 0, sw, 1);
        CaretKeeper caret;

        // The selection starts at the first item, then the hot key's item if one matches, then the
        // item under a mouse press (which may be -1).
        int sel = FirstItem(menu);
        if (key) {
            int hit = HotItem(menu, static_cast<unsigned char>(key));
            if (hit >= 0) sel = hit;
        }
        if (event.What == EventMouseDown) sel = ItemUnder(MenuBarPlace, event);

        // True from the start, so the selected item's pulldown opens before the first event is
        // read.
        bool openSub = true;
        while (result == 0) {
            MenuBarPlace.Selected = sel;
            DrawMenuBar(0, 0, menu, sel);
            if (openSub) {
                openSub = false;
                int sub = SubMenuOf(menu, sel);
                if (sub >= 0) {
                    // The box starts two columns left of the item text, so its own text at x + 2
                    // lines up with the bar text: the first item gives x 0.
                    int r = RunPopupMenu(MenuBarItemColumn(menu, sel) - 2, 1, sub, event, &MenuBarPlace);
                    if (r == 1 || r == -3) {
                        // A -3 from the pulldown becomes -1, because the bar returns only 1 or -1.
                        result = r == 1 ? 1 : -1;
                        break;
                    }
                }
            }
            if (!ReadMenuEvent(event)) {
                result = -1;
                break;
            }
            switch (event.What) {
            case EventKeyDown: {
                TKeyCode code = event.Code & KeyCompareMask;
                if (code == KeyLeft || code == KeyRight) {
                    int next = StepItem(menu, sel, code == KeyLeft ? -1 : 1);
                    if (next >= 0) sel = next;
                    openSub = true;
                } else if (code == KeyHome || code == KeyEnd) {
                    sel = code == KeyHome ? FirstItem(menu) : LastItem(menu);
                    openSub = true;
                } else if (code == KeyEsc) {
                    result = -1;
                } else if (code == KeyEnter) {
                    if (Choose(menu, sel, event, openSub)) result = 1;
                } else if (code < 0x100) {
                    int hit = HotItem(menu, int(code));
                    if (hit >= 0) {
                        sel = hit;
                        if (Choose(menu, sel, event, openSub)) result = 1;
                    }
                }
                break;
            }
            case EventMouseDown:
                // A press that reaches the bar off row 0 was outside every box, since boxes repost
                // such presses after closing.
                if (event.Y != 0) {
                    result = -1;
                } else {
                    int item = ItemUnder(MenuBarPlace, event);
                    if (item >= 0 && item == sel) {
                        result = -1; // a press on the open item closes the menu
                    } else {
                        sel = item;
                        openSub = item >= 0;
                    }
                }
                break;
            case EventMouseMove:
                if (!event.Buttons) break;
                // Dragging off the bar row clears the selection, and the pulldown is reopened (or
                // none) for the new selection.
                sel = event.Y == 0 ? ItemUnder(MenuBarPlace, event) : -1;
                openSub = true;
                break;
            case EventMouseUp:
                if (event.Y == 0) sel = ItemUnder(MenuBarPlace, event);
                // A release over nothing closes the bar. A release over an item with a submenu
                // keeps the bar open.
                if (sel < 0) {
                    result = -1;
                } else if (SubMenuOf(menu, sel) < 0) {
                    bool ignored = false;
                    if (Choose(menu, sel, event, ignored)) result = 1;
                }
                break;
            case EventCommand:
                if (event.Command == CmdScreenResized) result = -1;
                break;
            default: break;
            }
        }
        // Leaves LastBar describing the bar with nothing selected, which is how DrawFrameMenuBar
        // asks for it. After that the saved row is written back.
        DrawMenuBar(0, 0, menu, -1);
    }
    return result == 1 ? 1 : -1;
}

// Queues a command carrying the key instead of running the bar loop here, so the loop starts when
// the queued command is dispatched.
int GFrame::OpenMenuByKey(char key) {
    GEvent event;
    event.What = EventCommand;
    event.Command = CmdMenuByKey;
    event.Param1 = key;
    ConsoleQueueCommand(event);
    return 0;
}

int GFrame::ShowPopupMenu(const char *name) {
    GEvent event;
    event.What = EventCommand;
    event.Command = CmdPopupMenu;
    // The index is looked up now. A null name is looked up as an empty one.
    event.Param1 = LookupMenu(name ? name : "");
    ConsoleQueueCommand(event);
    return 0;
}
