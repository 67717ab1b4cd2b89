#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zore/z_diag.h"

enum class TokenKind {
    End,      // after the last token
    Ident,    // a name: letters, digits and "_", not starting with a digit
    Number,   // decimal with an optional "-", or hexadecimal "0x..."
    String,   // "..." or '...', escapes decoded
    Regex,    // /.../, "\/" decoded, every other backslash kept for the expression
    Key,      // [...], a backslash taking the next character literally
    Variable, // $Name or $number
    Punct,    // { } : * ? + and ->
};

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string Text; // the name, the decoded text, the variable's name or the punctuation
    int Number = 0;
    int Line = 1;
    int Column = 1;
};

// What a token is, for messages: "end of file", "'{'", "string \"abc\"" and so on.
std::string DescribeToken(const Token &t);

// Splits a source into tokens, the last one End. Stops at the first error, reported in diag.
bool Tokenize(std::string_view source, Diagnostics &diag, std::vector<Token> &out);
