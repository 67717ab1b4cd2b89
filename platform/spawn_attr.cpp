/*
 * Builds posix_spawn attributes so that the child starts with every signal at its default and an
 * empty mask. When asked, the child also leads a new process group, or a new session.
 */
#include "platform/spawn_attr.h"

#include <csignal>

SpawnAttr::SpawnAttr(bool ownGroup, bool ownSession) {
    posix_spawnattr_init(&Attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&Attr, &all);
    posix_spawnattr_setsigmask(&Attr, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
        posix_spawnattr_setpgroup(&Attr, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    if (ownSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&Attr, flags);
}

SpawnAttr::~SpawnAttr() {
    posix_spawnattr_destroy(&Attr);
}
