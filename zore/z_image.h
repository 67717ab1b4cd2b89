#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The bytes of a compiled configuration as they are written: the header, then records. Owns them.
class ImageWriter {
  public:
    // Starts with the signature and the version.
    ImageWriter();

    // A text record: the text and its NUL. False, writing nothing, when it is too long for a record.
    bool Text(int kind, std::string_view text);
    void Number(int kind, std::int32_t value);
    void Marker(int kind);

    // Where the payload of the number record written last begins, to fill it in later.
    std::size_t LastNumberAt() const { return LastNumber; }
    void PatchNumber(std::size_t at, std::int32_t value);

    const std::vector<unsigned char> &Bytes() const { return Out; }

  private:
    void Header(int kind, std::size_t length);
    void Put32(std::uint32_t value);

    std::vector<unsigned char> Out;
    std::size_t LastNumber = 0;
};
