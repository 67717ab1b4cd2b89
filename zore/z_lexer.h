#pragma once

#include <functional>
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
    SourcePlace At;
};

// Reads the file an include names: true with its text.
using SourceLoader = std::function<bool(const std::string &path, std::string &text)>;

// What a token is, for messages: "end of file", "'{'", "string \"abc\"" and so on.
std::string DescribeToken(const Token &t);

// Splits a source (file 0 of diag) into tokens, the last one End; a line %include "path" puts the
// tokens of that file (relative to the including one) in its place. Stops at the first error,
// reported in diag.
bool Tokenize(std::string_view source, Diagnostics &diag, const SourceLoader &load, std::vector<Token> &out);
