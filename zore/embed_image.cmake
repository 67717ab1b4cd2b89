# Writes a C++ source holding the bytes of a compiled configuration image.
#   cmake -DIMAGE=builtin.cnf -DOUTPUT=c_builtin.cpp -P embed_image.cmake
file(READ ${IMAGE} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes (32 hexadecimal digits) to a line.
set(lines "")
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${hex}" ${at} 32 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," chunk "${chunk}")
  string(APPEND lines "    ${chunk}\n")
  math(EXPR at "${at} + 32")
endwhile()
file(WRITE ${OUTPUT}.tmp
"// Generated from the built-in configuration by zore and embed_image.cmake; do not edit.
#include \"config/c_builtin.h\"

const unsigned char BuiltinConfigImage[] = {
${lines}};
const std::size_t BuiltinConfigSize = ${size};
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
