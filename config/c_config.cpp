/*
 * Reads a compiled configuration image into the program's macros, menus, colours, settings, modes,
 * event maps and colorizers. ReadConfigImage checks the signature and version words when asked,
 * then an ImageReader walks the records from byte 8. Read sends each top-level record to a block
 * reader, and these share the Next and Expect primitives, the first-failure offset and the name
 * indexes. Modes, event maps and colorizers are made through a ConfigObjects that owns them.
 * References that may point forward, macro ids and state numbers, are collected and checked at the
 * end of the image or block.
 */
#include "config/c_config.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "config/c_bind.h"
#include "config/c_builtin.h"
#include "config/c_cnf.h"
#include "config/c_color.h"
#include "config/c_commands.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "config/g_menu.h"
#include "highlight/c_hilit.h"
#include "highlight/h_machine.h"
#include "views/gui.h"
#include "views/o_messages.h"

using namespace cnf;

std::string ConfigSourcePath;

ConfigObjects::ConfigObjects() = default;
ConfigObjects::~ConfigObjects() {
    // Newest first, as the members would go: each takes itself off the head of its list, rather
    // than from the far end of it.
    auto freeNewestFirst = [](auto &objects) {
        while (!objects.empty())
            objects.pop_back();
    };
    freeNewestFirst(Colorizers);
    freeNewestFirst(Modes);
    freeNewestFirst(EventMaps);
}

// The EEventMap constructor links the new map at the head of the global ::EventMaps list; this
// vector only owns it, and freeing it unlinks it.
EEventMap *ConfigObjects::NewEventMap(const std::string &name, EEventMap *parent) {
    EventMaps.push_back(std::make_unique<EEventMap>(name, parent));
    return EventMaps.back().get();
}

// Unlike an event map, a mode is put on the global ::Modes list here, at its head, so a walk of
// that list meets the newest mode of a name first.
EMode *ConfigObjects::NewMode(EMode *parent, EEventMap *eventMap, const std::string &name) {
    Modes.push_back(std::make_unique<EMode>(parent, eventMap, name.c_str()));
    EMode *mode = Modes.back().get();
    mode->next = ::Modes;
    ::Modes = mode;
    return mode;
}

EColorize *ConfigObjects::NewColorizer(const std::string &name, EColorize *parent) {
    Colorizers.push_back(std::make_unique<EColorize>(name.c_str(), parent));
    return Colorizers.back().get();
}

namespace {

// Far more than any configuration needs: the built-in one is about 18 KB.
constexpr std::uintmax_t kMaxConfigFileSize = 64u << 20;

// The longest interface colour name a global section may build ("PLAIN.Keyword").
constexpr std::size_t kMaxColorName = 31;

// The match flags a transition record may carry; a record with any other bit set fails.
constexpr int kTransFlags = hmf::LineStart | hmf::LineEnd | hmf::NoCase | hmf::InSet | hmf::NotInSet |
                            hmf::PlainNext | hmf::StopAtEnd | hmf::NoConsume | hmf::RecordNew;
// With either of these, the transition's text is a character set and matches one character.
constexpr int kTransSetFlags = hmf::InSet | hmf::NotInSet;
// The option bits a state-options record may carry; any other bit fails the record.
constexpr int kStateOptions = hso::NoCase | hso::ColorOfNext | hso::RescanNotKeyword;

std::string Printed(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 256-byte buffer, so vsnprintf cuts longer output at 255 characters.
std::string Printed(const char *fmt, ...) {
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    return line;
}

// A linear scan of CommandTable, giving the ids a command item may name besides macros.
bool IsBuiltinCommand(int id) {
    for (int i = 0; i < CommandTableCount; i++)
        if (CommandTable[i].Id == id) return true;
    return false;
}

// Whether following parent links from `from` reaches `target`; a new link from target to from
// would then close a loop. Links are never made into loops, so the walk ends.
template <class T> bool Reaches(T *from, const T *target, T *T::*parent) {
    for (T *at = from; at; at = at->*parent)
        if (at == target) return true;
    return false;
}

// The objects of one kind by name, as the lookup along their list finds them (the newest of a
// name), so that an image of many modes, event maps or colorizers costs no walk along the list
// for each. Filled from the list at its first use; the read adds what it makes.
template <class T> class NameIndex {
  public:
    // Keeps a reference to the list head, not its value, so the first Find reads the list as it
    // stands then, including objects linked after construction.
    explicit NameIndex(T *const &head) : Head(head) {}
    T *Find(const std::string &name) {
        if (!Filled) {
            // try_emplace keeps the first object of each name met from the head, which is the
            // newest, the same one a walk by name would find.
            for (T *at = Head; at; at = at->next)
                ByName.try_emplace(at->Name, at);
            Filled = true;
        }
        auto it = ByName.find(name);
        return it == ByName.end() ? nullptr : it->second;
    }
    // Before the index is filled, nothing is stored, because the fill will find the object on its
    // list. After that, assignment lets the new object replace an older one of the same name, as
    // the newest wins.
    T *Made(T *made) {
        if (Filled) ByName[made->Name] = made;
        return made;
    }

  private:
    T *const &Head;
    bool Filled = false;
    std::unordered_map<std::string, T *> ByName;
};

// One read of an image. Every failure stops the read at once and leaves the position where it
// happened; what was built until then stays.
class ImageReader {
  public:
    // Pos is clamped to the size so that Size - Pos in Next never wraps below zero; an image
    // shorter than its header then fails at its first record.
    ImageReader(const unsigned char *data, std::size_t size, std::size_t start, ConfigObjects &owner,
                std::string &diagnostics)
        : Data(data), Size(size), Pos(start < size ? start : size), Owner(owner), Diag(diagnostics) {}

    bool Read();
    long FailOffset() const { return long(Failed ? FailedAt : Pos); }

  private:
    struct Record {
        int Kind = CF_NO_DATA;
        std::size_t At = 0; // the offset of its kind byte
        std::size_t Length = 0;
        const unsigned char *Payload = nullptr;
    };
    // A state number a colorizer names before it may have that many states.
    struct StateUse {
        std::size_t At;
        int State;
        bool MayStay; // -1 keeps the current state
    };
    // A command item that runs a macro, which must exist once the whole image is read.
    struct MacroUse {
        std::size_t At;
        int Index;
    };

    // Only the first failure's offset is kept. Fail returns false so that callers can return it
    // directly.
    bool Fail(std::size_t at) {
        if (!Failed) FailedAt = at;
        Failed = true;
        return false;
    }
    bool Fail() { return Fail(Pos); }

    // The primitives. A header needs 3 bytes, its payload must lie inside the image, a text ends
    // in its one NUL, a number is exactly 4 bytes and a marker has none.
    bool Next(Record &r);
    bool Text(const Record &r, std::string &out);
    bool Number(const Record &r, int &out);
    // A marker has an empty payload; anything else fails at its kind byte.
    bool Marker(const Record &r) { return r.Length == 0 || Fail(r.At); }
    bool Expect(int kind, Record &r);
    bool ExpectString(std::string &out);
    bool ExpectInt(int &out);
    bool ExpectMarker(int kind);
    bool Parent(std::string &parent);
    bool SettingValue(bool &isText, std::string &text, int &number);

    bool CommandBlock(const char *name, int &index);
    bool Menu(const Record &r);
    bool Global(const Record &r);
    bool Mode(const Record &r);
    bool EventMap(const Record &r);
    bool Colorizer(const Record &r);
    bool ColorizerColors(EColorize *c);
    bool KeywordList(KeywordTable &table, TAttr colour);
    bool HighlightState(EColorize *c, const Record &r);
    bool Transition(EColorize *c, const Record &r, std::vector<StateUse> &uses);
    bool StateOptions(EColorize *c, const Record &r, std::vector<StateUse> &uses);
    bool End();

    const unsigned char *Data;
    std::size_t Size;
    std::size_t Pos;
    ConfigObjects &Owner;
    std::string &Diag;
    bool Failed = false;
    std::size_t FailedAt = 0;
    std::vector<MacroUse> MacroUses;
    NameIndex<EMode> ModeIndex{::Modes};
    NameIndex<EEventMap> EventMapIndex{::EventMaps};
    NameIndex<EColorize> ColorizerIndex{::Colorizers};
};

// Reads one header and skips its payload, leaving Pos on the next record. The length is
// little-endian, so bytes 0x05 0x01 give 261. A payload that runs past the image fails at the
// offset just after its header, since Pos has moved by then.
bool ImageReader::Next(Record &r) {
    r = Record();
    if (Size - Pos < kRecordHeaderSize) return Fail();
    r.At = Pos;
    r.Kind = Data[Pos];
    r.Length = std::size_t(Data[Pos + 1]) | std::size_t(Data[Pos + 2]) << 8;
    Pos += kRecordHeaderSize;
    if (r.Length > Size - Pos) return Fail();
    r.Payload = Data + Pos;
    Pos += r.Length;
    return true;
}

// The payload must end in a NUL with no other NUL before it. "ab" is the 3 bytes a, b, NUL and
// gives a 2-character string, while a 0-length payload fails.
bool ImageReader::Text(const Record &r, std::string &out) {
    if (r.Length == 0 || r.Payload[r.Length - 1] != 0) return Fail(r.At);
    if (std::memchr(r.Payload, 0, r.Length - 1)) return Fail(r.At);
    out.assign(reinterpret_cast<const char *>(r.Payload), r.Length - 1);
    return true;
}

// Assembles four little-endian bytes and converts them to int, so FF FF FF FF reads as -1.
bool ImageReader::Number(const Record &r, int &out) {
    if (r.Length != 4) return Fail(r.At);
    std::uint32_t v = std::uint32_t(r.Payload[0]) | std::uint32_t(r.Payload[1]) << 8 |
                      std::uint32_t(r.Payload[2]) << 16 | std::uint32_t(r.Payload[3]) << 24;
    out = static_cast<int>(v);
    return true;
}

// A record of another kind fails at Pos, which is already past that record.
bool ImageReader::Expect(int kind, Record &r) {
    if (!Next(r)) return false;
    return r.Kind == kind || Fail();
}

bool ImageReader::ExpectString(std::string &out) {
    Record r;
    return Expect(CF_STRING, r) && Text(r, out);
}

bool ImageReader::ExpectInt(int &out) {
    Record r;
    return Expect(CF_INT, r) && Number(r, out);
}

bool ImageReader::ExpectMarker(int kind) {
    Record r;
    return Expect(kind, r) && Marker(r);
}

// The parent record after a mode, event map or colorizer: empty, or an empty text, for none.
bool ImageReader::Parent(std::string &parent) {
    Record r;
    if (!Expect(CF_PARENT, r)) return false;
    parent.clear();
    // A 0-length payload and a text of just its NUL both mean no parent.
    return r.Length == 0 || Text(r, parent);
}

// The value after a setting record: a text or a number.
bool ImageReader::SettingValue(bool &isText, std::string &text, int &number) {
    Record v;
    if (!Next(v)) return false;
    isText = v.Kind == CF_STRING;
    if (isText) return Text(v, text);
    return v.Kind == CF_INT ? Number(v, number) : Fail();
}

bool ImageReader::Read() {
    // The first record is the source path text, stored in ConfigSourcePath before anything else is
    // read.
    if (!ExpectString(ConfigSourcePath)) return false;
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        bool ok;
        switch (r.Kind) {
        case CF_MACRO: {
            std::string name;
            int index;
            ok = Text(r, name) && CommandBlock(name.c_str(), index);
            break;
        }
        case CF_MENU: ok = Menu(r); break;
        case CF_GLOBAL: ok = Global(r); break;
        case CF_MODE: ok = Mode(r); break;
        case CF_EVENT_MAP: ok = EventMap(r); break;
        case CF_COLORIZER: ok = Colorizer(r); break;
        // The end record must be a marker; bytes after it are not read.
        case CF_END_CONFIG: return Marker(r) && End();
        default: return Fail();
        }
        if (!ok) return false;
    }
}

// The checks that need the whole image: the macros that command items run, and a mode.
bool ImageReader::End() {
    // Macros may be defined after the items that run them, so each use is checked only here, by
    // IsMacroIndex, once every block has been read.
    for (const MacroUse &use : MacroUses)
        if (!IsMacroIndex(use.Index)) {
            Diag += Printed("Bad Command Id: %ld\n", long(use.Index | kCommandMacroBit));
            return Fail(use.At);
        }
    // An image made elsewhere may have a menu open itself: such a link would nest boxes for ever.
    BoundMenuDepth();
    // Modes is the global list, so a mode from an earlier read also satisfies this check.
    return Modes != nullptr || Fail();
}

bool ImageReader::CommandBlock(const char *name, int &index) {
    // NewMacro makes the macro before its id is read. A null name gives an anonymous block, as
    // menu items, keys and abbreviations use.
    index = NewMacro(name);
    int id;
    if (index < 0) return Fail(); // no macro id is left
    if (!ExpectInt(id)) return false;
    // The image repeats the id it expects, the index with kCommandMacroBit set, so its macro
    // numbering must follow the order in which macros are made here: a macro given index 3 must
    // carry 3 | kCommandMacroBit.
    if (id != (index | kCommandMacroBit)) {
        Diag +=
            Printed("Bad Command map %s -> %ld != %ld\n", name ? name : "(anonymous)", long(index), long(id));
        return Fail();
    }
    // In a block named exactly "xx", a command item with command 0 or repeat 0 is skipped rather
    // than checked.
    const bool dropsNothing = name && std::strcmp(name, "xx") == 0;
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        std::string text;
        int value;
        switch (r.Kind) {
        case CF_END: return Marker(r);
        case CF_STRING:
            if (!Text(r, text)) return false;
            AddMacroString(index, text);
            break;
        case CF_INT:
            if (!Number(r, value)) return false;
            AddMacroNumber(index, value);
            break;
        case CF_VARIABLE:
            if (!Number(r, value)) return false;
            AddMacroVariable(index, value);
            break;
        case CF_CONCAT:
            if (!Marker(r)) return false;
            AddMacroConcat(index);
            break;
        case CF_COMMAND: {
            int command, repeat, ignoreFailure;
            if (!Number(r, command) || !ExpectInt(repeat) || !ExpectInt(ignoreFailure)) return false;
            if ((command == 0 || repeat == 0) && dropsNothing) break;
            // A macro id has the bit set and an index below kMaxMacroCount. A built-in id is
            // positive, below the bit and in CommandTable. Repeat must be at least 1, and
            // ignoreFailure must be 0 or 1.
            bool isMacro = command >= kCommandMacroBit && command < kCommandMacroBit + kMaxMacroCount;
            bool known = isMacro || (command > 0 && command < kCommandMacroBit && IsBuiltinCommand(command));
            if (!known || repeat < 1 || (ignoreFailure != 0 && ignoreFailure != 1)) {
                Diag += Printed("Bad Command Id: %ld\n", long(command));
                return Fail();
            }
            // The check that the macro exists waits for End, which uses this record's offset if it
            // fails.
            if (isMacro) MacroUses.push_back({r.At, command & ~kCommandMacroBit});
            AddMacroCommand(index, command, repeat, ignoreFailure);
            break;
        }
        default: return Fail();
        }
    }
}

bool ImageReader::Menu(const Record &head) {
    std::string name;
    if (!Text(head, name)) return false;
    int menu = NewMenu(name.c_str());
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        std::string text, submenu;
        switch (r.Kind) {
        case CF_END: return Marker(r);
        case CF_MENU_ITEM: {
            // A 0-length item is a separator and has no command block.
            if (r.Length == 0) {
                NewMenuItem(menu, nullptr);
                break;
            }
            int item, macro;
            if (!Text(r, text)) return false;
            item = NewMenuItem(menu, text.c_str());
            if (!ExpectMarker(CF_ITEM_COMMANDS) || !CommandBlock(nullptr, macro)) return false;
            // The item runs its anonymous macro through kMenuMacroBase plus the macro index.
            Menus[menu].Items[item].Cmd = kMenuMacroBase + macro;
            break;
        }
        case CF_SUBMENU:
        case CF_SUBMENU_DEFAULT:
            if (!Text(r, text) || !ExpectString(submenu)) return false;
            // The item text comes first, then the submenu's name; the last argument tells the
            // default variant (-2) from the plain one (-1).
            NewNamedSubMenuItem(menu, text.c_str(), submenu.c_str(), r.Kind == CF_SUBMENU ? -1 : -2);
            break;
        default: return Fail();
        }
    }
}

bool ImageReader::Global(const Record &head) {
    std::string section;
    if (!Text(head, section)) return false;
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        switch (r.Kind) {
        case CF_END: return Marker(r);
        case CF_COLORS:
            if (!Marker(r)) return false;
            for (;;) {
                Record c;
                std::string name, value;
                if (!Next(c)) return false;
                if (c.Kind == CF_END) {
                    if (!Marker(c)) return false;
                    break;
                }
                if (c.Kind != CF_STRING || !Text(c, name) || !ExpectString(value)) return Fail();
                // The section gives the prefix: section "Status" with name "Normal" sets
                // "Status.Normal". A full name over 31 characters fails before any lookup.
                std::string full = section + "." + name;
                if (full.size() > kMaxColorName || !SetColor(full.c_str(), value.c_str())) return Fail();
            }
            break;
        case CF_SETTING: {
            int id, number;
            std::string text;
            bool isText;
            if (!Number(r, id) || !SettingValue(isText, text, number)) return false;
            if ((isText ? SetGlobalString(id, text.c_str()) : SetGlobalNumber(id, number)) != 0)
                return Fail();
            break;
        }
        case CF_ERROR_EXPR: {
            int file, line, message;
            std::string expression;
            Record rx;
            // An error expression is a marker, then three numbers (file, line, message), then the
            // expression in a CF_REGEXP record.
            if (!Marker(r) || !ExpectInt(file) || !ExpectInt(line) || !ExpectInt(message) ||
                !Expect(CF_REGEXP, rx) || !Text(rx, expression))
                return false;
            if (!AddCRegexp(file, line, message, expression.c_str())) return Fail();
            break;
        }
        default: return Fail();
        }
    }
}

bool ImageReader::Mode(const Record &head) {
    std::string name, parent;
    if (!Text(head, name) || !Parent(parent)) return false;
    // The lookup by name comes first, so a later block of an existing mode adds settings to it
    // rather than making another mode.
    EMode *mode = ModeIndex.Find(name);
    // A parent that is not yet defined gives no parent, without failing.
    EMode *parentMode = parent.empty() ? nullptr : ModeIndex.Find(parent);
    if (!mode) {
        // A new mode takes the event map of its own name; when none exists, one is made under the
        // event map of its parent's name.
        EEventMap *map = EventMapIndex.Find(name);
        if (!map)
            map = EventMapIndex.Made(
                Owner.NewEventMap(name, parent.empty() ? nullptr : EventMapIndex.Find(parent)));
        mode = ModeIndex.Made(Owner.NewMode(parentMode, map, name));
    } else if (!mode->fParent && parentMode) {
        if (Reaches(parentMode, mode, &EMode::fParent)) return Fail();
        mode->fParent = parentMode;
    }
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        if (r.Kind == CF_END) return Marker(r);
        int id, number;
        std::string text;
        bool isText;
        if (r.Kind != CF_SETTING) return Fail();
        if (!Number(r, id) || !SettingValue(isText, text, number)) return false;
        // An empty text leaves the setting as it is.
        if (isText && text.empty()) continue;
        if ((isText ? SetModeString(mode, id, text.c_str()) : SetModeNumber(mode, id, number)) != 0)
            return Fail();
    }
}

bool ImageReader::EventMap(const Record &head) {
    std::string name, parent;
    if (!Text(head, name) || !Parent(parent)) return false;
    // An existing map takes further keys and settings. Like a mode, it gains a parent only when it
    // has none, and never one that leads back to it.
    EEventMap *map = EventMapIndex.Find(name);
    EEventMap *parentMap = parent.empty() ? nullptr : EventMapIndex.Find(parent);
    if (!map) {
        map = EventMapIndex.Made(Owner.NewEventMap(name, parentMap));
    } else if (!map->Parent && parentMap) {
        if (Reaches(parentMap, map, &EEventMap::Parent)) return Fail();
        map->Parent = parentMap;
    }
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        std::string text;
        int macro, id;
        switch (r.Kind) {
        case CF_END: return Marker(r);
        case CF_KEY: {
            if (!Text(r, text)) return false;
            if (text.empty()) return Fail(r.At);
            // SetKey makes the chain of prefix keys and returns the final key, which is set to run
            // the anonymous macro read next.
            EKey *key = SetKey(map, text);
            if (!ExpectMarker(CF_KEY_COMMANDS) || !CommandBlock(nullptr, macro)) return false;
            key->Cmd = macro;
            break;
        }
        case CF_SETTING:
            if (!Number(r, id) || !ExpectString(text)) return false;
            // Settings 0 and 1 name the main and the local menu; an empty name leaves the map's
            // menu as it is.
            if (id != 0 && id != 1) return Fail();
            if (!text.empty()) map->SetMenu(id, text);
            break;
        case CF_ABBREV: {
            Record v;
            if (!Text(r, text) || !Next(v)) return false;
            // An abbreviation either runs a command block or expands to a replacement text; any
            // other record after it fails.
            if (v.Kind == CF_KEY_COMMANDS) {
                if (!Marker(v) || !CommandBlock(nullptr, macro)) return false;
                map->AddAbbrev(std::make_unique<EAbbrev>(text, macro));
            } else if (v.Kind == CF_STRING) {
                std::string replace;
                if (!Text(v, replace)) return false;
                map->AddAbbrev(std::make_unique<EAbbrev>(text, std::string_view(replace)));
            } else {
                return Fail();
            }
            break;
        }
        default: return Fail();
        }
    }
}

bool ImageReader::Colorizer(const Record &head) {
    std::string name, parent;
    if (!Text(head, name) || !Parent(parent)) return false;
    EColorize *c = ColorizerIndex.Find(name);
    if (!c) {
        c = ColorizerIndex.Made(
            Owner.NewColorizer(name, parent.empty() ? nullptr : ColorizerIndex.Find(parent)));
    } else if (!c->SyntaxParent && !parent.empty()) {
        EColorize *p = ColorizerIndex.Find(parent);
        if (p && Reaches(p, c, &EColorize::SyntaxParent)) return Fail();
        if (p) c->SyntaxParent = p;
    }
    // State numbers may name states defined further on in the block; they are checked at its end.
    std::vector<StateUse> uses;
    for (;;) {
        Record r;
        if (!Next(r)) return false;
        std::string text;
        int id;
        TAttr colour;
        switch (r.Kind) {
        case CF_END: {
            if (!Marker(r)) return false;
            // With 3 states, a transition to 3 or to -1 fails, while an option naming -1 passes as
            // staying in the current state.
            int states = c->hm ? c->hm->stateCount() : 0;
            for (const StateUse &u : uses)
                if (!(u.MayStay && u.State == -1) && (u.State < 0 || u.State >= states)) return Fail(u.At);
            return true;
        }
        case CF_COLORS:
            if (!Marker(r) || !ColorizerColors(c)) return false;
            break;
        case CF_KEYWORDS:
            if (!Text(r, text)) return false;
            // Colorizer keyword colours use the plain colour text read by ParseColorText,
            // foreground digit first.
            if (!ParseColorText(text.c_str(), &colour)) return Fail(r.At);
            if (!KeywordList(c->keywords, colour)) return false;
            break;
        case CF_SETTING:
            if (!Number(r, id) || !ExpectString(text)) return false;
            // Only setting 1 is accepted here; an empty text leaves it as it is.
            if (id != 1) return Fail();
            if (!text.empty()) SetColorizeString(c, id, text.c_str());
            break;
        case CF_STATE:
            if (!HighlightState(c, r)) return false;
            break;
        case CF_TRANS:
            if (!Transition(c, r, uses)) return false;
            break;
        case CF_STATE_KEYWORDS:
            // State keywords go to the most recently added state, so a state must come first;
            // their colour text may borrow from the plain colours.
            if (!c->hm || c->hm->stateCount() == 0 || !Text(r, text)) return Fail(r.At);
            if (!ParseStateColorText(text.c_str(), &colour)) return Fail(r.At);
            if (!KeywordList(c->hm->state.back().keywords, colour)) return false;
            break;
        case CF_STATE_OPTIONS:
            if (!StateOptions(c, r, uses)) return false;
            break;
        default: return Fail();
        }
    }
}

bool ImageReader::ColorizerColors(EColorize *c) {
    for (;;) {
        Record r;
        int slot;
        std::string value;
        if (!Next(r)) return false;
        if (r.Kind == CF_END) return Marker(r);
        if (r.Kind != CF_INT || !Number(r, slot) || !ExpectString(value)) return Fail();
        // Each entry is a slot number below hc::Count and a colour text that the colorizer must
        // accept.
        if (slot < 0 || slot >= hc::Count || !c->SetColor(slot, value.c_str())) return Fail();
    }
}

bool ImageReader::KeywordList(KeywordTable &table, TAttr colour) {
    for (;;) {
        Record r;
        std::string word;
        if (!Next(r)) return false;
        if (r.Kind == CF_END) return Marker(r);
        if (r.Kind != CF_STRING || !Text(r, word)) return Fail();
        // A word the table refuses fails at that word's record.
        if (!AddKeyword(table, colour, word)) return Fail(r.At);
    }
}

bool ImageReader::HighlightState(EColorize *c, const Record &r) {
    int number, slot;
    if (!Number(r, number) || !ExpectInt(slot)) return false;
    if (!c->hm) c->hm = std::make_unique<HStateMachine>();
    // States are numbered in the order they are added, so that every number names one state.
    if (number != c->hm->stateCount() || slot < 0 || slot >= hc::Count) return Fail();
    // A new state starts from InitState's defaults, with only its colour slot set.
    HState state;
    state.InitState();
    state.color = slot;
    c->hm->AddState(state);
    return true;
}

bool ImageReader::Transition(EColorize *c, const Record &r, std::vector<StateUse> &uses) {
    // A transition needs a state to belong to, so one that comes before any state fails.
    if (!c->hm || c->hm->stateCount() == 0) return Fail(r.At);
    int next, flags, slot;
    std::string text;
    if (!Number(r, next) || !ExpectInt(flags) || !ExpectInt(slot) || !ExpectString(text)) return false;
    if ((flags & ~kTransFlags) || slot < 0 || slot >= hc::Count) return Fail();
    HTrans t;
    t.InitTrans();
    t.nextState = next;
    t.matchFlags = flags;
    t.color = slot;
    if (flags & kTransSetFlags) {
        SetCharSet(t.matchSet, text.c_str());
        t.matchLen = 1;
    } else {
        t.matchLen = int(text.size());
        t.match = std::move(text);
    }
    c->hm->AddTrans(t);
    // The target state may come later in the block; the check at CF_END allows no -1 here.
    uses.push_back({r.At, next, false});
    return true;
}

bool ImageReader::StateOptions(EColorize *c, const Record &r, std::vector<StateUse> &uses) {
    if (!Marker(r)) return false;
    if (!c->hm || c->hm->stateCount() == 0) return Fail(r.At);
    int matched, notMatched, noChar, options;
    std::string wordChars;
    if (!ExpectInt(matched) || !ExpectInt(notMatched) || !ExpectInt(noChar) || !ExpectInt(options) ||
        !ExpectString(wordChars))
        return false;
    if (options & ~kStateOptions) return Fail();
    HState &s = c->hm->state.back();
    s.nextKwdMatchedState = matched;
    s.nextKwdNotMatchedState = notMatched;
    s.nextKwdNoCharState = noChar;
    s.options = options;
    // An empty word-character text leaves the state's set as it was.
    if (!wordChars.empty()) {
        ECharSet set;
        SetCharSet(set, wordChars.c_str());
        s.wordChars = set;
    }
    // All three targets are checked at the block's end, where -1 is allowed.
    for (int state : {matched, notMatched, noChar})
        uses.push_back({r.At, state, true});
    return true;
}

// Reads a little-endian word at offset at. An image too short for it gives false, so a 6-byte
// image passes the signature read but fails the version check.
bool ReadHeaderWord(const unsigned char *data, std::size_t size, std::size_t at, std::uint32_t expected) {
    if (size < at + 4) return false;
    std::uint32_t v = std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
                      std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
    return v == expected;
}

// Ends the program for a result that is not Ok; name is the file's path or the built-in's name.
void FailOnResult(const ConfigResult &result, const char *name) {
    // Prints the diagnostics the read gathered, then reports the kind of failure through
    // FatalError with status 1; for a malformed image, it names the offset where the read stopped.
    if (result.Status == ConfigStatus::Ok) return;
    std::fputs(result.Diagnostics.c_str(), stderr);
    // A file that is no configuration of ours is a failure to the shell or launcher, as one that
    // cannot be read is: status 1, not the 0 of a good run.
    switch (result.Status) {
    case ConfigStatus::BadSignature: FatalError(1, "Bad .CNF signature");
    case ConfigStatus::BadVersion: FatalError(1, "Bad .CNF version.");
    default: FatalError(1, "Error %s offset %ld\n", name, result.Offset);
    }
}

// One owner for every load, made on first use; the objects of the built-in image and of a file
// image all live in it until it is destroyed.
ConfigObjects &ProgramObjects() {
    static ConfigObjects objects;
    return objects;
}

} // namespace

ConfigResult ReadConfigImage(const unsigned char *data, std::size_t size, bool checkHeader,
                             ConfigObjects &owner) {
    ConfigResult result;
    // Without the check, as for the built-in image, the 8 header bytes are still skipped.
    if (checkHeader && !ReadHeaderWord(data, size, 0, kSignature)) {
        result.Status = ConfigStatus::BadSignature;
        return result;
    }
    if (checkHeader && !ReadHeaderWord(data, size, 4, kVersion)) {
        result.Status = ConfigStatus::BadVersion;
        return result;
    }
    ImageReader reader(data, size, kHeaderSize, owner, result.Diagnostics);
    // A failed read keeps whatever was built before it; only the status and the offset mark the
    // failure.
    if (!reader.Read()) {
        result.Status = ConfigStatus::Malformed;
        result.Offset = reader.FailOffset();
    }
    return result;
}

int LoadConfigFile(const char *file) {
    // Only a regular file is read, so a FIFO or a device never holds the start-up, and only one
    // of a size a configuration can have, so a wrong name never takes all memory.
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(file, ec)) return -1;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxConfigFileSize) return -1;
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return -1;
    in.close();
    // An unreadable file returns -1 before any of it is parsed; a read file goes to FailOnResult,
    // and 0 is returned only when that lets the program go on.
    FailOnResult(ReadConfigImage(bytes.data(), bytes.size(), true, ProgramObjects()), file);
    return 0;
}

int LoadBuiltinConfig() {
    FailOnResult(ReadConfigImage(BuiltinConfigImage, BuiltinConfigSize, false, ProgramObjects()),
                 "Internal Configuration");
    return 0;
}
