#pragma once

#include <cstdint>

// The compiled configuration format, shared by its writer (zore) and its reader (c_config).
// A file is the 4-byte signature, the 4-byte version, then records; every number is little-endian.
// A record is a kind byte, a 2-byte length and that many bytes of payload: a text with its
// terminating NUL, a 4-byte signed number, or nothing (a marker).
namespace cnf {

constexpr std::uint32_t kSignature = 0x1A1D70E1;
constexpr std::uint32_t kVersion = 0x00490400;
constexpr int kHeaderSize = 8;
constexpr int kRecordHeaderSize = 3;
// The longest payload a 2-byte length can give; a text holds one byte less for its NUL.
constexpr int kMaxPayload = 0xFFFF;

// Record kinds.
enum : int {
    CF_STRING = 1,
    CF_INT = 2,
    CF_REGEXP = 3,            // the expression of an error expression
    CF_END = 100,             // closes every block and list
    CF_MACRO = 101,           // top level: a named macro
    CF_MENU = 102,            // top level: a menu
    CF_GLOBAL = 103,          // top level: a global section
    CF_COMMAND = 104,         // command block: a command item
    CF_MENU_ITEM = 105,       // menu: an item (length 0: a separator)
    CF_SUBMENU = 106,         // menu: a submenu item
    CF_ITEM_COMMANDS = 107,   // after a menu item: its command block
    CF_MODE = 108,            // top level: a mode
    CF_PARENT = 109,          // after a mode, event map or colorizer: its parent (empty: none)
    CF_KEY_COMMANDS = 110,    // after a key or an abbreviation: its command block
    CF_KEY = 111,             // event map: a key binding
    CF_COLORS = 112,          // global section, colorizer: a list of colours
    CF_KEYWORDS = 113,        // colorizer: keywords of one colour
    CF_SETTING = 114,         // global section, mode, event map, colorizer: a numbered setting
    CF_ERROR_EXPR = 115,      // global section: a compiler-error expression
    CF_EVENT_MAP = 116,       // top level: an event map
    CF_COLORIZER = 117,       // top level: a colorizer
    CF_ABBREV = 118,          // event map: an abbreviation
    CF_STATE = 119,           // colorizer: a highlight state
    CF_TRANS = 120,           // colorizer: a transition of the last state
    CF_STATE_KEYWORDS = 121,  // colorizer: keywords of the last state
    CF_SUBMENU_DEFAULT = 122, // menu: a submenu item whose first entry can be chosen directly
    CF_STATE_OPTIONS = 123,   // colorizer: word handling of the last state
    CF_VARIABLE = 124,        // command block: a view variable
    CF_CONCAT = 125,          // command block: joins the string arguments around it
    CF_END_CONFIG = 254,      // top level: the end of the configuration
    CF_NO_DATA = 255,         // never written: what the reader sees when no record is left
};

} // namespace cnf
