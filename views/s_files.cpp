#include "views/s_files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "views/g_event.h"

namespace {

bool IsExistingDirectory(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char FoldUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 0x20) : c;
}

// Names in a directory, sorted by byte order so that matches come in a stable order.
std::vector<std::string> ListDirectory(const std::string &dir) {
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d))
        names.emplace_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int MakeFullPath(const char *in, std::string &out) {
    out.clear();
    if (!in || !*in) return 0;
    std::string path = in;
    bool trailing = path.back() == '/';
    if (path.front() != '/') {
        std::vector<char> cwd(4096);
        while (!getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) return -1;
            cwd.resize(cwd.size() * 2);
        }
        path = std::string(cwd.data()) + "/" + path;
    }
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    for (const std::string &part : parts) {
        out += '/';
        out += part;
    }
    if (out.empty()) out.push_back('/');
    if (trailing) AddSeparatorIfDirectory(out);
    return 0;
}

int IsDirectory(const char *path) {
    if (!path || !*path) return 0;
    if (path[std::strlen(path) - 1] == '/') return 1;
    return IsExistingDirectory(path) ? 1 : 0;
}

int DirectoryPart(const char *in, std::string &out) {
    std::string full;
    if (MakeFullPath(in, full) != 0) full = in ? in : "";
    std::size_t slash = full.rfind('/');
    out = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    return 0;
}

std::string &AddSeparatorIfDirectory(std::string &path) {
    if (path.size() > 1 && path.back() != '/' && IsExistingDirectory(path)) path += '/';
    return path;
}

int CompleteFileName(const char *in, std::string &out, int n) {
    std::string full;
    if (MakeFullPath(in && *in ? in : ".", full) != 0) return -1;
    std::size_t sep = full.rfind('/');
    std::string dir = sep == 0 ? "/" : full.substr(0, sep);
    std::string prefix = full.substr(sep + 1);
    out = dir;
    AddSeparatorIfDirectory(out);
    std::string base = out;
    if (base.back() != '/') base += '/';

    int count = 0;
    std::string common;
    for (const std::string &name : ListDirectory(dir)) {
        if (name == "." || name == "..") continue;
        if (name.size() < prefix.size() || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0)
            continue;
        if (name[0] == '.' && (prefix.empty() || prefix[0] != '.')) continue;
        count++;
        if (n >= 1 && count == n) {
            out = base + name;
            AddSeparatorIfDirectory(out);
        } else if (n == -1) {
            if (count == 1) {
                common = name;
            } else {
                std::size_t k = 0;
                while (k < common.size() && k < name.size() && FoldUpper(common[k]) == FoldUpper(name[k]))
                    k++;
                common.resize(k);
            }
        }
    }
    if (n == -1) {
        out = base + common;
        if (count == 1) AddSeparatorIfDirectory(out);
    }
    return count;
}

int KeyToChar(GEvent &event, char *out) {
    *out = 0;
    if (event.Code & KeyModifierOnly) return 0;
    TKeyCode code = event.Code & KeyCompareMask;
    switch (code) {
    case KeyEsc: *out = 27; return 1;
    case KeyEnter: *out = 13; return 1;
    case KeyModCtrl | KeyEnter: *out = 10; return 1;
    case KeyBackSp: *out = 8; return 1;
    case KeyModCtrl | KeyBackSp: *out = 127; return 1;
    case KeyTab: *out = 9; return 1;
    case KeyDel: *out = 127; return 1;
    default: break;
    }
    TKeyCode mods = code & 0xF00000;
    if (mods == KeyModCtrl) {
        *out = char(code & 0x1F);
        return 1;
    }
    if (mods & (KeyModAlt | KeyModCtrl)) return 0;
    if ((code & 0xFFFFF) > 255) return 0;
    *out = char(code & 0xFF);
    return 1;
}
