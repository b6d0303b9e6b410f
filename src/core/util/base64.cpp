/*
 * Decodes Base64 leniently: a 256-entry table built at compile time maps each alphabet character
 * to its 6-bit value and every other byte to -1, which is skipped. Sextets are gathered into a
 * 24-bit group and each full group gives three bytes; a short last group gives one or two.
 */
#include "core/util/base64.h"

#include <array>

namespace loomgate {
namespace {

constexpr std::int8_t kNotInAlphabet = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = kNotInAlphabet;
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

std::vector<std::uint8_t> DecodeBase64Lenient(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;  // the sextets of the current group, oldest first
    int count = 0;           // sextets in the current group
    for (const char c : text) {
        // Indexing by unsigned char keeps bytes above 127 within the table.
        const std::int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value == kNotInAlphabet) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A group of 2 holds 12 bits, 8 of them a byte; a group of 3 holds 18 bits, two bytes.
    // Example: "TWE" is 19, 22 and 4, so bits = 79236; bits >> 10 = 77 and bits >> 2 truncated to
    // a byte = 97, giving "Ma". A single leftover sextet is dropped.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

}  // namespace loomgate
