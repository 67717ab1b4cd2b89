#include "views/s_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/c_globals.h"
#include "editor/e_loadsave.h"
#include "editor/e_regex.h"
#include "views/g_event.h"

namespace {

bool IsExistingDirectory(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char FoldUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 0x20) : c;
}

bool StartsWithFolded(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); i++)
        if (FoldUpper(name[i]) != FoldUpper(prefix[i])) return false;
    return true;
}

int CurrentDirectory(std::string &out) {
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) return -1;
        cwd.resize(cwd.size() * 2);
    }
    out = cwd.data();
    return 0;
}

// Descriptors closed on every path out of the copy.
class Fd {
  public:
    explicit Fd(int fd) : Value(fd) {}
    ~Fd() {
        if (Value >= 0) close(Value);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    // A failed close of a written file is a failed write.
    int Close() {
        int fd = Value;
        Value = -1;
        return close(fd);
    }
    int Value;
};

bool WriteAll(int fd, const char *data, std::size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        len -= std::size_t(n);
    }
    return true;
}

// Copies the bytes of from into to, both open; false on a failed read or write. The kernel copies
// (or shares the blocks) where it can; FileBuffer carries the bytes where it cannot.
bool CopyBytes(int from, int to) {
    for (;;) {
        ssize_t n = copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return true;
        if (n < 0) break;
    }
    // Where the kernel stopped or refused, reading and writing go on from the same place.
    for (;;) {
        ssize_t n = read(from, FileBuffer, sizeof FileBuffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, FileBuffer, std::size_t(n))) return false;
    }
}

// The bytes and permission bits of the open file in into the new, empty file out.
bool CopyInto(int in, mode_t mode, Fd &out) {
    bool ok = fchmod(out.Value, mode) == 0 && CopyBytes(in, out.Value);
    return out.Close() == 0 && ok;
}

// A whole copy of the open file in, in a new hidden file in the directory of near: temp names it.
bool CopyToTemporary(int in, mode_t mode, const std::string &near, std::string &temp) {
    std::size_t dir = near.rfind('/');
    temp = (dir == std::string::npos ? std::string() : near.substr(0, dir + 1)) + ".wib~XXXXXX";
    Fd copy(mkostemp(temp.data(), O_CLOEXEC));
    if (copy.Value < 0) return false;
    if (CopyInto(in, mode, copy)) return true;
    unlink(temp.c_str());
    return false;
}

// The backup copy of an existing file: a new file made exclusively, never through a symbolic link,
// with the permission bits of the original. An earlier backup is replaced only once the new copy is
// whole, so a full disk or a size limit leaves it as it was.
bool CopyToBackup(const char *from, const std::string &to) {
    struct stat st;
    Fd in(OpenRegularFile(from, &st));
    if (in.Value < 0) return false;
    mode_t mode = st.st_mode & 0777;
    Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.Value >= 0) {
        if (CopyInto(in.Value, mode, out)) return true;
        unlink(to.c_str());
        return false;
    }
    if (errno != EEXIST) return false;
    std::string temp;
    if (!CopyToTemporary(in.Value, mode, to, temp)) return false;
    if (rename(temp.c_str(), to.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

// The name a path stands for once its symbolic links are followed, each relative one from the
// directory that holds it; the last need not exist (a dangling link names the file to create).
// false for a loop or a link that cannot be read.
bool FollowLinks(std::string &path, bool &linked) {
    constexpr int kMaxLinks = 40; // as the kernel allows in one lookup
    for (int hops = 0; hops < kMaxLinks; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string to(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = readlink(path.c_str(), to.data(), to.size())) >= ssize_t(to.size()))
            to.resize(to.size() * 2);
        if (n <= 0) return false;
        to.resize(std::size_t(n));
        std::size_t dir = path.rfind('/');
        if (to[0] != '/' && dir != std::string::npos) to.insert(0, path, 0, dir + 1);
        path = std::move(to);
        linked = true;
    }
    errno = ELOOP;
    return false;
}

bool IgnoredForCompletion(const std::string &name) {
    RegexMatch match;
    return CompletionIgnore && RegexExec(CompletionIgnore.get(), name.data(), int(name.size()), name.data(),
                                         &match, RegexOption_MatchCase) == 1;
}

} // namespace

std::string &SetTrailingSeparator(std::string &path, int add) {
    if (add) {
        if (!path.empty() && path.back() != '/') path += '/';
    } else if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string &AddSeparatorIfDirectory(std::string &path) {
    if (path.size() > 1 && path.back() != '/' && IsExistingDirectory(path)) path += '/';
    return path;
}

int IsDirectory(const char *path) {
    if (!path || !*path) return 0;
    std::string p = path;
    return p.back() == '/' || IsExistingDirectory(p);
}

int MakeFullPath(const char *in, std::string &out) {
    out.clear();
    if (!in || !*in) return 0;
    std::string path = in;
    bool trailing = path.back() == '/';
    if (path.front() != '/') {
        std::string cwd;
        if (CurrentDirectory(cwd) != 0) return -1;
        path = cwd + "/" + path;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t j = rest.find('/');
        std::string_view part = rest.substr(0, j);
        rest = j == std::string_view::npos ? std::string_view() : rest.substr(j + 1);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string full;
    for (std::string_view part : parts) {
        full += '/';
        full += part;
    }
    if (full.empty()) full.push_back('/');
    if (trailing) AddSeparatorIfDirectory(full);
    out = std::move(full);
    return 0;
}

int SameFile(const char *a, const char *b) {
    std::string fa, fb;
    if (MakeFullPath(a, fa) != 0 || MakeFullPath(b, fb) != 0) return -1;
    return fa == fb ? 1 : 0;
}

int DirectoryPart(const char *in, std::string &out) {
    std::string full;
    if (MakeFullPath(in, full) != 0) full = in ? in : "";
    std::size_t sep = FindLastSeparator(full);
    out = sep == std::string::npos ? std::string() : full.substr(0, sep + 1);
    return 0;
}

int FileNamePart(const char *in, std::string &out) {
    std::string_view path = in ? in : "";
    std::size_t sep = FindLastSeparator(path);
    out = sep == std::string_view::npos ? path : path.substr(sep + 1);
    return 0;
}

int RootPart(const char *, std::string &out) {
    out.assign(1, '/');
    return 0;
}

std::size_t FindLastSeparator(std::string_view path) {
    return path.rfind('/');
}

int JoinPath(std::string &out, std::string_view dir, std::string_view name) {
    std::string joined(dir);
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += name;
    out = std::move(joined);
    return 0;
}

int IsAbsolutePath(const char *path) {
    return path && path[0] == '/';
}

int FileExists(const char *name) {
    return name && access(name, F_OK) == 0;
}

int ChangeDirectory(std::string &path) {
    SetTrailingSeparator(path, 0);
    return chdir(path.c_str()) == 0 ? 0 : -1;
}

FileFind::FileFind(const char *dir, const char *pattern, int flags)
    : Directory(dir ? dir : ""), Pattern(pattern ? pattern : ""), Flags(flags) {
    SetTrailingSeparator(Directory, 0);
}

int FileFind::FindFirst(std::unique_ptr<FileInfo> &out) {
    Entries.clear();
    NextEntry = 0;
    DIR *d = opendir(Directory.empty() ? "/" : Directory.c_str());
    if (!d) return -1;
    // Only "*" and "?" are wildcards; every other character of the pattern stands for itself.
    std::string pattern;
    for (char c : Pattern.empty() ? std::string("*") : Pattern) {
        if (c == '[' || c == ']' || c == '\\') pattern += '\\';
        pattern += c;
    }
    while (dirent *e = readdir(d)) {
        const char *name = e->d_name;
        bool dots = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
        if (name[0] == '.' && !dots && !(Flags & kHidden)) continue;
        if (fnmatch(pattern.c_str(), name, 0) != 0) continue;
        struct stat st;
        if (fstatat(dirfd(d), name, &st, 0) != 0 && fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since readdir
        int type = S_ISDIR(st.st_mode) ? 2 : 1;
        if (type == 2 && !(Flags & kDirectories)) continue;
        std::string shown = name;
        if (Flags & kFullNames) JoinPath(shown, Directory, name);
        Entries.emplace_back(shown.c_str(), type, std::int64_t(st.st_size), st.st_mtime);
    }
    closedir(d);
    std::sort(Entries.begin(), Entries.end(),
              [](const FileInfo &a, const FileInfo &b) { return a.Name < b.Name; });
    return FindNext(out);
}

int FileFind::FindNext(std::unique_ptr<FileInfo> &out) {
    if (NextEntry >= Entries.size()) return -1;
    out = std::make_unique<FileInfo>(Entries[NextEntry++]);
    return 0;
}

int CopyFile(const char *from, const char *to) {
    Fd in(open(from, O_RDONLY | O_CLOEXEC));
    if (in.Value < 0) return -1;
    Fd out(open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.Value < 0) return -1;
    bool ok = CopyBytes(in.Value, out.Value);
    if (out.Close() != 0) ok = false;
    if (!ok) {
        unlink(to);
        return -1;
    }
    return 0;
}

int MakeBackup(const char *name, std::string &out) {
    if (!name || !*name) return 0;
    // Only name + "~" is ever this file's backup: Linux maps no two names to one file, and any other
    // name may belong to an unrelated file.
    std::string backup = std::string(name) + "~";
    if (SameFile(name, backup.c_str()) != 0) return 0;
    if (FileExists(name) && !CopyToBackup(name, backup)) return 0;
    out = std::move(backup);
    return 1;
}

int CopyAside(const char *name, std::string &out) {
    struct stat st;
    Fd in(OpenRegularFile(name, &st));
    return in.Value >= 0 && CopyToTemporary(in.Value, st.st_mode & 0777, name, out) ? 0 : -1;
}

int RestoreBackup(const char *backup, const char *name, const struct stat *times) {
    Fd in(open(backup, O_RDONLY | O_CLOEXEC));
    if (in.Value < 0) return -1;
    Fd out(open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (out.Value < 0) return -1;
    bool ok = ftruncate(out.Value, 0) == 0 && CopyBytes(in.Value, out.Value);
    if (ok && times) {
        // Other tools (make, the editor's own check for changes on disk) see the file untouched.
        struct timespec ts[2] = {times->st_atim, times->st_mtim};
        futimens(out.Value, ts);
    }
    if (out.Close() != 0) ok = false;
    return ok ? 0 : -1;
}

int CompleteFileName(const char *in, std::string &out, int n) {
    std::string full;
    if (MakeFullPath(in && *in ? in : ".", full) != 0) return -1;
    std::size_t sep = FindLastSeparator(full);
    std::string dir = sep == 0 ? "/" : full.substr(0, sep);
    std::string prefix = full.substr(sep + 1);
    out = dir;
    AddSeparatorIfDirectory(out);
    std::string base = out;
    SetTrailingSeparator(base, 1);

    FileFind find(dir.c_str(), "*", FileFind::kDirectories | FileFind::kHidden);
    std::unique_ptr<FileInfo> entry;
    int count = 0;
    std::string common;
    for (int rc = find.FindFirst(entry); rc == 0; rc = find.FindNext(entry)) {
        const std::string &name = entry->Name;
        if (name == "." || name == "..") continue;
        if (IgnoredForCompletion(name)) continue;
        if (!StartsWithFolded(name, prefix)) continue;
        if (name[0] == '.' && (prefix.empty() || prefix[0] != '.')) continue;
        count++;
        if (n >= 1 && count == n) {
            out = base + name;
            if (entry->Type == 2) out += '/';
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

int CopyExpandingTabs(char *out, int size, const char *in, int len) {
    if (size < 1) return 0;
    int n = 0;
    for (int i = 0; i < len && n < size - 1; i++) {
        if (in[i] == '\t') {
            do
                out[n++] = ' ';
            while (n % 8 != 0 && n < size - 1);
        } else {
            out[n++] = in[i];
        }
    }
    out[n] = 0;
    return n;
}

int OpenRegularFile(const char *path, struct stat *st) {
    // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat own;
    struct stat *s = st ? st : &own;
    int err = 0;
    if (fstat(fd, s) != 0)
        err = errno;
    else if (!S_ISREG(s->st_mode))
        err = S_ISDIR(s->st_mode) ? EISDIR : EINVAL;
    if (err) {
        close(fd);
        errno = err;
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int ReadWholeFile(const char *path, std::string &out) {
    out.clear();
    struct stat st;
    Fd fd(OpenRegularFile(path, &st));
    if (fd.Value < 0) return 0;
    out.reserve(std::size_t(st.st_size));
    char buffer[32768];
    for (;;) {
        ssize_t n = read(fd.Value, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;
        if (n == 0) return 1;
        out.append(buffer, std::size_t(n));
    }
}

int ReplaceFile(const char *path, std::string_view data) {
    std::string target = path;
    bool linked = false;
    if (!FollowLinks(target, linked)) return 0;
    // A file kept elsewhere and reached through a link keeps the permissions it was given there.
    mode_t mode = 0600;
    struct stat st;
    if (linked && stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    std::string temp = target + ".XXXXXX";
    Fd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Value < 0) return 0;
    bool ok =
        fchmod(fd.Value, mode) == 0 && WriteAll(fd.Value, data.data(), data.size()) && fsync(fd.Value) == 0;
    if (fd.Close() != 0) ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) == 0) return 1;
    int err = errno;
    unlink(temp.c_str());
    errno = err;
    return 0;
}

int MakeDirectories(const std::string &path) {
    if (path.empty()) return 0;
    if (IsExistingDirectory(path)) return 1;
    std::string parent = path;
    SetTrailingSeparator(parent, 0);
    std::size_t sep = FindLastSeparator(parent);
    // The first failure is the one that tells why: a parent refused, not the child it left missing.
    if (sep != std::string::npos && sep > 0 && !MakeDirectories(parent.substr(0, sep))) return 0;
    if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return 0;
    if (IsExistingDirectory(parent)) return 1;
    errno = ENOTDIR;
    return 0;
}
