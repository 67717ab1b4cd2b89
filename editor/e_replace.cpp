/*
 * Builds the replacement for one match from a template: plain bytes are copied, backslash escapes
 * insert group text or single bytes, and case escapes set flags in one int that every append reads
 * and updates. Any bad escape or group offset empties the output and returns -1; success returns
 * 0.
 */
#include "editor/e_replace.h"

#include "editor/e_regex_char.h"

namespace {

// Appends one fragment under the case flags. A pending one-character flag waits for a fragment that
// has characters.
void RegexAppendText(std::string &buffer, std::string_view fragment, int &caseFlags) {
    // An empty fragment, such as an empty group, leaves a pending one-character flag for the next
    // fragment.
    if (fragment.empty()) return;
    size_t at = buffer.size();
    buffer.append(fragment);
    // With both whole-case flags set, upper wins.
    if (caseFlags & ReplaceCase_Upper)
        for (size_t i = at; i < buffer.size(); i++)
            buffer[i] = char(RegexToUpper(buffer[i]));
    else if (caseFlags & ReplaceCase_Lower)
        for (size_t i = at; i < buffer.size(); i++)
            buffer[i] = char(RegexToLower(buffer[i]));
    // The one-character flag applies after the whole-case pass, so "\U\l" then "ab" gives "aB".
    if (caseFlags & ReplaceCase_NextUpper) {
        buffer[at] = char(RegexToUpper(buffer[at]));
        caseFlags &= ~ReplaceCase_NextUpper;
    } else if (caseFlags & ReplaceCase_NextLower) {
        buffer[at] = char(RegexToLower(buffer[at]));
        caseFlags &= ~ReplaceCase_NextLower;
    }
}

} // namespace

int RegexBuildReplacement(std::string_view replaceTemplate, const char *line, int lineLength,
                          RegexMatch match, std::string &out) {
    out.clear();
    int caseFlags = 0;
    for (size_t i = 0; i < replaceTemplate.size(); i++) {
        char c = replaceTemplate[i];
        if (c != '\\') {
            RegexAppendText(out, std::string_view(&c, 1), caseFlags);
            continue;
        }
        // A trailing lone backslash is an error.
        if (++i >= replaceTemplate.size()) {
            out.clear();
            return -1;
        }
        c = replaceTemplate[i];
        int value = -1;
        switch (c) {
        case 'U': caseFlags |= ReplaceCase_Upper; continue;
        case 'L': caseFlags |= ReplaceCase_Lower; continue;
        case 'u': caseFlags |= ReplaceCase_NextUpper; continue;
        case 'l': caseFlags |= ReplaceCase_NextLower; continue;
        case 'E':
        case 'e': caseFlags &= ~(ReplaceCase_Upper | ReplaceCase_Lower); continue;
        case 'a': value = 7; break;
        case 'b': value = 8; break;
        case 'n': value = 10; break;
        case 'r': value = 13; break;
        case 't': value = 9; break;
        case 'd':
        case 'o':
            // Exactly three digits are read, kept to 8 bits: "\o101" gives 65 and "\d300" gives
            // 44.
            value = RegexParseDigits(replaceTemplate, i + 1, c == 'd' ? 10 : 8, 3);
            // Skips the digits; the loop's increment then steps past the last one.
            i += 3;
            break;
        case 'x':
            value = RegexParseDigits(replaceTemplate, i + 1, 16, 2);
            i += 2;
            break;
        default:
            if (c >= '0' && c <= '9') {
                int open = match.Open[c - '0'], close = match.Close[c - '0'];
                // An offset outside the line would read beyond it: the match is not of this line.
                if (open < 0 || close < open || close > lineLength || (!line && close > open)) {
                    out.clear();
                    return -1;
                }
                if (close > open)
                    RegexAppendText(out, std::string_view(line + open, size_t(close - open)), caseFlags);
                continue;
            }
            // Any other escaped byte, a backslash included, stands for itself.
            value = uint8_t(c);
            break;
        }
        if (value < 0) {
            out.clear();
            return -1;
        }
        char ch = char(value);
        RegexAppendText(out, std::string_view(&ch, 1), caseFlags);
    }
    return 0;
}
