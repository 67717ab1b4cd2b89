#pragma once

// Node kinds, byte classes and numeric escapes shared by the pattern compiler, the matcher and the
// replacement builder. Letters, digits and spaces are the ASCII ones only.

#include "editor/e_regex.h"

#include <cstddef>
#include <string_view>

inline bool RegexIsBracket(uint16_t op) {
    return op & (RegexFlag_Bracket << 8);
}
inline bool RegexIsOperator(uint16_t op) {
    return op & (RegexFlag_Operator << 8);
}
inline bool RegexIsGreedy(uint16_t op) {
    return op & (RegexFlag_Capture << 8);
} // on an operator
inline bool RegexIsConsuming(uint16_t op) {
    return op >= RegexOp_Any && op <= RegexOp_NotWord;
}

inline bool RegexIsWordChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

inline bool RegexIsSpace(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

inline unsigned char RegexToUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

inline unsigned char RegexToLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Whether byte c belongs to a class opcode ("\s" ... "\W"); false for every other opcode.
inline bool RegexClassHas(uint16_t op, unsigned char c) {
    switch (op) {
    case RegexOp_Space: return RegexIsSpace(c);
    case RegexOp_NotSpace: return !RegexIsSpace(c);
    case RegexOp_Upper: return c >= 'A' && c <= 'Z';
    case RegexOp_Lower: return c >= 'a' && c <= 'z';
    case RegexOp_Digit: return c >= '0' && c <= '9';
    case RegexOp_NotDigit: return !(c >= '0' && c <= '9');
    case RegexOp_Word: return RegexIsWordChar(c);
    case RegexOp_NotWord: return !RegexIsWordChar(c);
    default: return false;
    }
}

// The value of exactly count digits of base (8, 10 or 16) at text[at], kept to 8 bits; -1 when
// the text is shorter or a digit is invalid.
inline int RegexParseDigits(std::string_view text, size_t at, int base, int count) {
    if (text.size() < at || text.size() - at < size_t(count)) return -1;
    int value = 0;
    for (int i = 0; i < count; i++) {
        unsigned char c = text[at + i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        if (digit >= base) return -1;
        value = value * base + digit;
    }
    return value & 0xFF;
}
