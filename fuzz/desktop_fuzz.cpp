// libFuzzer target of the desktop reader. Input: the text of a desktop file. Whatever it holds,
// the reader takes what it can, and what it took writes out as a desktop that reads back to the
// same desktop. There is no view, so file and directory records are parsed and checked but open
// nothing; tags files and bookmarks are taken.
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWIB_FUZZ=ON -DWIB_TESTS=OFF
//   cmake --build build-fuzz --target desktop_fuzz && build-fuzz/desktop_fuzz -max_len=4096 CORPUS
// A corpus to start from: any wib.dsk, such as "WIB Desktop 2\nT|/etc/passwd\nM|1|2|a|/etc/hosts\n".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/e_mark.h"
#include "editor/e_tags.h"
#include "views/c_desktop.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Forget() {
    GlobalMarks.Clear();
    TagClear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Forget();
    int result = ReadDesktop(std::string_view(reinterpret_cast<const char *>(data), size));
    Check(result == 0 || result == 1);
    std::string first = DesktopText();
    Forget();
    Check(ReadDesktop(first) == 1);
    Check(DesktopText() == first);
    Forget();
    return 0;
}
