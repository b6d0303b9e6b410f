/*
 * Builds a file's bytes in one vector by appending each value byte by byte in the stated order.
 * The integer writes are built from u8 calls, some through u16le or u16be. The patch methods
 * overwrite a length that could only be known later, and they check their range first.
 */
#include "core/writers/byte_writer.h"

#include <stdexcept>

namespace loomgate {

namespace {

void CheckPatch(std::size_t at, std::size_t width, std::size_t size) {
    // The test is written as width > size - at, after at > size is ruled out, so it cannot wrap
    // around. With size 10, at 8 and width 4, it finds 4 > 2 and throws.
    if (at > size || width > size - at) {
        throw std::out_of_range("ByteWriter: patch outside the written bytes");
    }
}

}  // namespace

void ByteWriter::u16le(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u16be(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v >> 8));
    u8(static_cast<std::uint8_t>(v));
}

void ByteWriter::u24le(std::uint32_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
    u8(static_cast<std::uint8_t>(v >> 16));
}

void ByteWriter::u32le(std::uint32_t v) {
    u16le(static_cast<std::uint16_t>(v));
    u16le(static_cast<std::uint16_t>(v >> 16));
}

void ByteWriter::u32be(std::uint32_t v) {
    u16be(static_cast<std::uint16_t>(v >> 16));
    u16be(static_cast<std::uint16_t>(v));
}

void ByteWriter::ascii(std::string_view text) {
    for (char c : text) u8(static_cast<std::uint8_t>(c));
}

void ByteWriter::raw(const std::uint8_t* data, std::size_t n) {
    bytes_.insert(bytes_.end(), data, data + n);
}

void ByteWriter::fill(std::size_t n, std::uint8_t v) { bytes_.insert(bytes_.end(), n, v); }

void ByteWriter::patch24le(std::size_t at, std::uint32_t v) {
    CheckPatch(at, 3, bytes_.size());
    for (int i = 0; i < 3; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void ByteWriter::patch32le(std::size_t at, std::uint32_t v) {
    CheckPatch(at, 4, bytes_.size());
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void ByteWriter::patch32be(std::size_t at, std::uint32_t v) {
    CheckPatch(at, 4, bytes_.size());
    // Big-endian: the shifts 24, 16, 8, 0 put the top byte first.
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace loomgate
