// libFuzzer target for the regular-expression compiler, matcher and replacement builder.
// Input: one option byte, then the pattern up to the first NUL byte, then the subject text.

#include "editor/e_regex.h"
#include "editor/e_replace.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// A match lies inside the text and starts no earlier than where the search started; every group
// is either unset or a span inside the match's text.
void CheckMatch(const RegexMatch &m, int length, int start) {
    Check(m.Open[0] >= start && m.Open[0] <= m.Close[0] && m.Close[0] <= length);
    for (int n = 1; n <= RegexMaxGroups; n++) {
        if (m.Open[n] == -1 && m.Close[n] == -1) continue;
        Check(m.Open[n] >= 0 && m.Open[n] <= m.Close[n] && m.Close[n] <= length);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    int options = data[0] & RegexOption_MatchCase;
    std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    size_t split = rest.find('\0');
    std::string_view pattern = rest.substr(0, split);
    std::string text(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));

    RegexNode *re = RegexCompile(pattern);
    if (!re) return 0;
    int length = int(text.size());
    for (int start : {0, length / 2, length}) {
        RegexMatch m;
        if (RegexExec(re, text.data(), length, text.data() + start, &m, options)) {
            CheckMatch(m, length, start);
            // The pattern doubles as a replacement template against the match.
            std::string out;
            int result = RegexBuildReplacement(pattern, text.data(), length, m, out);
            Check(result == 0 || (result == -1 && out.empty()));
        }
    }
    RegexFree(re);
    return 0;
}
