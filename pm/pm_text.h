#pragma once

// Text between the editor's bytes and GTK's UTF-8: what leaves the editor (the clipboard, the
// texts a dialog starts with) keeps every valid UTF-8 sequence and shows each other byte as its
// code page 437 glyph, as the view draws it; what comes back is taken as its bytes.

#include <string>
#include <string_view>

#include "platform/utf8.h"

// Always valid UTF-8. With controlsAsGlyphs (for a text shown on one line, a window title) the
// C0 and C1 controls and DEL are shown as their glyphs too.
std::string DisplayUtf8(std::string_view bytes, bool controlsAsGlyphs = false);
// The longest head of utf8 of at most maxBytes bytes that does not split a character.
std::string_view Utf8Head(std::string_view utf8, std::size_t maxBytes);
