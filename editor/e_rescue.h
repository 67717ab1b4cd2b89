#pragma once

// Rescue copies: when the editor must end at once (its terminal hung up, it was told to
// terminate), each modified buffer is written as a save writes it (line ends and fold markers
// included), beside its file as "NAME.save"; where no copy can be written there (a read-only
// directory, a name too long for the suffix, a full disk), or for a buffer without a file name,
// into the first rescue folder that takes it, under the file's whole path with each "/" written
// as "%" (a path too long for a name keeps its end and a digest of the whole). A copy is written
// as "NAME.save.incomplete-XXXXXX" beside where it goes, flushed to disk and only then given its
// name, so that a copy cut short (the program killed meanwhile) never passes for the whole text
// and is found where the copy was looked for; the name is never one already taken (file or link):
// then "NAME.save.1", ".2" and so on. Mode 0600. The buffers themselves are left as they are.
//
// A rescue folder is used only when, opened without following a link at its last step, it is a
// folder of the user's own that no one else can write into; its files are made through that
// opened folder, so that a path swapped meanwhile cannot send them elsewhere.

#include <string>
#include <vector>

class EBuffer;

struct RescueCopy {
    std::string File;   // the buffer's file
    std::string Copy;   // the copy written; empty when none could be
    std::string Reason; // when none could be: the first failure in each place tried
};

struct RescueReport {
    std::vector<std::string> Refused; // "FOLDER: why" for each rescue folder found unfit
    std::vector<RescueCopy> Copies;
};

// Every modified buffer of the ring of models, in ring order from ActiveModel. folders are the
// rescue folders in the order they are tried, each made (mode 0700) the first time it is needed.
RescueReport WriteRescueCopies(const std::vector<std::string> &folders);

// The name in a rescue folder that tells which file a copy holds.
std::string RescueName(const std::string &file);
