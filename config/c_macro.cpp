/*
 * Holds the macro table, and builds and runs macros. The Add functions append items to the macro
 * at an index and return 0 for a bad index. While a macro runs, MacroRunner::Run hands each
 * command item a MacroCursor set just past that item. The NextStringArgument and
 * NextNumberArgument readers consume the following items through that cursor and advance it past
 * what they took.
 */
#include "config/c_macro.h"

#include "views/e_view.h"

#include <algorithm>
#include <cstring>

std::deque<Macro> Macros;

namespace {

Macro *MacroAt(int index) {
    return IsMacroIndex(index) ? &Macros[index] : nullptr;
}

int AddItem(int macro, MacroItem item) {
    Macro *m = MacroAt(macro);
    if (!m) return 0;
    m->Items.push_back(std::move(item));
    return 1;
}

// The item the cursor points at, or none when the cursor points at no item.
const MacroItem *ArgumentAt(const MacroCursor &cursor) {
    const Macro *m = MacroAt(cursor.Macro);
    // A position past the last item, or a cursor of no macro (Macro -1), reads as no argument, so
    // the readers just return 0 at the end.
    if (!m || cursor.Pos < 0 || cursor.Pos >= m->Count()) return nullptr;
    return &m->Items[cursor.Pos];
}

} // namespace

int NewMacro(const char *name) {
    if (MacroCount() >= kMaxMacroCount) return -1;
    Macro &m = Macros.emplace_back();
    if (name) m.Name = name;
    return MacroCount() - 1;
}

int AddMacroCommand(int macro, int command, int repeat, int ignoreFailure) {
    if (command == 0 || repeat == 0) return 0;
    MacroItem item;
    item.type = MacroItemType::Command;
    item.value = command;
    // A count that does not fit is held at the largest one rather than wrapped to 0 or below.
    item.repeat = static_cast<short>(std::clamp(repeat, -32768, 32767));
    item.ignoreFailure = ignoreFailure ? 1 : 0;
    return AddItem(macro, std::move(item));
}

int AddMacroString(int macro, std::string_view text) {
    MacroItem item;
    item.type = MacroItemType::String;
    item.text = text;
    return AddItem(macro, std::move(item));
}

int AddMacroNumber(int macro, int value) {
    MacroItem item;
    item.type = MacroItemType::Number;
    item.value = value;
    return AddItem(macro, std::move(item));
}

int AddMacroVariable(int macro, int variable) {
    MacroItem item;
    item.type = MacroItemType::Variable;
    item.value = variable;
    return AddItem(macro, std::move(item));
}

int AddMacroConcat(int macro) {
    MacroItem item;
    item.type = MacroItemType::Concat;
    return AddItem(macro, std::move(item));
}

int NextStringArgument(MacroCursor &cursor, EView *view, char *buf, int maxlen) {
    // Without room for even the end of a text there is no argument to give.
    if (maxlen < 1) return 0;
    char *out = buf;
    int room = maxlen;
    for (;;) {
        const MacroItem *item = ArgumentAt(cursor);
        if (!item) return 0;
        if (item->type == MacroItemType::String) {
            // A string is cut to the room left, less one byte for the terminator. With room 1 it
            // adds nothing but still ends the text.
            size_t n = std::min(item->text.size(), static_cast<size_t>(room - 1));
            std::memcpy(out, item->text.data(), n);
            out[n] = '\0';
        } else if (item->type == MacroItemType::Variable && view) {
            if (!view->TextVariable(item->value, out, room)) return 0;
            out[room - 1] = '\0';
        } else {
            return 0;
        }
        cursor.Pos++;

        // A following Concat item joins the next part to this one: out moves to the end of what
        // was written and room shrinks by its length. For example, with maxlen 10, "abc" Concat
        // "defghijk" gives "abcdefghi".
        const MacroItem *next = ArgumentAt(cursor);
        if (!next || next->type != MacroItemType::Concat) return 1;
        cursor.Pos++;
        size_t len = std::strlen(out);
        out += len;
        room -= static_cast<int>(len);
    }
}

int NextStringArgument(MacroCursor &cursor, EView *view, std::string &out) {
    constexpr std::size_t kFirstSize = 512;
    constexpr std::size_t kMaxSize = std::size_t(1) << 30;
    std::vector<char> buf(kFirstSize);
    for (;;) {
        // Each attempt reads from a copy of the cursor, so text that filled the buffer is read
        // again into one twice as large. A length of size - 1 counts as filled because it may have
        // been cut. Doubling stops at 2^30 bytes, and the cursor moves only after the last
        // attempt.
        MacroCursor at = cursor;
        int got = NextStringArgument(at, view, buf.data(), int(buf.size()));
        if (got && std::strlen(buf.data()) + 1 >= buf.size() && buf.size() < kMaxSize) {
            buf.resize(buf.size() * 2);
            continue;
        }
        cursor = at;
        if (got) out.assign(buf.data());
        return got;
    }
}

int NextStringArgument(MacroCursor &cursor, EView *view, std::string &out,
                       std::string (*quote)(std::string_view text)) {
    std::string text;
    // Works on a copy of the cursor, so a failing part leaves the caller's cursor where it was.
    MacroCursor at = cursor;
    for (;;) {
        const MacroItem *item = ArgumentAt(at);
        if (!item) return 0;
        if (item->type == MacroItemType::String) {
            text += item->text;
        } else if (item->type == MacroItemType::Variable && view) {
            // Fetched again into a larger buffer while it fills the one given, so it is never cut.
            std::vector<char> buf(512);
            for (;;) {
                if (!view->TextVariable(item->value, buf.data(), int(buf.size()))) return 0;
                buf.back() = '\0';
                if (std::strlen(buf.data()) + 1 < buf.size() || buf.size() >= (std::size_t(1) << 24)) break;
                buf.resize(buf.size() * 2);
            }
            text += quote(buf.data());
        } else {
            return 0;
        }
        at.Pos++;
        const MacroItem *next = ArgumentAt(at);
        if (!next || next->type != MacroItemType::Concat) break;
        at.Pos++;
    }
    cursor = at;
    out = std::move(text);
    return 1;
}

int NextNumberArgument(MacroCursor &cursor, EView *view, int *value) {
    const MacroItem *item = ArgumentAt(cursor);
    if (!item) return 0;
    if (item->type == MacroItemType::Number) {
        *value = item->value;
    } else if (item->type == MacroItemType::Variable && view) {
        if (!view->NumberVariable(item->value, value)) return 0;
    } else {
        return 0;
    }
    cursor.Pos++;
    return 1;
}

int MacroRunner::Run(int macro, const CommandFn &runCommand) {
    if (!IsMacroIndex(macro)) return 0;
    // Past the limit the run sets Aborting instead of just failing. Every enclosing Run checks it
    // after its runCommand returns and stops, even for items with ignoreFailure.
    if (Depth >= kMaxMacroDepth) {
        Aborting = true;
        return 0;
    }

    Depth++;
    int result = 1;
    MacroCursor cursor{macro, 0};
    const Macro &m = Macros[macro]; // the deque keeps it in place even if the table grows
    for (int i = 0; i < m.Count() && result; i++) {
        const MacroItem &item = m.Items[i];
        if (item.type != MacroItemType::Command || item.value == 0) continue;
        // A repeat of 0 or below runs nothing. The cursor is reset before every repetition because
        // the command's readers advance it.
        for (int r = 0; r < item.repeat; r++) {
            cursor.Pos = i + 1;
            int ok = runCommand(item.value, cursor);
            if (Aborting) {
                result = 0;
                break;
            }
            if (!ok && !item.ignoreFailure) {
                result = 0;
                break;
            }
        }
    }
    Depth--;

    // Only the outermost run clears Aborting and reports, so a runaway nesting gives one message
    // rather than one per level.
    if (Depth == 0 && Aborting) {
        Aborting = false;
        if (Report) Report(kTooDeepMessage);
    }
    return result;
}
