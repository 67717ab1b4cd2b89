#pragma once

// A file dropped on a view arrives as text/uri-list. Only one local file: URI is taken, decoded
// whole; anything else (several URIs, another scheme or host, an escape that is not two hex
// digits, a NUL) gives false, so the drop is ignored rather than opening a wrong or cut name.

#include <string>
#include <string_view>

bool ParseDroppedUriList(std::string_view list, std::string &path);
