#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/e_buffer.h"

// Buffer text with its cursor in one string, for tests that type and move: lines joined by "\n",
// the cursor marked by "|", and a cursor past the end of its line reached through one "~" per
// column. Folds and a cursor inside a tab cannot be written this way.

// A buffer in a ring of its own with the default settings, the text and the cursor at the mark.
std::unique_ptr<EBuffer> MakeWithCursor(EModel **ring, std::string_view text);

// The buffer's text and cursor in the same form.
std::string ShowWithCursor(const EBuffer &b);
