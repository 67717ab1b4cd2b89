// Printing the block or the whole buffer to PrintDevice: a device or file name is written as it
// is, and "|command" gives the text to that command on its standard input. The line ends are the
// buffer's, fold markers are never written.
//
// The text for a command is first spooled to a private file, which the command then reads: a
// command that fails, ends early or never reads can neither leave the editor waiting on a full
// pipe nor end it with SIGPIPE, and the buffer is never touched either way.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "config/c_globals.h"
#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"
#include "views/e_cmdline.h"
#include "views/gui.h"

namespace {

// A device that takes nothing for this long has failed the write.
constexpr int kStallMs = 1000;

int Clamped(long long n) {
    return int(std::min<long long>(n, INT_MAX));
}

// The open print device, or the spool of a print command. Removes a spool file it still holds.
class PrintTarget : public EFileOps {
  public:
    PrintTarget() = default;
    PrintTarget(const PrintTarget &) = delete;
    PrintTarget &operator=(const PrintTarget &) = delete;
    ~PrintTarget() override {
        if (Fd >= 0) close(Fd);
        if (!Spool.empty()) unlink(Spool.c_str());
    }

    bool Open(const std::string &device) {
        if (!device.empty() && device[0] == '|') {
            Command = device.substr(1);
            const char *dir = std::getenv("TMPDIR");
            Spool = std::string(dir && *dir ? dir : "/tmp") + "/wib-print-XXXXXX";
            Fd = mkostemp(Spool.data(), O_CLOEXEC);
            if (Fd < 0) Spool.clear();
            return Fd >= 0;
        }
        // Opening never waits (a FIFO without a reader fails at once); writing to a pipe or socket
        // stays non-blocking so that a reader that stops reading cannot hold the editor.
        Fd = open(device.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        struct stat st;
        if (Fd >= 0 && fstat(Fd, &st) == 0 && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode))
            fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
        return Fd >= 0;
    }

    ssize_t Write(int fd, const void *data, std::size_t len) override {
        for (;;) {
            ssize_t n = write(fd, data, len);
            if (n >= 0 || errno != EAGAIN) return n;
            pollfd ready{fd, POLLOUT, 0};
            int r = poll(&ready, 1, kStallMs);
            if (r == 0) errno = ETIMEDOUT;
            if (r <= 0) return -1;
        }
    }

    // Closes the device, or hands the spooled text to the command; true when that succeeded. A
    // failed print (ok false) sends a command nothing.
    bool Finish(bool ok) {
        int fd = Fd;
        Fd = -1;
        if (close(fd) != 0) ok = false;
        if (Spool.empty() || !ok) return ok;
        // The shell takes the spool as its input and removes it before the command starts; the
        // command itself is the user's own text and runs as written.
        std::string spool = ShellQuote(Spool);
        std::string line = "exec <" + spool + "; rm -f -- " + spool + "\n" + Command;
        if (!gui || gui->RunAndWait(line.c_str()) != 0) return false;
        Spool.clear(); // the shell removed it
        return true;
    }

    int Fd = -1;

  private:
    std::string Command;
    std::string Spool;
};

} // namespace

int EBuffer::BlockPrint() {
    AutoExtend = 0;
    if (RCount == 0 || !CheckBlock()) return 0;
    const char *device = PrintDevice.c_str();
    Msg(1, "Printing to %s...", device);
    PrintTarget target;
    if (!target.Open(PrintDevice)) {
        Msg(3, "Failed to write to %s", device);
        return 0;
    }
    EFileWriter out(target, target.Fd);
    char eol[2];
    const std::size_t eolLen = TextLineEnd(eol);
    const bool countsLines = Flag(bf::WriteLF) == 1;
    int lines = 0;
    bool ok = true;
    // A line or column block ends before the row of its end corner; a stream block on it.
    const int last = BlockMode == 1 ? BE.Row : BE.Row - 1;
    for (int row = BB.Row; ok && row <= last; row++) {
        int from = 0, to = 0;
        BlockPieceOf(row, from, to);
        ok = out.Put(RealLine(row)->Chars.get() + from, std::size_t(to - from)) && out.Put(eol, eolLen);
        if (countsLines) lines++;
        if (ok && lines % 200 == 0) Msg(1, "Printing, %d lines, %d bytes.", lines, Clamped(out.Written));
    }
    const long long bytes = out.Written;
    ok = ok && out.Put("\f\n", 2) && out.Flush();
    if (!target.Finish(ok)) {
        Msg(3, "Failed to write to %s", device);
        return 0;
    }
    Msg(1, "Printing %d lines, %d bytes.", lines, Clamped(bytes));
    return 1;
}

int EBuffer::FilePrint() {
    const char *device = PrintDevice.c_str();
    Msg(1, "Printing %s to %s...", FileName.c_str(), device);
    PrintTarget target;
    if (!target.Open(PrintDevice)) {
        Msg(3, "Error printing %s to %s.", FileName.c_str(), device);
        return 0;
    }
    EFileWriter out(target, target.Fd);
    char eol[2];
    const std::size_t eolLen = TextLineEnd(eol);
    bool ok = true;
    long long reported = 0;
    for (int row = 0; ok && row < RCount; row++) {
        const ETextLine *line = RealLine(row);
        ok = out.Put(line->Chars.get(), std::size_t(line->Count));
        if (ok && (row < RCount - 1 || Flag(bf::NewlineAtEnd) != 0)) ok = out.Put(eol, eolLen);
        // Reported about as often as the collected text is written out.
        if (out.Written - reported >= kFileBufferSize) {
            Msg(1, "Printing: %d lines, %d bytes.", row + 1, Clamped(out.Written));
            reported = out.Written;
        }
    }
    ok = ok && out.Flush();
    if (!target.Finish(ok)) {
        Msg(3, "Error printing %s to %s.", FileName.c_str(), device);
        return 0;
    }
    Msg(1, "Printed %s.", FileName.c_str());
    return 1;
}
