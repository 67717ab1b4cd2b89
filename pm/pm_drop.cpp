#include "pm/pm_drop.h"

#include <vector>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool PercentDecode(std::string_view in, std::string &out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); i++) {
        char c = in[i];
        if (c == '%') {
            // A % with fewer than two hex digits after it, such as a trailing "%2", fails the
            // whole decode.
            int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            // For example, "%20" becomes a space, and i skips the two digits just read.
            c = char(hi * 16 + lo);
            i += 2;
        }
        // A NUL byte, whether literal or written as %00, is refused.
        if (c == '\0') return false;
        out += c;
    }
    return true;
}

} // namespace

bool ParseDroppedUriList(std::string_view list, std::string &path) {
    // Lines end in CR LF; lines starting with "#" are comments.
    std::vector<std::string_view> uris;
    while (!list.empty()) {
        std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        uris.push_back(line);
    }
    // A drop of several files, or of none, is refused.
    if (uris.size() != 1) return false;
    std::string_view uri = uris.front();
    constexpr std::string_view kScheme = "file://";
    if (uri.substr(0, kScheme.size()) != kScheme) return false;
    uri.remove_prefix(kScheme.size());
    // The host part is empty or names this machine.
    std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return false;
    std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost") return false;
    std::string decoded;
    // The decoded path keeps its leading slash.
    if (!PercentDecode(uri.substr(slash), decoded) || decoded.empty()) return false;
    path = std::move(decoded);
    return true;
}
