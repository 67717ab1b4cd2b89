/*
 * Maps command ids to names and back. Built-in rows come from the WIB_COMMANDS list, each with its
 * stringized name, and ids with kCommandMacroBit set name macros by index.
 */
#include "config/c_commands.h"

#include "config/c_macro.h"

const CommandEntry CommandTable[] = {
#define WIB_COMMAND_ROW(id, name) {id, 0, #name},
    WIB_COMMANDS(WIB_COMMAND_ROW)
#undef WIB_COMMAND_ROW
};

const int CommandTableCount = static_cast<int>(sizeof CommandTable / sizeof CommandTable[0]);

const char *CommandName(int id) {
    if (id & kCommandMacroBit) {
        if (id < 0) return "?INVALID?";
        int index = id & ~kCommandMacroBit;
        if (index >= MacroCount()) return "?INVALID?";
        const Macro &m = Macros[index];
        return m.Name ? m.Name->c_str() : "?NONE?";
    }
    for (const CommandEntry &row : CommandTable)
        if (row.Id == id) return row.Name;
    return "?invalid?";
}

int CommandId(std::string_view name) {
    // Built-in names are searched first, so a macro with a built-in's name is never found here; 0
    // means no match.
    for (const CommandEntry &row : CommandTable)
        if (name == row.Name) return row.Id;
    for (int i = 0; i < MacroCount(); i++)
        if (Macros[i].Name && *Macros[i].Name == name) return i | kCommandMacroBit;
    return 0;
}
