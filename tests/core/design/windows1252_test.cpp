/*
 * Checks that DecodeWindows1252 turns each code-page byte into one UTF-8 character, that
 * EncodeWindows1252 gives all 256 bytes back unchanged, and that encoding returns an empty
 * optional for text the code page cannot hold or that is not valid UTF-8.
 */
#include "core/design/windows1252.h"

#include <gtest/gtest.h>

namespace loomgate {
namespace {

TEST(Windows1252, DecodesEachByteToOneCharacter) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } table[] = {
        {0x00, std::string_view("\0", 1).data()},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xE2\x82\xAC"},  // euro sign
        {0x81, "\xC2\x81"},      // the five undefined bytes keep their C1 control
        {0x8D, "\xC2\x8D"},
        {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},
        {0x9D, "\xC2\x9D"},
        {0x82, "\xE2\x80\x9A"},  // single low quotation mark
        {0x83, "\xC6\x92"},      // f with hook
        {0x85, "\xE2\x80\xA6"},  // ellipsis
        {0x8A, "\xC5\xA0"},      // S caron
        {0x8C, "\xC5\x92"},      // OE
        {0x91, "\xE2\x80\x98"},
        {0x94, "\xE2\x80\x9D"},
        {0x96, "\xE2\x80\x93"},  // en dash
        {0x99, "\xE2\x84\xA2"},  // trade mark
        {0x9C, "\xC5\x93"},      // oe
        {0x9F, "\xC5\xB8"},      // Y diaeresis
        {0xA0, "\xC2\xA0"},
        {0xD7, "\xC3\x97"},
        {0xE9, "\xC3\xA9"},
        {0xFF, "\xC3\xBF"},
    };
    for (const auto& row : table) {
        const std::string expected = row.byte == 0 ? std::string(1, '\0') : row.utf8;
        EXPECT_EQ(DecodeWindows1252(std::string(1, static_cast<char>(row.byte))), expected)
            << std::hex << int(row.byte);
    }
    // The literal is split after \x80 because a hex escape takes every following hex digit, so
    // "\x805" would become a single escape.
    EXPECT_EQ(DecodeWindows1252("Caf\xE9 \x80"
                                "5"),
              "Caf\xC3\xA9 \xE2\x82\xAC"
              "5");
}

TEST(Windows1252, EveryByteRoundTripsThroughEncoding) {
    std::string all;
    // Holds every byte in order, the five undefined ones included, so the round trip covers the
    // whole code page.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const auto encoded = EncodeWindows1252(DecodeWindows1252(all));
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, all);
}

TEST(Windows1252, EncodingRefusesWhatTheCodePageCannotHold) {
    for (const char* text : {"\xC2\x80",      // U+0080 (0x80 is the euro sign)
                             "\xE6\xBC\xA2",  // a CJK character
                             "\xF0\x9F\x98\x80", "\xC3", "\xC3\x28", "\xC0\xAF", "\xED\xA0\x80"}) {
        // Streaming the input names the case that was wrongly accepted.
        EXPECT_FALSE(EncodeWindows1252(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace loomgate
