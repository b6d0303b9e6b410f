/*
 * Tests DecodeBase64Lenient, which decodes standard base64 while skipping every character outside
 * the alphabet, padding included. It decodes whatever full and partial groups remain. A table of
 * texts covers padding, missing padding, whitespace and stray bytes, and a hand-written encoder
 * checks all 256 byte values.
 */
#include "core/util/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace loomgate {
namespace {

// Copies the characters of s as unsigned bytes for comparing with the decoder's output.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

struct Base64Case {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> bytes;
};

// In LoneLastCharacterGivesNothing one leftover character holds only six bits, less than a byte,
// so "Zm9vY" decodes like "Zm9v".
const Base64Case kCases[] = {
    {"Empty", "", {}},
    {"OnlyOutsideAlphabet", " \r\n=\t*-_", {}},
    {"RfcOneByte", "Zg==", Bytes("f")},
    {"RfcTwoBytes", "Zm8=", Bytes("fo")},
    {"RfcThreeBytes", "Zm9v", Bytes("foo")},
    {"RfcSixBytes", "Zm9vYmFy", Bytes("foobar")},
    {"UnpaddedTwoCharacters", "Zm9vYg", Bytes("foob")},
    {"UnpaddedThreeCharacters", "Zm9vYmE", Bytes("fooba")},
    {"LineBreaksAndSpaces", "Zm9v\r\n  YmFy\n", Bytes("foobar")},
    {"PaddingInTheMiddleIsSkipped", "Zg==Zg==", {0x66, 0x06, 0x60}},  // read as "ZgZg"
    {"LoneLastCharacterGivesNothing", "Zm9vY", Bytes("foo")},
    {"UrlSafeCharactersAreNotInTheAlphabet", "-_-_Zm9v", Bytes("foo")},
    {"AllBitsSet", "////", {0xFF, 0xFF, 0xFF}},
    {"HighBytesAreSkipped",
     "Zm\xC3\xA9"
     "9v",
     Bytes("foo")},
    {"PlusAndSlash", "+/+/", {0xFB, 0xFF, 0xBF}},
};

class Base64Table : public testing::TestWithParam<Base64Case> {};

TEST_P(Base64Table, Decodes) { EXPECT_EQ(DecodeBase64Lenient(GetParam().text), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(Texts, Base64Table, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Base64Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(Base64, EveryByteValueSurvives) {
    // Encoded by hand from the alphabet so the decoder is checked against an independent encoder.
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    // Byte values from 255 down to 0.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(255 - i));
    bytes.push_back(7);  // 257 bytes: the last group has two characters
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // For the last group i is 255, so n is 2: three characters and one '='.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // Packs up to three bytes into 24 bits, zero-filled when fewer; n bytes need n + 1 six-bit
        // characters, padded with 3 − n '='.
        for (std::size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? bytes[i + k] : 0);
        for (std::size_t k = 0; k < n + 1; ++k) text += alphabet[(group >> (18 - 6 * k)) & 63];
        text += std::string(3 - n, '=');
        // A line break follows each 19th group (i = 54, 111, …), that is every 76 characters.
        if (i % 57 == 54) text += "\r\n";
    }
    EXPECT_EQ(DecodeBase64Lenient(text), bytes);
}

}  // namespace
}  // namespace loomgate
