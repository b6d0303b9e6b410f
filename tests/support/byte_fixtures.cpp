/*
 * Builds expected byte vectors for writer tests from hex text, repeated bytes, concatenation and
 * 32-bit integers in either byte order, and reports where two byte vectors first differ. Hex reads
 * digits one at a time and keeps a pending high nibble between characters. FirstByteDifference
 * finds the first mismatch and passes a fixed window around it to Window, which prints both
 * vectors in the same columns with the differing byte in brackets.
 */
#include "support/byte_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace loomgate::testsupport {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Window(const Bytes& b, std::size_t from, std::size_t to, std::size_t mark) {
    std::string s;
    char buf[8];
    for (std::size_t i = from; i < to && i < b.size(); ++i) {
        // Each byte takes four characters, and the marked one has brackets where the others have
        // blanks, so the two rows line up column for column.
        std::snprintf(buf, sizeof buf, i == mark ? "[%02X]" : " %02X ", b[i]);
        s += buf;
    }
    return s;
}

}  // namespace

Bytes Hex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (char c : text) {
        // Separators are skipped even between the two digits of a pair, so "2 3" gives 0x23.
        if (c == ' ' || c == '\n' || c == '\t' || c == '|') continue;
        const int d = HexDigit(c);
        if (d < 0) throw std::invalid_argument("Hex: not a hex digit: " + std::string(1, c));
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("Hex: odd number of digits");
    return out;
}

Bytes Repeat(std::uint8_t value, std::size_t n) { return Bytes(n, value); }

Bytes Repeat(const Bytes& value, std::size_t n) {
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes I32le(std::int32_t v) {
    // Casting to unsigned first makes the shifts well defined for negative values: -1 gives FF FF
    // FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

Bytes I32be(std::int32_t v) {
    Bytes b = I32le(v);
    std::reverse(b.begin(), b.end());
    return b;
}

std::string FirstByteDifference(const Bytes& expected, const Bytes& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    std::size_t at = 0;
    while (at < common && expected[at] == actual[at]) ++at;
    // When one vector is a prefix of the other, at stops at the shorter length: 8 equal bytes
    // against 10 report offset 8.
    if (at == common && expected.size() == actual.size()) return "";
    const std::size_t from = at >= 16 ? at - 16 : 0;
    char head[160];
    std::snprintf(head, sizeof head,
                  "expected %zu bytes, got %zu; first difference at offset %zu (0x%zX)\n",
                  expected.size(), actual.size(), at, at);
    // The window runs from up to 16 bytes before the difference to at + 17 exclusive, so at = 40
    // shows offsets 24 to 56; Window clips it to each vector's size.
    return std::string(head) + "expected:" + Window(expected, from, at + 17, at) +
           "\nactual:  " + Window(actual, from, at + 17, at);
}

}  // namespace loomgate::testsupport
