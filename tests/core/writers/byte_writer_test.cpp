/*
 * Checks that ByteWriter appends each integer width, text, fill and raw bytes in the stated byte
 * order, and that its patch calls overwrite bytes already written but throw std::out_of_range
 * rather than write past the end.
 */
#include "core/writers/byte_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/byte_fixtures.h"

namespace loomgate {
namespace {

using testsupport::FirstByteDifference;
using testsupport::Hex;

TEST(ByteWriter, WritesEachWidthInItsByteOrder) {
    ByteWriter w;
    w.u8(0xAB);
    w.i8(-2);
    w.u16le(0x1234);
    w.u16be(0x1234);
    w.i16le(-2);
    // -300 is 0xFED4 in 16 bits, so big-endian gives FE D4.
    w.i16be(-300);
    w.u24le(0x0A0B0C);
    w.u32le(0x01020304);
    w.u32be(0x01020304);
    w.i32le(-2);
    w.i32be(-2000);
    w.ascii("LA:");
    w.fill(3, 0x20);
    const std::uint8_t raw[] = {0xFE, 0xB0};
    w.raw(raw, 2);
    // The '|' marks in the Hex text only group the bytes for reading; an empty result means no
    // byte differs.
    EXPECT_EQ(FirstByteDifference(Hex("AB FE | 34 12 | 12 34 | FE FF | FE D4 | 0C 0B 0A |"
                                      " 04 03 02 01 | 01 02 03 04 | FE FF FF FF | FF FF F8 30 |"
                                      " 4C 41 3A | 20 20 20 | FE B0"),
                                  w.bytes()),
              "");
}

TEST(ByteWriter, PatchesBackFilledLengths) {
    ByteWriter w;
    w.fill(12, 0x00);
    w.patch24le(1, 0x123456);
    w.patch32le(4, 0xA1B2C3D4);
    w.patch32be(8, 0xA1B2C3D4);
    EXPECT_EQ(FirstByteDifference(Hex("00 56 34 12 D4 C3 B2 A1 A1 B2 C3 D4"), w.bytes()), "");
    // Offset 9 needs bytes 9 to 12 of a 12-byte buffer, so it is one past the end; 10 for 24 bits
    // and 13 for 32 bits fail the same way.
    EXPECT_THROW(w.patch32le(9, 1), std::out_of_range);
    EXPECT_THROW(w.patch24le(10, 1), std::out_of_range);
    EXPECT_THROW(w.patch32be(13, 1), std::out_of_range);
    // A refused patch leaves the size unchanged; it never grows the buffer.
    EXPECT_EQ(w.size(), 12u);
}

}  // namespace
}  // namespace loomgate
