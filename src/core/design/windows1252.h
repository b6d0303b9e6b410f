// Windows-1252 text, the one-byte encoding of every string in a design file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace loomgate {

// The Unicode code point of one Windows-1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
char32_t Windows1252ToCodePoint(unsigned char byte);

// Decodes Windows-1252 bytes to UTF-8. Every byte becomes exactly one character.
std::string DecodeWindows1252(std::string_view bytes);

// Encodes UTF-8 text to Windows-1252; nullopt when the text is not valid UTF-8 or holds a
// character the code page cannot represent.
std::optional<std::string> EncodeWindows1252(std::string_view utf8);

// The text with every byte that does not begin a well-formed UTF-8 sequence (overlong forms,
// surrogates and code points above U+10FFFF included) replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (which must be a valid scalar value).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace loomgate
