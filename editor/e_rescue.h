#pragma once

// Rescue copies: when the editor must end at once (its terminal hung up, it was told to
// terminate), each modified buffer is written beside its file as "NAME.save", as a save writes it
// (line ends and fold markers included). The copy is created exclusively with mode 0600, never
// over an existing file or through a link; when the name is taken, "NAME.save.1", ".2" and so on.
// The buffers themselves are left as they are.

#include <string>
#include <vector>

class EBuffer;

struct RescueCopy {
    std::string File; // the buffer's file
    std::string Copy; // the copy written; empty when none could be
    int Error = 0;    // errno of the failure
};

// One buffer's copy: 1 with its name in copy, else 0 with errno set.
int WriteRescueCopy(EBuffer &b, std::string &copy);
// Every modified buffer of the ring of models, in ring order from ActiveModel.
std::vector<RescueCopy> WriteRescueCopies();
