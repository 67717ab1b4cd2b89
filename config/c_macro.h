#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class EView;

enum class MacroItemType : int {
    Command = 0,  // value: a command id; repeat and ignoreFailure apply
    Number = 1,   // value: the number
    String = 2,   // text: the string
    Variable = 3, // value: a view variable id, resolved when read
    Concat = 4,   // joins the string arguments around it
};

struct MacroItem {
    MacroItemType type = MacroItemType::Command;
    short repeat = 0;
    short ignoreFailure = 0;
    int value = 0;
    std::string text;
};

// A list of command items, each followed by its arguments. Owns its name and items.
struct Macro {
    std::optional<std::string> Name; // none for an anonymous macro
    std::vector<MacroItem> Items;

    int Count() const { return static_cast<int>(Items.size()); }
};

// Every macro of the configuration, addressed by index; never shrinks. A deque, so that the
// names handed out by CommandName stay where they are while the table grows.
extern std::deque<Macro> Macros;

inline int MacroCount() {
    return static_cast<int>(Macros.size());
}

// Macro ids are 0x1000 + index with that bit marking a macro; a configuration may hold at most this
// many macros, and one more is refused.
constexpr int kMaxMacroCount = 4095;

// True when index addresses a macro of the table; indexes from outside are checked with it.
inline bool IsMacroIndex(int index) {
    return index >= 0 && index < MacroCount();
}

// Where a command reads its arguments: the running macro and the item after the command.
struct MacroCursor {
    int Macro = -1;
    int Pos = -1;
};

// Appends an empty macro and gives its index; -1 once the table holds kMaxMacroCount macros.
int NewMacro(const char *name);
// 0, adding nothing, for command 0, repeat 0 or a macro that does not exist.
int AddMacroCommand(int macro, int command, int repeat, int ignoreFailure);
int AddMacroString(int macro, std::string_view text);
int AddMacroNumber(int macro, int value);
int AddMacroVariable(int macro, int variable);
int AddMacroConcat(int macro);

// The next string argument into buf (cut to maxlen - 1 characters, always terminated), joining
// concatenated parts; 1 when there is one. A view resolves view variables; without one they are
// no argument.
int NextStringArgument(MacroCursor &cursor, EView *view, char *buf, int maxlen);
// The same without a limit: a text that fills the buffer is fetched again into a larger one, so a
// long path is never cut to a name of another file.
int NextStringArgument(MacroCursor &cursor, EView *view, std::string &out);
// The same for a command line of the shell: the text of every view variable is passed through
// quote (it names files the user did not type), the strings are taken as they are written.
int NextStringArgument(MacroCursor &cursor, EView *view, std::string &out,
                       std::string (*quote)(std::string_view text));
int NextNumberArgument(MacroCursor &cursor, EView *view, int *value);

// Runs the command items of macros, keeping how deeply macros are running inside each other. A
// macro that runs itself, directly or through others, is stopped at kMaxMacroDepth: the whole
// outermost run fails at once, whatever the items' ignoreFailure says, and reports one message.
class MacroRunner {
  public:
    static constexpr int kMaxMacroDepth = 64;
    static constexpr const char *kTooDeepMessage = "Macros nested too deeply.";

    // Runs one command id with the cursor of its arguments; 1 done, 0 failed.
    using CommandFn = std::function<int(int command, MacroCursor &cursor)>;
    using ReportFn = std::function<void(const char *message)>;

    explicit MacroRunner(ReportFn report) : Report(std::move(report)) {}

    // 1 when every command item succeeded or was allowed to fail; 0 for an index outside the table.
    int Run(int macro, const CommandFn &runCommand);

  private:
    ReportFn Report;
    int Depth = 0;
    bool Aborting = false;
};
