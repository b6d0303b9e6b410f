// The sides of a hoop piece that adjoin other pieces of the same design.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace loomgate {

enum TNeighborSide : std::uint8_t { nsLeft = 0, nsTop = 1, nsRight = 2, nsBottom = 3 };

// A set of TNeighborSide in one byte: bit 1 nsLeft, 2 nsTop, 4 nsRight, 8 nsBottom. The empty
// set stands for a design that fits one hoop.
class TNeighborSides {
  public:
    constexpr TNeighborSides() = default;
    constexpr TNeighborSides(std::initializer_list<TNeighborSide> sides) {
        for (auto side : sides) include(side);
    }
    static constexpr TNeighborSides fromBits(std::uint8_t bits) {
        TNeighborSides sides;
        sides.bits_ = static_cast<std::uint8_t>(bits & 0x0F);
        return sides;
    }

    static constexpr std::uint8_t bit(TNeighborSide side) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(side));
    }
    constexpr bool contains(TNeighborSide side) const { return (bits_ & bit(side)) != 0; }
    constexpr void include(TNeighborSide side) {
        bits_ = static_cast<std::uint8_t>(bits_ | bit(side));
    }
    constexpr void exclude(TNeighborSide side) {
        bits_ = static_cast<std::uint8_t>(bits_ & ~bit(side));
    }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint8_t bits() const { return bits_; }

    friend constexpr bool operator==(TNeighborSides, TNeighborSides) = default;

  private:
    std::uint8_t bits_ = 0;
};

}  // namespace loomgate
