#include "editor/e_rescue.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>

#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"
#include "views/s_files.h"

namespace {

// Numbered names beyond this are not tried: something else is filling the directory.
constexpr int kMaxNumber = 1000;
// A name in a rescue folder keeps at most this many bytes of the file's path, so that it fits a
// directory entry with the suffixes of the temporary and a number.
constexpr std::size_t kMaxKept = 200;
// The digest of the whole path that a cut name starts with, in hexadecimal digits.
constexpr int kDigestDigits = 12;
constexpr char kIncomplete[] = ".incomplete-";
constexpr std::size_t kTagLength = 6;
constexpr int kTempTries = 100;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// At most max bytes from the start of name, never ending in half a UTF-8 character.
std::string Head(const std::string &name, std::size_t max) {
    if (name.size() <= max) return name;
    std::size_t end = max;
    while (end > 0 && IsContinuation(name[end]))
        end--;
    return name.substr(0, end);
}

std::uint64_t Digest(const std::string &text) {
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Letters and digits that another user cannot guess ahead.
std::string RandomTag() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kTagLength];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        static unsigned counter;
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::uint64_t seed = std::uint64_t(ts.tv_nsec) ^ (std::uint64_t(ts.tv_sec) << 30) ^
                             (std::uint64_t(getpid()) << 8) ^ ++counter;
        for (unsigned char &b : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string tag;
    for (unsigned char b : bytes)
        tag += kChars[b % (sizeof kChars - 1)];
    return tag;
}

// The unfinished copy, "BASE.incomplete-XXXXXX" in its folder: removed unless it got its name.
class TempCopy {
  public:
    TempCopy(int dir, const std::string &base, long nameMax) : Dir(dir) {
        long room = nameMax - long(sizeof kIncomplete - 1 + kTagLength);
        std::string head = Head(base, std::size_t(std::max(room, 1L)));
        for (int tries = 0; tries < kTempTries; tries++) {
            std::string name = head + kIncomplete + RandomTag();
            Fd = openat(Dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (Fd >= 0) {
                Name = name;
                return;
            }
            if (errno != EEXIST) return;
        }
    }
    ~TempCopy() {
        int err = errno;
        if (Fd >= 0) close(Fd);
        if (!Name.empty()) unlinkat(Dir, Name.c_str(), 0);
        errno = err;
    }
    TempCopy(const TempCopy &) = delete;
    TempCopy &operator=(const TempCopy &) = delete;

    // Writes the text and puts it on the disk; false with errno set.
    bool Fill(EBuffer &b) {
        if (Fd < 0 || fchmod(Fd, 0600) != 0) return false;
        EFileWriter out(SystemFileOps(), Fd);
        if (!WriteLines(b, out) || fsync(Fd) != 0) return false;
        int fd = Fd;
        Fd = -1;
        return close(fd) == 0;
    }
    // Gives the copy the name, which must not exist; false with errno set (EEXIST: it does).
    bool Publish(const std::string &name) {
        if (!Linking) {
            if (renameat2(Dir, Name.c_str(), Dir, name.c_str(), RENAME_NOREPLACE) == 0) {
                Name.clear();
                return true;
            }
            // A file system that cannot rename without replacing still makes links that never do.
            if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
            Linking = true;
        }
        return linkat(Dir, Name.c_str(), Dir, name.c_str(), 0) == 0; // the temporary goes with the destructor
    }

  private:
    int Dir;
    std::string Name;
    int Fd = -1;
    bool Linking = false;
};

void SyncDirectory(int dir) {
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The copy into the opened folder dir, whose path is path (with a trailing "/"), as base or base
// with a number: 1 with its path in copy, else 0 with errno set.
int WriteCopyInto(EBuffer &b, int dir, const std::string &path, const std::string &base, std::string &copy) {
    long nameMax = fpathconf(dir, _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    // A name that cannot be given is known before all of the text is written for nothing.
    if (base.size() > std::size_t(nameMax)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    TempCopy temp(dir, base, nameMax);
    if (!temp.Fill(b)) return 0;
    std::string name = base;
    for (int n = 1;; n++) {
        if (temp.Publish(name)) break;
        if (errno != EEXIST) return 0;
        if (n > kMaxNumber) return 0;
        name = base + "." + std::to_string(n);
    }
    SyncDirectory(dir);
    copy = path + name;
    return 1;
}

// Why the folder at path could not be opened as one: errno is the failure.
std::string WhyNotOpened(const std::string &path) {
    int err = errno;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
        if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    }
    return std::strerror(err);
}

// A rescue folder, made, opened and checked the first time a copy needs it.
class RescueFolder {
  public:
    explicit RescueFolder(const std::string &path) : Path(path) { SetTrailingSeparator(Path, 0); }
    ~RescueFolder() {
        if (Fd >= 0) close(Fd);
    }
    RescueFolder(const RescueFolder &) = delete;
    RescueFolder &operator=(const RescueFolder &) = delete;

    // The opened folder, -1 when it cannot be used (Refused says why).
    int Open() {
        if (!Tried) {
            Tried = true;
            Fd = OpenChecked();
        }
        return Fd;
    }

    std::string Path; // without a trailing "/"
    std::string Refused;
    bool Tried = false;

  private:
    int OpenChecked() {
        const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = open(Path.c_str(), flags);
        if (fd < 0 && errno == ENOENT) {
            if (!MakeDirectories(Path)) {
                Refused = std::strerror(errno);
                return -1;
            }
            fd = open(Path.c_str(), flags);
        }
        if (fd < 0) {
            Refused = WhyNotOpened(Path);
            return -1;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0)
            Refused = std::strerror(errno);
        else if (!S_ISDIR(st.st_mode))
            Refused = "it is not a folder";
        else if (st.st_uid != geteuid())
            Refused = "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            char mode[32];
            std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
            Refused = std::string("others can write into it (mode ") + mode + ")";
        } else
            return fd;
        close(fd);
        return -1;
    }

    int Fd = -1;
};

void Failed(std::string &reason, const std::string &place, const std::string &why) {
    if (!reason.empty()) reason += "; ";
    reason += place + ": " + why;
}

// One buffer's copy: beside its file, else in the first rescue folder that takes it.
void WriteRescueCopy(EBuffer &b, std::deque<RescueFolder> &folders, RescueCopy &c) {
    const std::string &file = b.FileName;
    std::size_t sep = file.rfind('/');
    if (!file.empty() && sep != std::string::npos) {
        std::string dir = file.substr(0, sep + 1);
        int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        bool written = fd >= 0 && WriteCopyInto(b, fd, dir, file.substr(sep + 1) + ".save", c.Copy);
        int err = errno;
        if (fd >= 0) close(fd);
        if (written) return;
        Failed(c.Reason, "beside it", std::strerror(err));
    }
    for (RescueFolder &f : folders) {
        int fd = f.Open();
        if (fd < 0) {
            Failed(c.Reason, f.Path, f.Refused);
            continue;
        }
        if (WriteCopyInto(b, fd, f.Path + "/", RescueName(file), c.Copy)) return;
        Failed(c.Reason, f.Path, std::strerror(errno));
    }
    if (folders.empty()) Failed(c.Reason, "rescue folder", "none known");
}

} // namespace

std::string RescueName(const std::string &file) {
    if (file.empty()) return "unnamed.save";
    std::string name = file;
    for (char &c : name)
        if (c == '/') c = '%';
    if (name.size() > kMaxKept) {
        // Two paths with the same end still get names of their own.
        char digest[24];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(file)));
        std::size_t from = name.size() - (kMaxKept - kDigestDigits - 1);
        while (from < name.size() && IsContinuation(name[from]))
            from++;
        name = std::string(digest, kDigestDigits) + "-" + name.substr(from);
    }
    return name + ".save";
}

RescueReport WriteRescueCopies(const std::vector<std::string> &folderPaths) {
    RescueReport report;
    EModel *m = ActiveModel;
    if (!m) return report;
    std::deque<RescueFolder> folders;
    for (const std::string &path : folderPaths)
        folders.emplace_back(path);
    do {
        auto *b = dynamic_cast<EBuffer *>(m);
        if (b && b->Modified) {
            RescueCopy c;
            c.File = b->FileName;
            WriteRescueCopy(*b, folders, c);
            if (!c.Copy.empty()) c.Reason.clear();
            report.Copies.push_back(std::move(c));
        }
        m = m->Next;
    } while (m != ActiveModel);
    for (const RescueFolder &f : folders)
        if (f.Tried && !f.Refused.empty()) report.Refused.push_back(f.Path + ": " + f.Refused);
    return report;
}
