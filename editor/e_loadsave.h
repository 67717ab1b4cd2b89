#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>

class EBuffer;

// The one 32 KB byte buffer of loading (its read buffer), saving (its output buffer) and copying
// files. The core runs on one thread, so sharing it is safe.
constexpr int kFileBufferSize = 32768;
extern char FileBuffer[kFileBufferSize];

// The longest line a load takes, in bytes: the most a line's count can hold. A longer line stops
// the load there. Tests lower it to reach that end without gigabytes of text.
constexpr int kLoadLineLimit = INT_MAX - 3;
extern int LoadLineLimit;

// The system calls through which a buffer reads and writes its file. A test hands its own to
// EBuffer::LoadFrom and SaveTo to make a read, a write or a close fail as a full disk would.
class EFileOps {
  public:
    virtual ~EFileOps() = default;
    virtual ssize_t Read(int fd, void *data, std::size_t len);
    virtual ssize_t Write(int fd, const void *data, std::size_t len);
    virtual int Close(int fd);
};

// The real calls.
EFileOps &SystemFileOps();

// Output through FileBuffer into an open file. A write that fails, or writes nothing, is a failure
// with errno set: a full disk is never taken for success.
class EFileWriter {
  public:
    EFileWriter(EFileOps &ops, int fd) : Ops(ops), Fd(fd) {}
    bool Put(const char *data, std::size_t len);
    bool Flush();

    long long Written = 0; // bytes put so far

  private:
    bool WriteAll(const char *data, std::size_t len);

    EFileOps &Ops;
    int Fd;
    std::size_t Used = 0;
};

// Every line of the buffer with its fold marker and line end, as a save writes them; false with
// errno set when a write fails.
bool WriteLines(EBuffer &b, EFileWriter &out);

// An error box titled "Error" with the one button "O&K" on the pane of the buffer's current view;
// nothing when no pane shows the buffer. The message line shows the same text.
void FileErrorBox(const EBuffer &b, const char *format, ...) __attribute__((format(printf, 2, 3)));
