#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zore/z_diag.h"
#include "zore/z_image.h"
#include "zore/z_lexer.h"
#include "zore/z_names.h"

// One compilation: reads the tokens of a source and writes the records of each statement as it
// goes, numbering macros and states exactly as the reader will. Names used before they are defined
// (macros, states) are written as 0 and filled in when the block or the source ends. Syntax errors
// stop it; other errors are reported and it goes on, so one run shows as many as it can.
class Parser {
  public:
    Parser(const std::vector<Token> &tokens, Diagnostics &diag) : Tokens(tokens), Diag(diag) {}

    // False on a syntax error; the caller also checks the error count.
    bool Run(const std::string &sourcePath);
    const ImageWriter &Image() const { return Out; }

  private:
    // A reference written before its target was known.
    struct Pending {
        std::size_t At;
        std::string Name;
        SourcePlace Where;
    };
    // A state reference of a transition or an options statement, checked when its block ends.
    struct StateRef {
        std::size_t At;
        std::string Name; // empty for a number
        int Number;
        bool MayStay; // -1 ("stay") is allowed
        SourcePlace Where;
    };
    // A transition whose colour is that of the state it leads to, known when its block ends.
    struct DefaultColor {
        std::size_t At;
        std::size_t StateRefIndex;
    };
    struct Colorizer {
        std::vector<std::string> States; // names by number, across every block of the colorizer
        std::vector<int> StateColors;
    };
    // Parents of modes, event maps or colorizers, by name; "" for none.
    using Family = std::map<std::string, std::string>;

    // Tokens.
    const Token &Peek(std::size_t ahead = 0) const;
    const Token &Advance();
    bool AtWord(const char *word) const;
    bool AtPunct(const char *punct) const;
    bool Expect(const char *punct);
    bool ExpectWord(const char *word);
    bool ExpectName(const char *what, std::string &name);
    bool ExpectText(const char *what, std::string &text);
    bool ExpectNumber(const char *what, int &value);
    bool SyntaxError(const std::string &text);
    void ErrorAt(const Token &t, const std::string &text);
    void WarningAt(const Token &t, const std::string &text);
    void WriteText(int kind, const std::string &text, const Token &where);

    // Blocks.
    bool TopLevel();
    // The name after a block's word, written as the block's first record.
    bool BlockHead(int kind, const char *what, std::string &name);
    bool MacroBlock();
    bool MenuBlock();
    bool GlobalBlock();
    bool ModeBlock();
    bool EventMapBlock();
    bool ColorizerBlock();
    bool CommandBlock(const std::string *macroName);
    bool Command();
    bool Argument();
    bool Value(bool joined);
    bool Set(SettingScope scope);
    bool SetValue(SettingScope scope, const Token &nameToken, const SettingName *byName, int idNumber);
    bool ColorList(const std::string &section);
    bool ErrorExpression();
    bool Keywords(int kind);
    bool Parent(const char *what, Family &family, const std::string &name);
    bool InheritsFrom(const Family &family, const std::string &name, const std::string &ancestor) const;
    void CheckPattern(const Token &t);

    // Colorizers.
    bool ColorSlot(int &slot);
    bool State(Colorizer &c);
    bool Transition(Colorizer &c);
    bool StateOptions(Colorizer &c);
    bool StateReference(bool mayStay, StateRef &ref);
    void WriteStateRef(int kind, StateRef ref);
    void ResolveStates(Colorizer &c);

    void Finish();

    const std::vector<Token> &Tokens;
    std::size_t Pos = 0;
    Diagnostics &Diag;
    ImageWriter Out;

    int MacroCount = 0;
    std::map<std::string, int> NamedMacros;
    std::vector<Pending> PendingMacros;
    std::set<std::string> MenusDefined;
    std::vector<Pending> MenusNamed; // submenus and menu settings, checked at the end
    // The submenu items of the first menu of each name (the one the editor finds by name).
    struct MenuLink {
        std::string From, To;
        SourcePlace Where;
    };
    std::vector<MenuLink> MenuLinks;
    void CheckMenuCycles();
    Family Modes, EventMaps, Colorizers;
    std::map<std::string, Colorizer> ColorizerStates;
    std::vector<StateRef> StateRefs; // of the colorizer block being read
    std::vector<DefaultColor> DefaultColors;
    bool StateHasOptions = false;
    int ErrorExpressions = 0;
};
