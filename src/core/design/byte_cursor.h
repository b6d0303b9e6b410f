// Sequential little-endian reading over a byte buffer where every byte past the end reads
// as 0. The cursor keeps counting past the end, so callers can tell where an item started.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace loomgate {

class ByteCursor {
  public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t offset() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    // True when the next item would start past the last byte.
    bool atEnd() const { return pos_ >= bytes_.size(); }

    std::uint8_t u8() { return byteAt(pos_++); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(little(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64() {
        // The bits of a little-endian IEEE 754 double (memcpy rather than std::bit_cast, which
        // older standard libraries such as the WebAssembly build's do not have).
        const std::uint64_t bits = little(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // n raw bytes (n must be bounded by the caller).
    std::string raw(std::size_t n) {
        std::string out(n, '\0');
        if (pos_ < bytes_.size()) {
            const std::size_t have = std::min(n, bytes_.size() - pos_);
            std::memcpy(out.data(), bytes_.data() + pos_, have);
        }
        pos_ += n;
        return out;
    }

  private:
    std::uint8_t byteAt(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }

    std::uint64_t little(int count) {
        std::uint64_t value = 0;
        if (pos_ + static_cast<std::size_t>(count) <= bytes_.size()) {
            for (int i = 0; i < count; ++i) value |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        } else {
            for (int i = 0; i < count; ++i) value |= std::uint64_t{byteAt(pos_ + i)} << (8 * i);
        }
        pos_ += static_cast<std::size_t>(count);
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace loomgate
