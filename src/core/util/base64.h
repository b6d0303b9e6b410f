// Base64 decoding (RFC 4648 alphabet) that reads through anything else.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace loomgate {

// Decodes the characters of the Base64 alphabet (A-Z a-z 0-9 + /) in `text` and skips every
// other character, "=" included, so line breaks, spaces and padding may stand anywhere. Each
// group of 4 characters gives 3 bytes; a last group of 3 gives 2 bytes and one of 2 gives 1
// byte; a single character left over carries less than a byte and gives nothing.
std::vector<std::uint8_t> DecodeBase64Lenient(std::string_view text);

}  // namespace loomgate
