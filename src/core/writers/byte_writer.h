// A growing byte buffer with explicit little- and big-endian writes, used by the machine file
// writers to build a whole file in memory before it is saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace loomgate {

class ByteWriter {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16le(std::uint16_t v);
    void u16be(std::uint16_t v);
    void i16le(std::int16_t v) { u16le(static_cast<std::uint16_t>(v)); }
    void i16be(std::int16_t v) { u16be(static_cast<std::uint16_t>(v)); }
    void u24le(std::uint32_t v);  // low 24 bits
    void u32le(std::uint32_t v);
    void u32be(std::uint32_t v);
    void i32le(std::int32_t v) { u32le(static_cast<std::uint32_t>(v)); }
    void i32be(std::int32_t v) { u32be(static_cast<std::uint32_t>(v)); }

    // The bytes of the text as they are (no terminator).
    void ascii(std::string_view text);
    void raw(const std::uint8_t* data, std::size_t n);
    void fill(std::size_t n, std::uint8_t v);

    // Overwrite bytes already written (back-filled lengths); `at` + width must lie inside.
    void patch24le(std::size_t at, std::uint32_t v);
    void patch32le(std::size_t at, std::uint32_t v);
    void patch32be(std::size_t at, std::uint32_t v);

    std::size_t size() const { return bytes_.size(); }
    void reserve(std::size_t n) { bytes_.reserve(n); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace loomgate
