#pragma once

// Rescue copies: when the editor must end at once (its terminal hung up, it was told to
// terminate), each modified buffer is written as a save writes it (line ends and fold markers
// included), beside its file as "NAME.save"; where no copy can be written there (a read-only
// directory, a name too long for the suffix, a full disk), or for a buffer without a file name,
// into the rescue folder, under the file's whole path with each "/" written as "%". A copy is
// written to a temporary name in the same directory, flushed to disk and only then given its
// name, so that a copy cut short (the program killed meanwhile) never passes for the whole text;
// the name is never one already taken (file or link): then "NAME.save.1", ".2" and so on. Mode
// 0600. The buffers themselves are left as they are.

#include <string>
#include <vector>

class EBuffer;

struct RescueCopy {
    std::string File; // the buffer's file
    std::string Copy; // the copy written; empty when none could be
    int Error = 0;    // errno of the failure
};

// One buffer's copy, the rescue folder (with a trailing "/", made when missing) after the place
// beside the file: 1 with its name in copy, else 0 with errno set.
int WriteRescueCopy(EBuffer &b, const std::string &rescueFolder, std::string &copy);
// Every modified buffer of the ring of models, in ring order from ActiveModel.
std::vector<RescueCopy> WriteRescueCopies(const std::string &rescueFolder);
