#pragma once

#include <spawn.h>

// The attributes every child of the editor starts with: each signal back to its default action,
// none blocked, and, when asked, a process group or a session of its own. Owns the spawn attribute
// object.
class SpawnAttr {
  public:
    explicit SpawnAttr(bool ownGroup, bool ownSession = false);
    ~SpawnAttr();
    SpawnAttr(const SpawnAttr &) = delete;
    SpawnAttr &operator=(const SpawnAttr &) = delete;

    const posix_spawnattr_t *Get() const { return &Attr; }

  private:
    posix_spawnattr_t Attr;
};
