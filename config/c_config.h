#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class EColorize;
class EEventMap;
class EMode;

// The configuration source path of the last image read, kept for ConfigRecompile; empty when the
// image names none (the built-in one).
extern std::string ConfigSourcePath;

// Reads the compiled configuration file: 0 after a good read; -1 when the file cannot be opened
// or read in full. A file that was read but is wrong ends the program through FatalError: a wrong
// signature or version with exit code 0, a malformed image with 1.
int LoadConfigFile(const char *file);
// Reads the built-in image: 0; a failure ends the program with exit code 1.
int LoadBuiltinConfig();

// Owns the modes, event maps and colorizers a read creates, which live as long as it does; the
// programs keep theirs for the whole run. Macros and menus live in their own tables.
class ConfigObjects {
  public:
    ConfigObjects();
    ~ConfigObjects();
    ConfigObjects(const ConfigObjects &) = delete;
    ConfigObjects &operator=(const ConfigObjects &) = delete;

    // A new event map, at the head of EventMaps.
    EEventMap *NewEventMap(const std::string &name, EEventMap *parent);
    // A new mode, put at the head of Modes.
    EMode *NewMode(EMode *parent, EEventMap *eventMap, const std::string &name);
    // A new colorizer, at the head of Colorizers.
    EColorize *NewColorizer(const std::string &name, EColorize *parent);

  private:
    std::vector<std::unique_ptr<EEventMap>> EventMaps;
    std::vector<std::unique_ptr<EMode>> Modes;
    std::vector<std::unique_ptr<EColorize>> Colorizers;
};

enum class ConfigStatus {
    Ok,
    BadSignature, // "Bad .CNF signature"
    BadVersion,   // "Bad .CNF version."
    Malformed,    // "Error %s offset %d\n"
};

// With Malformed, Offset is where the read failed, from the image's first byte: the read position,
// or the start of the record found wrong.
struct ConfigResult {
    ConfigStatus Status = ConfigStatus::Ok;
    long Offset = 0;
    std::string Diagnostics; // the lines ("Bad Command Id: ...") that go to the standard error stream
};

// Reads an image (the 8-byte header, checked when checkHeader is set, then the records) into the
// configuration's tables without ending the program; what was built before a failure stays.
ConfigResult ReadConfigImage(const unsigned char *data, std::size_t size, bool checkHeader,
                             ConfigObjects &owner);
