// libFuzzer target of the history reader. Input: the bytes of a history file. Whatever it holds,
// the reader takes what it can; what it took is written out, and that file reads back to the same
// positions and input histories.
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWIB_FUZZ=ON -DWIB_TESTS=OFF
//   cmake --build build-fuzz --target history_fuzz && build-fuzz/history_fuzz -max_len=4096 CORPUS
// A corpus to start from: any history file the editor wrote.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "views/c_history.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const std::string &Dir() {
    static const std::string dir = [] {
        char name[] = "/tmp/wib-history-fuzz-XXXXXX";
        Check(mkdtemp(name) != nullptr);
        return std::string(name);
    }();
    return dir;
}

void Forget() {
    FPHistory.clear();
    InputHistory.clear();
}

bool SameTables(const std::vector<FilePosition> &fp, const std::deque<InputHistoryEntry> &input) {
    if (fp.size() != FPHistory.size() || input.size() != InputHistory.size()) return false;
    for (std::size_t i = 0; i < fp.size(); i++)
        if (fp[i].FileName != FPHistory[i].FileName || fp[i].Row != FPHistory[i].Row ||
            fp[i].Col != FPHistory[i].Col)
            return false;
    for (std::size_t i = 0; i < input.size(); i++)
        if (input[i].Id != InputHistory[i].Id || input[i].Text != InputHistory[i].Text) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string in = Dir() + "/in", out = Dir() + "/out";
    FILE *f = std::fopen(in.c_str(), "wb");
    Check(f != nullptr);
    Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
    Forget();
    int result = LoadHistory(in.c_str());
    Check(result == 0 || result == 1);
    const std::vector<FilePosition> fp = FPHistory;
    const std::deque<InputHistoryEntry> input = InputHistory;
    Check(SaveHistory(out.c_str()) == 1);
    Forget();
    Check(LoadHistory(out.c_str()) == 1);
    Check(SameTables(fp, input));
    Forget();
    return 0;
}
