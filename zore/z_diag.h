#pragma once

#include <string>
#include <vector>

// Where a token stands: the file (an index of Diagnostics' files), its line and column from 1.
struct SourcePlace {
    int File = 0;
    int Line = 1;
    int Column = 1;
};

// The messages of one compilation, each "file:line:column: error: text" so that editors and the
// messages list can lead to the place, and the names of the files read. Owns its texts.
class Diagnostics {
  public:
    explicit Diagnostics(std::string mainFile) { Files.push_back(std::move(mainFile)); }

    // A file read by an include; its index for SourcePlace.
    int AddFile(std::string name);
    const std::string &FileName(int file) const { return Files[file]; }
    // The main file and every file read by an include, as often as it was read.
    int FileCount() const { return int(Files.size()); }

    void Error(const SourcePlace &at, const std::string &text);
    void Warning(const SourcePlace &at, const std::string &text);

    int ErrorCount() const { return Errors; }
    const std::vector<std::string> &Messages() const { return Lines; }

  private:
    void Add(const SourcePlace &at, const char *kind, const std::string &text);

    std::vector<std::string> Files;
    std::vector<std::string> Lines;
    int Errors = 0;
};
