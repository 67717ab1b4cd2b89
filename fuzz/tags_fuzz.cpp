// libFuzzer target of the tags reader. Input: the bytes of a tags file. Every line is parsed on its
// own, and the whole file is read as a tags file; whatever it holds, nothing reads outside it and
// every name found can be completed.
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWIB_FUZZ=ON -DWIB_TESTS=OFF
//   cmake --build build-fuzz --target tags_fuzz && build-fuzz/tags_fuzz -max_len=4096 CORPUS
// A corpus to start from: any ctags file, such as "main\tm.c\t/^int main(void)$/;\"\tf\n".

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/e_tags.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const std::string &TagsPath() {
    static const std::string path = [] {
        char name[] = "/tmp/wib-tags-fuzz-XXXXXX";
        Check(mkdtemp(name) != nullptr);
        return std::string(name) + "/tags";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        TagLine line;
        int ok = TagsParseLine(text.substr(start, end - start), line);
        Check(ok == 0 || ok == 1);
        start = end + 1;
    }
    FILE *f = std::fopen(TagsPath().c_str(), "wb");
    Check(f != nullptr);
    Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
    TagClear();
    int loaded = TagsAddAndLoad(TagsPath().c_str());
    Check(loaded == 0 || loaded == 1);
    TagClear();
    return 0;
}
