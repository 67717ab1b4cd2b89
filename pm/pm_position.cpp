/*
 * Keeps frame positions in a key=value text file. ReadKeys parses the whole file into a sorted
 * map. ReadFramePosition succeeds only when all four fields of a key read as integers.
 * WriteFramePosition rereads the file, replaces that key's four entries and rewrites the whole map
 * in key order, so other frames' entries survive. ClampOntoScreen fits a position read back onto a
 * screen of the given size.
 */
#include "pm/pm_position.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "views/e_cmdline.h"
#include "views/gui.h"
#include "views/s_files.h"

namespace {

// Suffixes joined to the key with a dot, as in "Frame1.Width".
constexpr const char *kFields[4] = {"X", "Y", "Width", "Height"};

std::map<std::string, std::string> ReadKeys(const std::string &file) {
    std::map<std::string, std::string> keys;
    std::string text;
    // A missing or unreadable file gives an empty map, so every lookup fails.
    if (!ReadWholeFile(file.c_str(), text)) return keys;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // After the last line end + 1 reaches past the text, which ends the loop.
        at = end + 1;
        // Strips a carriage return, so lines ending in CRLF read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t eq = line.find('=');
        // Lines without "=" or with an empty name are skipped; a key met twice keeps its later
        // value.
        if (eq == std::string::npos || eq == 0) continue;
        keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

bool ReadNumber(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "40px" and " 40" fail, and a value out of int range fails
    // too.
    return ec == std::errc() && p == end && !text.empty();
}

} // namespace

std::string PositionsFile() {
    std::string state = StateDirectory();
    return state.empty() ? state : state + "wibpm-positions";
}

bool ReadFramePosition(const std::string &file, const std::string &key, FramePosition &pos) {
    std::map<std::string, std::string> keys = ReadKeys(file);
    int values[4];
    for (int i = 0; i < 4; i++) {
        auto found = keys.find(key + "." + kFields[i]);
        if (found == keys.end() || !ReadNumber(found->second, values[i])) return false;
    }
    // pos is written only after all four values are read, so a failed read leaves the caller's
    // value untouched.
    pos = {values[0], values[1], values[2], values[3]};
    return true;
}

bool WriteFramePosition(const std::string &file, const std::string &key, const FramePosition &pos) {
    if (file.empty()) return false; // no state folder: nothing is kept
    std::map<std::string, std::string> keys = ReadKeys(file);
    const int values[4] = {pos.X, pos.Y, pos.Width, pos.Height};
    for (int i = 0; i < 4; i++)
        keys[key + "." + kFields[i]] = std::to_string(values[i]);
    std::string text;
    for (const auto &[name, value] : keys)
        text += name + "=" + value + "\n";
    std::size_t slash = file.rfind('/');
    // Creates the folders up to and including the last slash.
    if (slash != std::string::npos && slash > 0) MakeDirectories(file.substr(0, slash + 1));
    return ReplaceFile(file.c_str(), text) == 1;
}

FramePosition ClampOntoScreen(FramePosition pos, int screenWidth, int screenHeight, FrameExtents e) {
    // In long long: the saved values and the extents are anyone's numbers.
    auto clamp = [](long long v, long long low, long long high) {
        // max(high, low) keeps the range non-empty when the screen is smaller than what it must
        // hold: a screen 800 wide with 900 of decorations gives high -100, so Width becomes 1.
        return int(std::clamp(v, low, std::max(high, low)));
    };
    // Negative extents count as zero.
    long long aroundX = std::max(e.Left, 0) + (long long)std::max(e.Right, 0);
    long long aroundY = std::max(e.Top, 0) + (long long)std::max(e.Bottom, 0);
    pos.Width = clamp(pos.Width, 1, screenWidth - aroundX);
    pos.Height = clamp(pos.Height, 1, screenHeight - aroundY);
    // Example: screen 1000 wide, Width 400, extents 5 left and 5 right: X is held to 0..590, so a
    // saved X of 900 becomes 590.
    pos.X = clamp(pos.X, 0, screenWidth - pos.Width - aroundX);
    pos.Y = clamp(pos.Y, 0, screenHeight - pos.Height - aroundY);
    return pos;
}
