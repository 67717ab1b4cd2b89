#pragma once

#include <sys/types.h>

#include <cstddef>

// The one 32 KB byte buffer of loading (its read buffer), saving (its output buffer) and copying
// files. The core runs on one thread, so sharing it is safe.
constexpr int kFileBufferSize = 32768;
extern char FileBuffer[kFileBufferSize];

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
