#include "qt/picture/stamp_blit.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define LOOMGATE_X86_DISPATCH 1  // AVX and AVX2 code chosen at run time
#endif

namespace loomgate {

namespace {

using Group = StampRuns::Group;
constexpr int kGroup = 4;  // pixels per copied group

// The stamp's groups of one row of `width` pixels, appended to `out`. No pixel is written by
// two groups (copied groups of one run aside, which only store): a blended group never loads
// pixels that another group has just stored at other offsets, which the processor cannot hand
// on from its pending stores and would have to wait for.
void AddRow(const QRgb* row, int width, int y, int first, int last, std::vector<std::uint8_t>& done,
            StampRuns& out) {
    const int w = out.blendWidth;
    const auto group = [y](int x) {
        return Group{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
    };
    const auto single = [&](int x) {
        out.singles.push_back(group(x));
        out.singlePixels.push_back(row[x]);
    };
    std::memset(done.data() + first, 0, static_cast<std::size_t>(last - first));
    // Each translucent pixel not yet covered starts a group of w, moved left where the row ends
    // (never over the group before it); where even that does not fit, it is blended alone.
    int blended = 0;  // end of the last blended group
    for (int x = first; x < last; ++x) {
        const auto a = static_cast<unsigned>(qAlpha(row[x]));
        if (a - 1 >= 254u || x < blended) continue;  // transparent, opaque or covered
        const int start = std::max(blended, std::min(x, width - w));
        if (start + w <= width) {
            out.blends.push_back(group(start));
            out.blendPixels.insert(out.blendPixels.end(), row + start, row + start + w);
            const std::size_t at = out.blendWeights.size();
            out.blendWeights.resize(at + 2 * static_cast<std::size_t>(w));
            for (int i = 0; i < w; ++i) {
                const auto weight = static_cast<std::uint16_t>(255 - qAlpha(row[start + i]));
                out.blendWeights[at + 2 * i] = weight;
                out.blendWeights[at + 2 * i + 1] = weight;
            }
            const int end = std::min(start + w, last);
            if (end > first) {
                const int from = std::max(start, first);
                std::memset(done.data() + from, 1, static_cast<std::size_t>(end - from));
            }
            blended = start + w;
        } else {
            single(x);
            done[x] = 1;
            blended = x + 1;
        }
    }
    // The opaque pixels left: runs of four or more are copied four at a time (the last group
    // overlapping the one before where the length is not a multiple of four: stores only), the
    // others pixel by pixel.
    for (int x = first; x < last;) {
        int end = x;
        while (end < last && done[end] == 0 && qAlpha(row[end]) == 255) ++end;
        if (end - x >= kGroup) {
            for (int at = x;; at += kGroup) {
                at = std::min(at, end - kGroup);
                out.copies.push_back(group(at));
                out.copyPixels.insert(out.copyPixels.end(), row + at, row + at + kGroup);
                if (at + kGroup == end) break;
            }
        } else {
            for (int at = x; at < end; ++at) single(at);
        }
        x = std::max(end, x + 1);
    }
}

// Where a group goes, from the target's top left pixel and its row length in bytes. (The blit
// keeps these and the stamp's arrays in local variables: its vector stores may alias anything,
// which would make the compiler load every member again after each store.)
inline std::uint32_t* PixelAt(uchar* origin, qsizetype bytesPerLine, Group g) {
    return reinterpret_cast<std::uint32_t*>(origin + g.y * bytesPerLine) + g.x;
}

// The instructions the blit may use: the best the processor has, unless a test asked for less.
std::atomic<BlitPath> blitPath{BlitPath::Best};

#ifdef LOOMGATE_X86_DISPATCH

// Qt's own drawing (its fills and blends for processors with AVX2) can leave the upper halves of
// the 256-bit vector registers in use; the SSE2 instructions of the blit then run about three
// times slower (measured) until they are cleared. vzeroupper clears them; the registers are
// not preserved across calls anyway. It is an AVX instruction: only where the processor has AVX.
__attribute__((target("avx"))) void ClearUpperVectors() { _mm256_zeroupper(); }

void ClearUpperVectorsIfAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) ClearUpperVectors();
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && blitPath.load(std::memory_order_relaxed) == BlitPath::Best;
}

#else

void ClearUpperVectorsIfAvx() {}

bool HasAvx2() { return false; }

#endif

void BlendSingles(uchar* origin, qsizetype bytesPerLine, const StampRuns& stamp) {
    const Group* const singles = stamp.singles.data();
    const QRgb* const singlePixels = stamp.singlePixels.data();
    const std::size_t count = stamp.singles.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t* to = PixelAt(origin, bytesPerLine, singles[i]);
        *to = SourceOver(singlePixels[i], *to);
    }
}

#ifdef __SSE2__

// Four pixels of `source` over four of `target`, each target channel scaled by `weight` (255 -
// the source pixel's alpha, in both 16-bit halves of the pixel) with the raster engine's
// BYTE_MUL rounding, then the source added.
inline __m128i SourceOver4(__m128i source, __m128i weight, __m128i target) {
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(target, lowBytes), weight);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(target, 8), weight);
    rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
    ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
    const __m128i scaled = _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_andnot_si128(lowBytes, ag));
    return _mm_add_epi8(source, scaled);
}

#endif

#ifdef LOOMGATE_X86_DISPATCH

// The groups of a stamp with blended groups of eight, wholly inside the target, with AVX2: the
// same arithmetic as SourceOver4 on eight pixels at a time.
__attribute__((target("avx2"))) void BlitInsideAvx2(uchar* origin, qsizetype bytesPerLine,
                                                    const StampRuns& stamp) {
    const Group* const copies = stamp.copies.data();
    const std::size_t copyCount = stamp.copies.size();
    const auto* copyPixels = reinterpret_cast<const __m128i*>(stamp.copyPixels.data());
    for (std::size_t i = 0; i < copyCount; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(PixelAt(origin, bytesPerLine, copies[i])),
                         _mm_loadu_si128(copyPixels + i));
    }
    const Group* const blends = stamp.blends.data();
    const std::size_t blendCount = stamp.blends.size();
    const auto* blendPixels = reinterpret_cast<const __m256i*>(stamp.blendPixels.data());
    const auto* weights = reinterpret_cast<const __m256i*>(stamp.blendWeights.data());
    const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    for (std::size_t i = 0; i < blendCount; ++i) {
        auto* to = reinterpret_cast<__m256i*>(PixelAt(origin, bytesPerLine, blends[i]));
        const __m256i target = _mm256_loadu_si256(to);
        const __m256i weight = _mm256_loadu_si256(weights + i);
        __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(target, lowBytes), weight);
        __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(target, 8), weight);
        rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half);
        ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
        const __m256i scaled =
            _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(lowBytes, ag));
        _mm256_storeu_si256(to, _mm256_add_epi8(_mm256_loadu_si256(blendPixels + i), scaled));
    }
    BlendSingles(origin, bytesPerLine, stamp);
}

#endif

// The groups wholly inside the target, in plain C++.
void BlitInsideScalar(uchar* origin, qsizetype bytesPerLine, const StampRuns& stamp) {
    const Group* const copies = stamp.copies.data();
    const QRgb* const copyPixels = stamp.copyPixels.data();
    for (std::size_t i = 0; i < stamp.copies.size(); ++i) {
        std::memcpy(PixelAt(origin, bytesPerLine, copies[i]), copyPixels + i * kGroup,
                    sizeof(QRgb) * kGroup);
    }
    const Group* const blends = stamp.blends.data();
    const QRgb* const blendPixels = stamp.blendPixels.data();
    const auto w = static_cast<std::size_t>(stamp.blendWidth);
    for (std::size_t i = 0; i < stamp.blends.size(); ++i) {
        std::uint32_t* to = PixelAt(origin, bytesPerLine, blends[i]);
        for (std::size_t k = 0; k < w; ++k) to[k] = SourceOver(blendPixels[i * w + k], to[k]);
    }
    BlendSingles(origin, bytesPerLine, stamp);
}

#ifdef __SSE2__

// The same with SSE2.
void BlitInsideSse2(uchar* origin, qsizetype bytesPerLine, const StampRuns& stamp) {
    const Group* const copies = stamp.copies.data();
    const std::size_t copyCount = stamp.copies.size();
    const Group* const blends = stamp.blends.data();
    const std::size_t blendCount = stamp.blends.size();
    const auto* copyPixels = reinterpret_cast<const __m128i*>(stamp.copyPixels.data());
    for (std::size_t i = 0; i < copyCount; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(PixelAt(origin, bytesPerLine, copies[i])),
                         _mm_loadu_si128(copyPixels + i));
    }
    const auto* blendPixels = reinterpret_cast<const __m128i*>(stamp.blendPixels.data());
    const auto* weights = reinterpret_cast<const __m128i*>(stamp.blendWeights.data());
    if (stamp.blendWidth == 8) {  // each group as two of four
        for (std::size_t i = 0; i < blendCount; ++i) {
            auto* to = reinterpret_cast<__m128i*>(PixelAt(origin, bytesPerLine, blends[i]));
            _mm_storeu_si128(to,
                             SourceOver4(_mm_loadu_si128(blendPixels + 2 * i),
                                         _mm_loadu_si128(weights + 2 * i), _mm_loadu_si128(to)));
            _mm_storeu_si128(
                to + 1, SourceOver4(_mm_loadu_si128(blendPixels + 2 * i + 1),
                                    _mm_loadu_si128(weights + 2 * i + 1), _mm_loadu_si128(to + 1)));
        }
    } else {
        for (std::size_t i = 0; i < blendCount; ++i) {
            auto* to = reinterpret_cast<__m128i*>(PixelAt(origin, bytesPerLine, blends[i]));
            _mm_storeu_si128(to, SourceOver4(_mm_loadu_si128(blendPixels + i),
                                             _mm_loadu_si128(weights + i), _mm_loadu_si128(to)));
        }
    }
    BlendSingles(origin, bytesPerLine, stamp);
}

#endif

// The groups wholly inside the target, with the best instructions allowed.
void BlitInside(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp) {
    const qsizetype bytesPerLine = target.bytesPerLine;
    uchar* const origin = target.bits + topLeft.y() * bytesPerLine + topLeft.x() * qsizetype{4};
#ifdef LOOMGATE_X86_DISPATCH
    if (stamp.blendWidth == 8 && HasAvx2()) {
        BlitInsideAvx2(origin, bytesPerLine, stamp);
        return;
    }
#endif
#ifdef __SSE2__
    if (blitPath.load(std::memory_order_relaxed) != BlitPath::Scalar) {
        BlitInsideSse2(origin, bytesPerLine, stamp);
        return;
    }
#endif
    BlitInsideScalar(origin, bytesPerLine, stamp);
}

// The same for a stamp partly outside the target, pixel by pixel (copying or blending as the
// group does).
void BlitClipped(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp) {
    const auto each = [&](const std::vector<Group>& groups, const std::vector<QRgb>& pixels,
                          int width, bool blend) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const int y = topLeft.y() + groups[i].y;
            if (y < 0 || y >= target.height) continue;
            for (int k = 0; k < width; ++k) {
                const int x = topLeft.x() + groups[i].x + k;
                if (x < 0 || x >= target.width) continue;
                auto* to = reinterpret_cast<std::uint32_t*>(target.bits + y * target.bytesPerLine);
                const QRgb source = pixels[i * static_cast<std::size_t>(width) + k];
                to[x] = blend ? SourceOver(source, to[x]) : source;
            }
        }
    };
    each(stamp.copies, stamp.copyPixels, kGroup, false);
    each(stamp.blends, stamp.blendPixels, stamp.blendWidth, true);
    each(stamp.singles, stamp.singlePixels, 1, true);
}

// The part of a row from its first to its last pixel that is not transparent (first == last
// for none).
std::pair<int, int> Covered(const QRgb* row, int width) {
    int first = 0;
    int last = width;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const auto transparent4 = [&](int x) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero)) == 0xffff;
    };
    while (first + 4 <= width && transparent4(first)) first += 4;
    while (last - 4 >= first && transparent4(last - 4)) last -= 4;
#endif
    while (first < last && qAlpha(row[first]) == 0) ++first;
    while (last > first && qAlpha(row[last - 1]) == 0) --last;
    return {first, last};
}

}  // namespace

StampRuns MakeStampRuns(const QImage& stamp, int blendWidth) {
    StampRuns out;
    if (stamp.isNull() || stamp.width() > 0xffff || stamp.height() > 0xffff) return out;
    const QImage image = stamp.format() == QImage::Format_ARGB32_Premultiplied
                             ? stamp
                             : stamp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    out.size = image.size();
    // The covered part of each row first, to allocate the lists once: blended groups may reach
    // three pixels beyond it, copied groups stay within it.
    std::vector<std::pair<int, int>> covered(static_cast<std::size_t>(height));
    std::size_t pixels = 0;
    for (int y = 0; y < height; ++y) {
        covered[y] = Covered(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width);
        pixels += static_cast<std::size_t>(covered[y].second - covered[y].first);
    }
    if (blendWidth == 4 || blendWidth == 8) {
        out.blendWidth = blendWidth;
    } else {
        // Groups of eight pay where most pixels are translucent (a stitch line); where most are
        // opaque (a ring) they would take in opaque pixels that copying lays for less and leave
        // short opaque runs to be blended one by one.
        std::ptrdiff_t translucentOverOpaque = 0;
        for (int y = 0; y < height && HasAvx2(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = covered[y].first; x < covered[y].second; ++x) {
                const auto a = static_cast<unsigned>(qAlpha(row[x]));
                translucentOverOpaque += a == 255 ? -1 : a != 0 ? 1 : 0;
            }
        }
        out.blendWidth = translucentOverOpaque > 0 ? 8 : 4;
    }
    const std::size_t groups = pixels / kGroup + static_cast<std::size_t>(height);
    const auto w = static_cast<std::size_t>(out.blendWidth);
    out.blends.reserve(pixels / w + static_cast<std::size_t>(height));
    out.blendPixels.reserve(pixels + w * static_cast<std::size_t>(height));
    out.blendWeights.reserve(2 * (pixels + w * static_cast<std::size_t>(height)));
    out.copies.reserve(groups);
    out.copyPixels.reserve(pixels);
    std::vector<std::uint8_t> done(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        if (covered[y].first == covered[y].second) continue;
        AddRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, y, covered[y].first,
               covered[y].second, done, out);
    }
    for (auto* list : {&out.blends, &out.copies, &out.singles}) list->shrink_to_fit();
    for (auto* list : {&out.blendPixels, &out.copyPixels, &out.singlePixels}) list->shrink_to_fit();
    out.blendWeights.shrink_to_fit();
    return out;
}

void SetBlitPathForTests(BlitPath path) { blitPath.store(path, std::memory_order_relaxed); }

StampRuns RecoloredStampRuns(const StampRuns& mask, QRgb color) {
    StampRuns out = mask;
    for (std::vector<QRgb>* pixels : {&out.blendPixels, &out.copyPixels, &out.singlePixels}) {
        for (QRgb& pixel : *pixels) pixel = ByteMul(color, qAlpha(pixel));
    }
    return out;
}

void BlendStamp(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp) {
    if (target.bits == nullptr || stamp.isNull()) return;
    const bool inside = topLeft.x() >= 0 && topLeft.y() >= 0 &&
                        topLeft.x() <= target.width - stamp.size.width() &&
                        topLeft.y() <= target.height - stamp.size.height();
    ClearUpperVectorsIfAvx();
    if (inside) {
        BlitInside(target, topLeft, stamp);
    } else {
        BlitClipped(target, topLeft, stamp);
    }
}

void BlendStamp(QImage& target, QPoint topLeft, const StampRuns& stamp) {
    if (target.format() != QImage::Format_ARGB32_Premultiplied &&
        target.format() != QImage::Format_RGB32) {
        return;
    }
    BlendStamp(BlitTarget{target.bits(), target.bytesPerLine(), target.width(), target.height()},
               topLeft, stamp);
}

}  // namespace loomgate
