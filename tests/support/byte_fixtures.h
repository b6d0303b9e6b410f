// Helpers for byte-exact tests of the machine file writers: expected bytes are written out as
// hex text in the tests, and a mismatch is reported with its first differing offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace loomgate::testsupport {

using Bytes = std::vector<std::uint8_t>;

// "23 50 45 53" or "23504553": pairs of hex digits; blanks, newlines and '|' are ignored.
// Throws std::invalid_argument for anything else or an odd digit count.
Bytes Hex(std::string_view text);

// n copies of one byte.
Bytes Repeat(std::uint8_t value, std::size_t n);
// n copies of a byte sequence.
Bytes Repeat(const Bytes& value, std::size_t n);

Bytes Cat(std::initializer_list<Bytes> parts);

// 32-bit values written out for header tables.
Bytes I32le(std::int32_t v);
Bytes I32be(std::int32_t v);

// "" when equal; otherwise the sizes, the first differing offset and a hex window of both
// around it (16 bytes before, 16 after).
std::string FirstByteDifference(const Bytes& expected, const Bytes& actual);

}  // namespace loomgate::testsupport
