#pragma once

// Decimal and hex numbers written into a char buffer, the bytes std::snprintf gives for the same
// conversion, without its cost: the status row formats several on every key. Each writes at out,
// adds no terminator and returns the end.

// "%0*d": at least width characters, zeros after the sign; width 0 is plain "%d".
char *PutDecimal(char *out, int value, int width);
// "%*u": at least width characters, spaces before.
char *PutUnsignedSpaced(char *out, unsigned value, int width);
// "%02X".
char *PutHex2(char *out, unsigned value);
