/*
 * Writes records of a kind byte, a two-byte length low byte first, and a payload; numbers are four
 * bytes, low byte first. A text's length counts its NUL, so "abc" becomes kind, 4, 0, then a, b,
 * c, 0.
 */
#include "zore/z_image.h"

#include "config/c_cnf.h"

ImageWriter::ImageWriter() {
    Put32(cnf::kSignature);
    Put32(cnf::kVersion);
}

bool ImageWriter::Text(int kind, std::string_view text) {
    if (text.size() + 1 > std::size_t(cnf::kMaxPayload)) return false;
    Header(kind, text.size() + 1);
    Out.insert(Out.end(), text.begin(), text.end());
    Out.push_back(0);
    return true;
}

void ImageWriter::Number(int kind, std::int32_t value) {
    Header(kind, 4);
    LastNumber = Out.size();
    Put32(std::uint32_t(value));
}

void ImageWriter::Marker(int kind) {
    Header(kind, 0);
}

// at must come from LastNumberAt; the bytes are written in Put32's order.
void ImageWriter::PatchNumber(std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; i++)
        Out[at + i] = static_cast<unsigned char>(std::uint32_t(value) >> (8 * i));
}

void ImageWriter::Header(int kind, std::size_t length) {
    Out.push_back(static_cast<unsigned char>(kind));
    Out.push_back(static_cast<unsigned char>(length & 0xFF));
    Out.push_back(static_cast<unsigned char>(length >> 8));
}

void ImageWriter::Put32(std::uint32_t value) {
    for (int i = 0; i < 4; i++)
        Out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
