#pragma once

#include <array>

// A translation table: entry c is the byte that replaces byte c.
using TransTable = std::array<unsigned char, 256>;

// Fills the table from the texts of a translation: from and to are expanded ("a-z" stands for
// every byte from a to z, counting down for "z-a"; a "-" without a byte after it stands for
// itself) and the n-th byte of from maps to the n-th byte of to. 1 when both expand to the same
// length, else 0 (the pairs up to the shorter length are entered all the same); 0 for a missing
// text.
int ParseTransSpec(const char *from, const char *to, TransTable &table);

// kind 0 upper case, 1 lower case, 2 toggle case, of the ASCII letters only; 0 for another kind.
int BuildCaseTable(TransTable &table, int kind);
