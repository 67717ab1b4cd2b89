#include "editor/e_rescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"
#include "views/s_files.h"

namespace {

// Numbered names beyond this are not tried: something else is filling the directory.
constexpr int kMaxNumber = 1000;
// A name in the rescue folder keeps at most the last this many bytes of the file's path, so that
// it fits a directory entry with the suffix and a number.
constexpr std::size_t kMaxKept = 200;

// The unfinished copy: removed unless it got its name.
class TempCopy {
  public:
    explicit TempCopy(const std::string &dir) : Name(dir + ".wib-rescue-XXXXXX") {
        Fd = mkostemp(Name.data(), O_CLOEXEC);
        if (Fd < 0) Name.clear();
    }
    ~TempCopy() {
        int err = errno;
        if (Fd >= 0) close(Fd);
        if (!Name.empty()) unlink(Name.c_str());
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
            if (renameat2(AT_FDCWD, Name.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
                Name.clear();
                return true;
            }
            // A file system that cannot rename without replacing still makes links that never do.
            if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
            Linking = true;
        }
        if (link(Name.c_str(), name.c_str()) != 0) return false;
        return true; // the temporary name goes with the destructor
    }

  private:
    std::string Name;
    int Fd = -1;
    bool Linking = false;
};

void SyncDirectory(const std::string &dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The copy into dir (with a trailing "/") as base, or base with a number: 1 with its path in copy.
int WriteCopyInto(EBuffer &b, const std::string &dir, const std::string &base, std::string &copy) {
    long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    // A name that cannot be given is known before all of the text is written for nothing.
    if (base.size() > std::size_t(nameMax)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    TempCopy temp(dir);
    if (!temp.Fill(b)) return 0;
    std::string name = dir + base;
    for (int n = 1;; n++) {
        if (temp.Publish(name)) break;
        if (errno != EEXIST) return 0;
        if (n > kMaxNumber) return 0;
        name = dir + base + "." + std::to_string(n);
    }
    SyncDirectory(dir);
    copy = name;
    return 1;
}

// The name in the rescue folder that tells which file the copy holds.
std::string RescueName(const std::string &file) {
    if (file.empty()) return "unnamed.save";
    std::string name = file;
    for (char &c : name)
        if (c == '/') c = '%';
    if (name.size() > kMaxKept) {
        std::size_t from = name.size() - kMaxKept;
        // Never half a UTF-8 character at the start.
        while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80)
            from++;
        name.erase(0, from);
    }
    return name + ".save";
}

} // namespace

int WriteRescueCopy(EBuffer &b, const std::string &rescueFolder, std::string &copy) {
    copy.clear();
    const std::string &file = b.FileName;
    std::size_t sep = file.rfind('/');
    if (!file.empty() && sep != std::string::npos &&
        WriteCopyInto(b, file.substr(0, sep + 1), file.substr(sep + 1) + ".save", copy))
        return 1;
    if (file.empty()) errno = ENOENT;
    if (rescueFolder.empty() || !MakeDirectories(rescueFolder)) return 0;
    std::string folder = rescueFolder;
    SetTrailingSeparator(folder, 1);
    return WriteCopyInto(b, folder, RescueName(file), copy);
}

std::vector<RescueCopy> WriteRescueCopies(const std::string &rescueFolder) {
    std::vector<RescueCopy> copies;
    EModel *m = ActiveModel;
    if (!m) return copies;
    do {
        auto *b = dynamic_cast<EBuffer *>(m);
        if (b && b->Modified) {
            RescueCopy c;
            c.File = b->FileName;
            if (!WriteRescueCopy(*b, rescueFolder, c.Copy)) c.Error = errno;
            copies.push_back(std::move(c));
        }
        m = m->Next;
    } while (m != ActiveModel);
    return copies;
}
