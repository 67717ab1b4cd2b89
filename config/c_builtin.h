#pragma once

#include <cstddef>

// The built-in configuration image, compiled from config/builtin.zore while the programs are
// built (the source of these is generated).
extern const unsigned char BuiltinConfigImage[];
extern const std::size_t BuiltinConfigSize;
