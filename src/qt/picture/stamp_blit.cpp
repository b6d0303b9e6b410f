#include "qt/picture/stamp_blit.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace loomgate {

namespace {

using Kind = StampRuns::Kind;

// Pixels blended together: a run of translucent pixels is widened to whole groups of this many
// where the row allows, taking in the opaque or transparent pixels beside it (blending gives
// those exactly too), so that the blit blends whole groups.
#ifdef __SSE2__
constexpr int kLanes = 4;
#else
constexpr int kLanes = 1;
#endif

#ifdef __SSE2__

// Four pixels of `source` over four of `target`: the raster engine's BYTE_MUL per channel of the
// target with the source's 255 - alpha, then the source added.
inline __m128i SourceOver4(__m128i source, __m128i target) {
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i alpha = _mm_srli_epi32(source, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(target, lowBytes), inverse);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(target, 8), inverse);
    rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
    ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
    const __m128i scaled = _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_andnot_si128(lowBytes, ag));
    return _mm_add_epi8(source, scaled);
}

inline void FillPixels(std::uint32_t* to, int n, std::uint32_t color) {
    if (n < 4) {
        for (int i = 0; i < n; ++i) to[i] = color;
        return;
    }
    // Whole groups of four, the last one overlapping the one before where n is not a multiple.
    const __m128i v = _mm_set1_epi32(static_cast<int>(color));
    for (int i = 0; i + 4 < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 4), v);
}

inline void CopyPixels(std::uint32_t* to, const std::uint32_t* from, int n) {
    if (n < 4) {
        for (int i = 0; i < n; ++i) to[i] = from[i];
        return;
    }
    for (int i = 0; i + 4 < n; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 4),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 4)));
}

inline void BlendPixels(std::uint32_t* to, const std::uint32_t* from, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        auto* target = reinterpret_cast<__m128i*>(to + i);
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(target, SourceOver4(source, _mm_loadu_si128(target)));
    }
    for (; i < n; ++i) to[i] = SourceOver(from[i], to[i]);
}

#else

inline void FillPixels(std::uint32_t* to, int n, std::uint32_t color) { std::fill_n(to, n, color); }

inline void CopyPixels(std::uint32_t* to, const std::uint32_t* from, int n) {
    std::memcpy(to, from, sizeof(std::uint32_t) * static_cast<std::size_t>(n));
}

inline void BlendPixels(std::uint32_t* to, const std::uint32_t* from, int n) {
    for (int i = 0; i < n; ++i) to[i] = SourceOver(from[i], to[i]);
}

#endif

// The runs of one row of `width` pixels, appended to `out`.
void AddRowRuns(const QRgb* row, int width, int y, std::vector<std::uint8_t>& blend,
                StampRuns& out) {
    // Mark the pixels to blend: each translucent pixel not yet marked starts a group of kLanes,
    // moved left where the row ends (never over the group before it).
    std::fill(blend.begin(), blend.end(), std::uint8_t{0});
    int marked = 0;  // end of the last group
    for (int x = 0; x < width;) {
        const int a = qAlpha(row[x]);
        if (a == 0 || a == 255) {
            ++x;
            continue;
        }
        int start = x;
        int end = x + kLanes;
        if (end > width) {
            start = std::max(marked, width - kLanes);
            end = width;
        }
        std::fill(blend.begin() + start, blend.begin() + end, std::uint8_t{1});
        marked = end;
        x = end;
    }

    auto add = [&](int x, int end, Kind kind) {
        StampRuns::Run run;
        run.y = static_cast<std::uint16_t>(y);
        run.x = static_cast<std::uint16_t>(x);
        run.length = static_cast<std::uint16_t>(end - x);
        run.kind = kind;
        if (kind == Kind::Fill) {
            run.value = row[x];
        } else {
            run.value = static_cast<std::uint32_t>(out.pixels.size());
            out.pixels.insert(out.pixels.end(), row + x, row + end);
        }
        out.runs.push_back(run);
    };
    for (int x = 0; x < width;) {
        int end = x + 1;
        if (blend[x] != 0) {
            while (end < width && blend[end] != 0) ++end;
            add(x, end, Kind::Blend);
        } else if (qAlpha(row[x]) == 255) {
            bool oneColor = true;
            while (end < width && blend[end] == 0 && qAlpha(row[end]) == 255) {
                oneColor = oneColor && row[end] == row[x];
                ++end;
            }
            add(x, end, oneColor ? Kind::Fill : Kind::Copy);
        }  // else transparent: nothing to do
        x = end;
    }
}

template <bool kClip>
void Blit(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp) {
    const std::uint32_t* pixels = stamp.pixels.data();
    for (const StampRuns::Run& run : stamp.runs) {
        const int y = topLeft.y() + run.y;
        int x = topLeft.x() + run.x;
        int n = run.length;
        int skip = 0;  // pixels of the run left of the target
        if constexpr (kClip) {
            if (y < 0 || y >= target.height) continue;
            if (x < 0) skip = -x;
            const int end = std::min(x + n, target.width);
            x += skip;
            if (x >= end) continue;
            n = end - x;
        }
        auto* to = reinterpret_cast<std::uint32_t*>(target.bits + y * target.bytesPerLine) + x;
        switch (run.kind) {
            case Kind::Fill: FillPixels(to, n, run.value); break;
            case Kind::Copy: CopyPixels(to, pixels + run.value + skip, n); break;
            case Kind::Blend: BlendPixels(to, pixels + run.value + skip, n); break;
        }
    }
}

}  // namespace

StampRuns MakeStampRuns(const QImage& stamp) {
    StampRuns out;
    if (stamp.isNull() || stamp.width() > 0xffff || stamp.height() > 0xffff) return out;
    const QImage image = stamp.format() == QImage::Format_ARGB32_Premultiplied
                             ? stamp
                             : stamp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.size = image.size();
    std::vector<std::uint8_t> blend(static_cast<std::size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        AddRowRuns(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width(), y, blend,
                   out);
    }
    return out;
}

void BlendStamp(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp) {
    if (target.bits == nullptr || stamp.isNull()) return;
    const bool inside = topLeft.x() >= 0 && topLeft.y() >= 0 &&
                        topLeft.x() + stamp.size.width() <= target.width &&
                        topLeft.y() + stamp.size.height() <= target.height;
    if (inside) {
        Blit<false>(target, topLeft, stamp);
    } else {
        Blit<true>(target, topLeft, stamp);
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
