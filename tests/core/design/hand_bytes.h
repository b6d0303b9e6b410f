// Design-file bytes assembled by hand in tests, independent of the test-support writer, so that
// the reader and the writer cannot share a misreading of the layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace loomgate::handbytes {

class Bytes {
  public:
    Bytes& u8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // A string already in Windows-1252 bytes.
    Bytes& str(const std::string& s) {
        i32(static_cast<std::int32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t unused = 0) {
        return u8(r).u8(g).u8(b).u8(unused);
    }
    Bytes& header(const char (&id)[5], std::uint8_t version, std::int32_t l = 0,
                  std::int32_t p = 0) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(id[i]));
        return u8(version).u8(0).u8(0).u8(0).i32(l).i32(p);
    }
    std::size_t size() const { return data.size(); }
    std::vector<std::uint8_t> data;
};

// The prologue and header of a file of format version v with the given size; every other
// header value is a fixed small number or an empty text.
inline Bytes Prologue(std::uint8_t v, std::int32_t width, std::int32_t height,
                      std::int32_t ghostAvailable = 0, std::int32_t ghostW = 0,
                      std::int32_t ghostH = 0) {
    Bytes b;
    b.u32(0).header("FILE", 1).header("MAIN", v);
    b.str("").str("").str("").u16(0).u16(0).i32(0).u32(0).u32(0).i32(width).i32(height);
    b.str("").str("").str("").i32(0).u16(0).u16(0).str("").i32(0).u16(0).u16(0);
    if (v >= 1) b.f64(0).f64(0);
    if (v >= 2) b.rgb(0, 0, 0);
    if (v >= 3) b.f64(0);
    if (v >= 7) b.f64(0);
    if (v >= 10) b.str("");
    if (v >= 8) {
        for (std::int32_t x : {0, 0, 0, 0, 0, 0, ghostAvailable, 0, 0, ghostW, ghostH}) b.i32(x);
    }
    return b;
}

}  // namespace loomgate::handbytes
