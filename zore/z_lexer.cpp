/*
 * Turns configuration text into tokens, each carrying its file, line and column. A %include is
 * replaced by the tokens of the named file, which a nested Lexer appends to the same vector under
 * that file's own index; limits on depth and on the total count bound the nesting. The first error
 * is reported through Diagnostics and ends the run, leaving the tokens read so far. On success
 * Tokenize adds one End token.
 */
#include "zore/z_lexer.h"

#include <cstdint>
#include <filesystem>

namespace {

bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character as a message shows it: itself when printable, else its code.
std::string Shown(char c) {
    // A tab, code 9, shows as "byte 0x09": the high nibble 0 and the low nibble 9 index digits.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    static const char digits[] = "0123456789ABCDEF";
    return std::string("byte 0x") + digits[u >> 4] + digits[u & 15];
}

// Includes inside includes are followed this deep, which also ends a file that includes itself.
constexpr int kMaxIncludeDepth = 16;
// And this many are read in all: files that each include the next several times would otherwise
// read a number of files that grows with the power of the depth.
constexpr int kMaxIncludes = 1024;

class Lexer {
  public:
    Lexer(std::string_view source, int file, int depth, Diagnostics &diag, const SourceLoader &load)
        : Src(source), File(file), Depth(depth), Diag(diag), Load(load) {}

    // Appends the tokens of the source, without the closing End.
    bool Run(std::vector<Token> &out) {
        // A byte-order mark that some editors put before UTF-8 text is no part of the source.
        if (Src.substr(0, 3) == "\xEF\xBB\xBF") LineStart = Pos = 3;
        for (;;) {
            SkipBlanksAndComments();
            if (Pos >= Src.size()) return true;
            Token t;
            t.At = Here();
            // A % starts a directive only where a token could start, so inside a quoted text it is
            // an ordinary character.
            if (Src[Pos] == '%') {
                if (!Directive(out)) return false;
                continue;
            }
            if (!Next(t)) return false;
            out.push_back(std::move(t));
        }
    }

    // Columns count from 1 at LineStart: Pos 10 with LineStart 7 is column 4.
    SourcePlace Here() const { return {File, Line, int(Pos - LineStart) + 1}; }

  private:
    bool Fail(const std::string &text) {
        Diag.Error(Here(), text);
        return false;
    }

    // %include "path": the tokens of that file take the directive's place. The directive fills
    // its line.
    bool Directive(std::vector<Token> &out) {
        // at is the position of the %, where directive errors point; Pos then steps over it.
        SourcePlace at = Here();
        Pos++;
        std::size_t start = Pos;
        while (Pos < Src.size() && IsIdentChar(Src[Pos]))
            Pos++;
        if (Src.substr(start, Pos - start) != "include") {
            Diag.Error(at, "unknown directive (the one directive is %include \"file\")");
            return false;
        }
        while (Pos < Src.size() && (Src[Pos] == ' ' || Src[Pos] == '\t'))
            Pos++;
        Token name;
        name.At = Here();
        if (Pos >= Src.size() || (Src[Pos] != '"' && Src[Pos] != '\''))
            return Fail("the file to include expected");
        if (!ReadString(name, Src[Pos])) return false;
        // Blanks and a carriage return may end the line, and a # comment may follow. The newline
        // itself is left for SkipBlanksAndComments, which counts lines.
        while (Pos < Src.size() && (Src[Pos] == ' ' || Src[Pos] == '\t' || Src[Pos] == '\r'))
            Pos++;
        if (Pos < Src.size() && Src[Pos] != '\n' && Src[Pos] != '#')
            return Fail("nothing may follow %include on its line");
        // The main file is depth 0, so a chain can go 16 includes deep. A file that includes
        // itself is read again 16 times before this check stops it.
        if (Depth >= kMaxIncludeDepth) {
            Diag.Error(at, "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
            return false;
        }
        // FileCount includes the main file and is checked before this include is added, so at most
        // 1024 includes are read.
        if (Diag.FileCount() > kMaxIncludes) {
            Diag.Error(at, "more than " + std::to_string(kMaxIncludes) + " includes in all");
            return false;
        }
        std::filesystem::path path(name.Text);
        // A relative name is taken from the directory of the including file, not from the current
        // directory.
        if (path.is_relative()) path = std::filesystem::path(Diag.FileName(File)).parent_path() / path;
        std::string text;
        if (!Load(path.string(), text)) {
            Diag.Error(name.At, "cannot read " + path.string());
            return false;
        }
        // The file gets an index only once it has been read, so a file that cannot be read gets
        // none. The nested run's failure ends this run too.
        int file = Diag.AddFile(path.string());
        return Lexer(text, file, Depth + 1, Diag, Load).Run(out);
    }

    // Only here does Line advance; no token spans a line, since quoted texts end at a newline. A
    // comment stops before its newline so that the newline is still counted.
    void SkipBlanksAndComments() {
        while (Pos < Src.size()) {
            char c = Src[Pos];
            if (c == '\n') {
                Pos++;
                Line++;
                LineStart = Pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                Pos++;
            } else if (c == '#') {
                while (Pos < Src.size() && Src[Pos] != '\n')
                    Pos++;
            } else {
                return;
            }
        }
    }

    bool Next(Token &t) {
        char c = Src[Pos];
        if (IsIdentStart(c)) {
            t.Kind = TokenKind::Ident;
            size_t start = Pos;
            while (Pos < Src.size() && IsIdentChar(Src[Pos]))
                Pos++;
            t.Text = std::string(Src.substr(start, Pos - start));
            return true;
        }
        // A minus directly before a digit begins a number, so "-5" is one token. A lone minus is
        // valid only as part of "->".
        if (IsDigit(c) || (c == '-' && Pos + 1 < Src.size() && IsDigit(Src[Pos + 1]))) return ReadNumber(t);
        switch (c) {
        case '"':
        case '\'': return ReadString(t, c);
        case '/': return ReadRegex(t);
        case '[': return ReadKey(t);
        case '$': return ReadVariable(t);
        case '{':
        case '}':
        case ':':
        case '*':
        case '?':
        case '+':
            t.Kind = TokenKind::Punct;
            t.Text = std::string(1, c);
            Pos++;
            return true;
        case '-':
            if (Pos + 1 < Src.size() && Src[Pos + 1] == '>') {
                t.Kind = TokenKind::Punct;
                t.Text = "->";
                Pos += 2;
                return true;
            }
            break;
        default: break;
        }
        return Fail("unexpected " + Shown(c));
    }

    bool ReadNumber(Token &t) {
        t.Kind = TokenKind::Number;
        bool negative = Src[Pos] == '-';
        if (negative) Pos++;
        std::int64_t value = 0;
        bool tooBig = false;
        if (Src[Pos] == '0' && Pos + 1 < Src.size() && (Src[Pos + 1] == 'x' || Src[Pos + 1] == 'X')) {
            Pos += 2;
            if (Pos >= Src.size() || HexValue(Src[Pos]) < 0)
                return Fail("hexadecimal digits expected after 0x");
            // Past the range the digits are only passed over, so that the value cannot overflow.
            for (; Pos < Src.size() && HexValue(Src[Pos]) >= 0; Pos++) {
                if (!tooBig) value = value * 16 + HexValue(Src[Pos]);
                // The limit is one larger for a negative number, so "-2147483648" is accepted
                // while "2147483648" is out of range. Once over the limit, tooBig stops the
                // accumulation.
                tooBig = tooBig || value > INT32_MAX + std::int64_t(negative);
            }
        } else {
            for (; Pos < Src.size() && IsDigit(Src[Pos]); Pos++) {
                if (!tooBig) value = value * 10 + (Src[Pos] - '0');
                tooBig = tooBig || value > INT32_MAX + std::int64_t(negative);
            }
        }
        // Input such as "12ab" or "0x1g" is an error, not a number followed by a word.
        if (Pos < Src.size() && IsIdentChar(Src[Pos]))
            return Fail("a number must not run into " + Shown(Src[Pos]));
        if (tooBig) {
            // Reported at the number's start, after its digits have been consumed.
            Diag.Error(t.At, "number out of range (a 32-bit signed number)");
            return false;
        }
        // Negating after the range check keeps -2147483648 within int.
        t.Number = int(negative ? -value : value);
        return true;
    }

    // One character of a quoted text at Pos, escapes decoded; false after an error.
    bool ReadEscape(std::string &text) {
        // Pos now lies past the backslash; fail moves it back so the message's column is that of
        // the backslash.
        std::size_t backslash = Pos++;
        // Messages point at the backslash that starts the escape.
        auto fail = [&](const std::string &message) {
            Pos = backslash;
            return Fail(message);
        };
        if (Pos >= Src.size() || Src[Pos] == '\n') return fail("a backslash must be followed by a character");
        char c = Src[Pos++];
        switch (c) {
        case 'n': text += '\n'; return true;
        case 't': text += '\t'; return true;
        case 'r': text += '\r'; return true;
        case 'e': text += '\x1B'; return true;
        case '\\':
        case '"':
        case '\'': text += c; return true;
        case 'x': {
            int hi = Pos < Src.size() ? HexValue(Src[Pos]) : -1;
            int lo = Pos + 1 < Src.size() ? HexValue(Src[Pos + 1]) : -1;
            if (hi < 0 || lo < 0) return fail("\\x needs two hexadecimal digits");
            Pos += 2;
            // Rejected since each text is stored with a closing NUL. As an example, \x7e gives 7 *
            // 16 + 14, character 126.
            if (hi == 0 && lo == 0) return fail("a text cannot hold a NUL character");
            text += char(hi * 16 + lo);
            return true;
        }
        default: return fail("unknown escape \\" + std::string(1, c) + " (write \\\\ for a backslash)");
        }
    }

    // The text up to the closing character on the same line; a backslash escapes the character
    // after it (fully decoded in strings).
    bool ReadQuoted(Token &t, char close, const char *what, bool fullEscapes) {
        // Errors about the text as a whole point at its opening character, saved here.
        SourcePlace at = Here();
        Pos++; // the opening character
        while (Pos < Src.size() && Src[Pos] != close) {
            char c = Src[Pos];
            // A text cannot span lines; leaving the loop here leads to the unterminated error.
            if (c == '\n') break;
            if (c == '\0') return Fail("a text cannot hold a NUL character");
            if (c == '\\' && fullEscapes) {
                if (!ReadEscape(t.Text)) return false;
                continue;
            }
            // Without full escapes a pair stays undecoded: [\]] gives the key "]" and /a\/b/ gives
            // the expression "a/b", while /\d/ keeps "\d". A backslash before a newline or at the
            // end is treated as an ordinary character.
            if (c == '\\' && Pos + 1 < Src.size() && Src[Pos + 1] != '\n') {
                char n = Src[Pos + 1];
                // A key takes the next character literally; an expression loses only the
                // backslash of "\/" and keeps every other pair for the expression to read.
                if (close != ']' && n != '/') t.Text += c;
                t.Text += n;
                Pos += 2;
                continue;
            }
            t.Text += c;
            Pos++;
        }
        if (Pos >= Src.size() || Src[Pos] != close) {
            Diag.Error(at, std::string("unterminated ") + what + " (it must end on the same line)");
            return false;
        }
        Pos++;
        return true;
    }

    bool ReadString(Token &t, char quote) {
        t.Kind = TokenKind::String;
        return ReadQuoted(t, quote, "string", true);
    }

    bool ReadRegex(Token &t) {
        t.Kind = TokenKind::Regex;
        return ReadQuoted(t, '/', "regular expression", false);
    }

    bool ReadKey(Token &t) {
        t.Kind = TokenKind::Key;
        return ReadQuoted(t, ']', "key name", false);
    }

    bool ReadVariable(Token &t) {
        t.Kind = TokenKind::Variable;
        // A digit may follow the $, so $1 is a variable named 1.
        Pos++;
        size_t start = Pos;
        while (Pos < Src.size() && IsIdentChar(Src[Pos]))
            Pos++;
        if (Pos == start) return Fail("a variable name must follow '$'");
        t.Text = std::string(Src.substr(start, Pos - start));
        return true;
    }

    std::string_view Src;
    int File;
    int Depth;
    Diagnostics &Diag;
    const SourceLoader &Load;
    size_t Pos = 0;
    size_t LineStart = 0;
    int Line = 1;
};

} // namespace

// Shows Text as stored, with escapes already decoded; the final return covers a Kind outside the
// enumerators.
std::string DescribeToken(const Token &t) {
    switch (t.Kind) {
    case TokenKind::End: return "end of file";
    case TokenKind::Ident: return "'" + t.Text + "'";
    case TokenKind::Number: return "number " + std::to_string(t.Number);
    case TokenKind::String: return "string \"" + t.Text + "\"";
    case TokenKind::Regex: return "regular expression /" + t.Text + "/";
    case TokenKind::Key: return "key [" + t.Text + "]";
    case TokenKind::Variable: return "variable $" + t.Text;
    case TokenKind::Punct: return "'" + t.Text + "'";
    }
    return "token";
}

// The End token stands where the main file ended. On failure no End is added, and out keeps the
// tokens read before the error.
bool Tokenize(std::string_view source, Diagnostics &diag, const SourceLoader &load, std::vector<Token> &out) {
    Lexer lexer(source, 0, 0, diag, load);
    if (!lexer.Run(out)) return false;
    Token end;
    end.At = lexer.Here();
    out.push_back(end);
    return true;
}
