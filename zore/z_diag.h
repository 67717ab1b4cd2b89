#pragma once

#include <string>
#include <vector>

// The messages of one compilation, each "file:line:column: error: text" so that editors and the
// messages list can lead to the place. Owns its texts.
class Diagnostics {
  public:
    explicit Diagnostics(std::string fileName) : FileName(std::move(fileName)) {}

    void Error(int line, int column, const std::string &text);
    void Warning(int line, int column, const std::string &text);

    int ErrorCount() const { return Errors; }
    const std::vector<std::string> &Messages() const { return Lines; }

  private:
    void Add(int line, int column, const char *kind, const std::string &text);

    std::string FileName;
    std::vector<std::string> Lines;
    int Errors = 0;
};
