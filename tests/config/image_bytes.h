#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/c_cnf.h"

// Hand-made images for the reader, byte by byte, so that a test can write what no compiler would:
// wrong lengths, texts without their NUL, numbers of the wrong size.
class ImageBytes {
  public:
    ImageBytes() {
        Word(cnf::kSignature);
        Word(cnf::kVersion);
    }

    // A record with exactly this payload and a length that says so (or the one given).
    ImageBytes &Raw(int kind, const std::vector<unsigned char> &payload, long length = -1) {
        std::size_t n = length < 0 ? payload.size() : std::size_t(length);
        Out.push_back(static_cast<unsigned char>(kind));
        Out.push_back(static_cast<unsigned char>(n & 0xFF));
        Out.push_back(static_cast<unsigned char>(n >> 8));
        Out.insert(Out.end(), payload.begin(), payload.end());
        return *this;
    }
    ImageBytes &Text(int kind, const std::string &text) {
        std::vector<unsigned char> p(text.begin(), text.end());
        p.push_back(0);
        return Raw(kind, p);
    }
    ImageBytes &Int(int kind, std::int32_t value) {
        std::uint32_t v = std::uint32_t(value);
        return Raw(kind, {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)});
    }
    ImageBytes &Mark(int kind) { return Raw(kind, {}); }
    ImageBytes &String(const std::string &text) { return Text(cnf::CF_STRING, text); }
    ImageBytes &Number(std::int32_t value) { return Int(cnf::CF_INT, value); }

    // A command item with its repeat count and ignore-failure flag.
    ImageBytes &Command(int id, int repeat = 1, int ignoreFailure = 0) {
        return Int(cnf::CF_COMMAND, id).Number(repeat).Number(ignoreFailure);
    }
    // The mode PLAIN without settings, so that an image has the one mode it needs.
    ImageBytes &PlainMode() { return Text(cnf::CF_MODE, "PLAIN").Text(cnf::CF_PARENT, "").Mark(cnf::CF_END); }
    ImageBytes &EndConfig() { return Mark(cnf::CF_END_CONFIG); }

    std::size_t Size() const { return Out.size(); }
    const std::vector<unsigned char> &Bytes() const { return Out; }

  private:
    void Word(std::uint32_t v) {
        for (int i = 0; i < 4; i++)
            Out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    std::vector<unsigned char> Out;
};
