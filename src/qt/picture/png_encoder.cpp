#include "qt/picture/png_encoder.h"

#define ZLIB_CONST  // input that zlib only reads
#include <zlib.h>

#include <QColorSpace>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// SSE2 is part of every x86-64 processor; elsewhere the plain loop does the work.
#if defined(__SSE2__) && defined(__x86_64__)
#define LOOMGATE_PNG_SSE2 1
#include <emmintrin.h>
#endif

namespace loomgate {

namespace {

constexpr int kBytesPerPixel = 3;
// libpng's compression buffer: every IDAT chunk but the last holds exactly this many bytes.
constexpr uInt kZBufferSize = 8192;
// libpng refuses a width or height above this (its default user limit).
constexpr int kMaxSide = 1'000'000;
// Zero bytes before and after each row: the pixel left of the first one counts as zero.
constexpr std::size_t kPad = 16;

enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr int kFilters = 5;

// What a filtered byte costs in the choice of filter: its magnitude read as a signed byte.
inline unsigned Cost(std::uint8_t v) { return v < 128 ? v : 256u - v; }

inline std::uint8_t PaethPredictor(int a, int b, int c) {
    const int p = b - c;
    const int q = a - c;
    const int pa = p < 0 ? -p : p;
    const int pb = q < 0 ? -q : q;
    const int pc = p + q < 0 ? -(p + q) : p + q;
    return static_cast<std::uint8_t>((pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c);
}

// Filters bytes [from, n) of the row `x` (the row above: `b`; both readable 3 bytes before
// their start, where they hold zero) with Sub, Up, Average and Paeth into out[0..3] and adds
// the costs of the five rows (None first) to `sums`.
void FilterBytesScalar(const std::uint8_t* x, const std::uint8_t* b, std::size_t from,
                       std::size_t n, std::uint8_t* const out[4],
                       std::array<std::uint64_t, kFilters>& sums) {
    for (std::size_t i = from; i < n; ++i) {
        const int vx = x[i];
        const int va = x[i - kBytesPerPixel];
        const int vb = b[i];
        const int vc = b[i - kBytesPerPixel];
        const auto sub = static_cast<std::uint8_t>(vx - va);
        const auto up = static_cast<std::uint8_t>(vx - vb);
        const auto avg = static_cast<std::uint8_t>(vx - ((va + vb) >> 1));
        const auto paeth = static_cast<std::uint8_t>(vx - PaethPredictor(va, vb, vc));
        out[0][i] = sub;
        out[1][i] = up;
        out[2][i] = avg;
        out[3][i] = paeth;
        sums[kNone] += Cost(static_cast<std::uint8_t>(vx));
        sums[kSub] += Cost(sub);
        sums[kUp] += Cost(up);
        sums[kAverage] += Cost(avg);
        sums[kPaeth] += Cost(paeth);
    }
}

#ifdef LOOMGATE_PNG_SSE2
inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Select(__m128i mask, __m128i whenSet, __m128i whenClear) {
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, whenClear));
}

// The Paeth predictor of eight pixels' bytes in 16-bit lanes.
inline __m128i Paeth16(__m128i a, __m128i b, __m128i c) {
    const __m128i p = _mm_sub_epi16(b, c);
    const __m128i q = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(p);
    const __m128i pb = Abs16(q);
    const __m128i pc = Abs16(_mm_add_epi16(p, q));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i cNotB = _mm_cmpgt_epi16(pb, pc);
    return Select(notA, Select(cNotB, c, b), a);
}

// The costs of 16 filtered bytes, summed in two 64-bit lanes.
inline __m128i Costs(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero);
}

inline std::uint64_t Total(__m128i sums) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// All of FilterBytesScalar over [0, n), 16 bytes at a time where the processor allows.
void FilterRow(const std::uint8_t* x, const std::uint8_t* b, std::size_t n,
               std::uint8_t* const out[4], std::array<std::uint64_t, kFilters>& sums) {
    sums.fill(0);
    std::size_t i = 0;
#ifdef LOOMGATE_PNG_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i none = zero, sub = zero, up = zero, avg = zero, paeth = zero;
    for (; i + 16 <= n; i += 16) {
        const auto load = [](const std::uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i vx = load(x + i);
        const __m128i va = load(x + i - kBytesPerPixel);
        const __m128i vb = load(b + i);
        const __m128i vc = load(b + i - kBytesPerPixel);
        const __m128i fSub = _mm_sub_epi8(vx, va);
        const __m128i fUp = _mm_sub_epi8(vx, vb);
        // (a + b) >> 1: the rounded-up average less the carried-away half.
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(va, vb), _mm_and_si128(_mm_xor_si128(va, vb), one));
        const __m128i fAvg = _mm_sub_epi8(vx, mean);
        const __m128i predictor =
            _mm_packus_epi16(Paeth16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero),
                                     _mm_unpacklo_epi8(vc, zero)),
                             Paeth16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero),
                                     _mm_unpackhi_epi8(vc, zero)));
        const __m128i fPaeth = _mm_sub_epi8(vx, predictor);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + i), fSub);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), fUp);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + i), fAvg);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + i), fPaeth);
        none = _mm_add_epi64(none, Costs(vx));
        sub = _mm_add_epi64(sub, Costs(fSub));
        up = _mm_add_epi64(up, Costs(fUp));
        avg = _mm_add_epi64(avg, Costs(fAvg));
        paeth = _mm_add_epi64(paeth, Costs(fPaeth));
    }
    sums = {Total(none), Total(sub), Total(up), Total(avg), Total(paeth)};
#endif
    FilterBytesScalar(x, b, i, n, out, sums);
}

// The row of R, G, B bytes of one scan line of a 32-bit picture; the AND of its pixels.
QRgb ConvertRow(const QRgb* pixels, int width, std::uint8_t* row) {
    QRgb all = 0xFFFFFFFFu;
    for (int i = 0; i < width; ++i) {
        const QRgb p = pixels[i];
        all &= p;
        row[0] = static_cast<std::uint8_t>(p >> 16);
        row[1] = static_cast<std::uint8_t>(p >> 8);
        row[2] = static_cast<std::uint8_t>(p);
        row += kBytesPerPixel;
    }
    return all;
}

void PutU32(QByteArray& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(bytes, 4);
}

void PutChunk(QByteArray& out, const char (&type)[5], const std::uint8_t* data,
              std::uint32_t size) {
    PutU32(out, size);
    out.append(type, 4);
    if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32(crc, data, size);
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// libpng's estimate of the bytes deflated: every filtered row, or "too many to matter".
std::uint64_t DeflatedSize(std::size_t rowBytes, int height) {
    if (rowBytes < 32768 && height < 32768) return (rowBytes + 1) * std::uint64_t(height);
    return 0xFFFFFFFFu;
}

// The stream's first two bytes declare the smallest window that holds `size` bytes (libpng
// does this to the first IDAT chunk; the data deflated never reaches further back).
void NarrowDeclaredWindow(std::uint8_t* data, std::uint64_t size) {
    if (size > 16384) return;
    unsigned cmf = data[0];
    if ((cmf & 0x0F) != 8 || (cmf & 0xF0) > 0x70) return;
    unsigned info = cmf >> 4;
    unsigned half = 1u << (info + 7);
    if (size > half) return;
    do {
        half >>= 1;
        --info;
    } while (info > 0 && size <= half);
    cmf = (cmf & 0x0F) | (info << 4);
    data[0] = static_cast<std::uint8_t>(cmf);
    unsigned flags = data[1] & 0xE0;
    flags += 0x1F - ((cmf << 8) + flags) % 0x1F;
    data[1] = static_cast<std::uint8_t>(flags);
}

// The deflate stream of the picture, cut into IDAT chunks as libpng cuts it.
class IdatWriter {
  public:
    IdatWriter(QByteArray& out, std::uint64_t deflatedSize)
        : out_(out), deflatedSize_(deflatedSize) {}
    ~IdatWriter() {
        if (initialised_) deflateEnd(&stream_);
    }
    IdatWriter(const IdatWriter&) = delete;
    IdatWriter& operator=(const IdatWriter&) = delete;

    bool init(int level, bool filtered) {
        int windowBits = 15;
        if (deflatedSize_ <= 16384) {
            unsigned half = 1u << (windowBits - 1);
            while (deflatedSize_ + 262 <= half) {
                half >>= 1;
                --windowBits;
            }
        }
        initialised_ = deflateInit2(&stream_, level, Z_DEFLATED, windowBits, 8,
                                    filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) == Z_OK;
        stream_.next_out = buffer_.data();
        stream_.avail_out = kZBufferSize;
        return initialised_;
    }

    // One filtered row (flush Z_NO_FLUSH) or the end (no input, Z_FINISH), as libpng's
    // png_compress_IDAT feeds them; false on a zlib failure.
    bool deflateRow(const std::uint8_t* input, uInt size, int flush) {
        stream_.next_in = input;
        for (;;) {
            stream_.avail_in = size;
            size = 0;
            const int ret = deflate(&stream_, flush);
            size += stream_.avail_in;
            stream_.avail_in = 0;
            if (stream_.avail_out == 0) {
                putIdat(kZBufferSize);
                stream_.next_out = buffer_.data();
                stream_.avail_out = kZBufferSize;
                if (ret == Z_OK && flush != Z_NO_FLUSH) continue;
            }
            if (ret == Z_OK) {
                if (size == 0) return flush != Z_FINISH;
            } else if (ret == Z_STREAM_END && flush == Z_FINISH) {
                const uInt used = kZBufferSize - stream_.avail_out;
                if (used > 0) putIdat(used);
                return true;
            } else {
                return false;
            }
        }
    }

  private:
    void putIdat(uInt size) {
        if (first_) NarrowDeclaredWindow(buffer_.data(), deflatedSize_);
        first_ = false;
        PutChunk(out_, "IDAT", buffer_.data(), size);
    }

    QByteArray& out_;
    const std::uint64_t deflatedSize_;
    z_stream stream_{};
    bool initialised_ = false;
    bool first_ = true;
    std::array<std::uint8_t, kZBufferSize> buffer_{};
};

bool Handled(const QImage& image, int dotsPerMeterX, int dotsPerMeterY, int level) {
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: break;
        default: return false;
    }
    return !image.isNull() && image.width() <= kMaxSide && image.height() <= kMaxSide &&
           level >= -1 && level <= 9 && dotsPerMeterX >= 0 && dotsPerMeterY >= 0 &&
           image.textKeys().isEmpty() && image.offset().isNull() && !image.colorSpace().isValid();
}

}  // namespace

std::optional<QByteArray> EncodeRgbPng(const QImage& image, int level, int dotsPerMeterX,
                                       int dotsPerMeterY) {
    if (!Handled(image, dotsPerMeterX, dotsPerMeterY, level)) return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    const bool checkAlpha = image.format() != QImage::Format_RGB32;
    const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;

    // libpng tries only the filters that can differ from None: no row above in a picture of
    // one row, no pixel to the left in a picture one pixel wide.
    bool allowed[kFilters] = {true, width > 1, height > 1, width > 1 && height > 1,
                              width > 1 && height > 1};
    const bool filtered = allowed[kSub] || allowed[kUp];

    QByteArray out;
    out.reserve(static_cast<qsizetype>(64 + rowBytes * std::size_t(height) / 4));
    out.append("\x89PNG\r\n\x1A\n", 8);
    std::uint8_t header[13];
    const auto put32 = [](std::uint8_t* at, std::uint32_t v) {
        at[0] = static_cast<std::uint8_t>(v >> 24);
        at[1] = static_cast<std::uint8_t>(v >> 16);
        at[2] = static_cast<std::uint8_t>(v >> 8);
        at[3] = static_cast<std::uint8_t>(v);
    };
    put32(header, static_cast<std::uint32_t>(width));
    put32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bits per channel
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // not interlaced
    PutChunk(out, "IHDR", header, 13);
    if (dotsPerMeterX > 0 || dotsPerMeterY > 0) {
        std::uint8_t physical[9];
        put32(physical, static_cast<std::uint32_t>(dotsPerMeterX));
        put32(physical + 4, static_cast<std::uint32_t>(dotsPerMeterY));
        physical[8] = 1;  // per metre
        PutChunk(out, "pHYs", physical, 9);
    }

    IdatWriter idat(out, DeflatedSize(rowBytes, height));
    if (!idat.init(level, filtered)) return std::nullopt;

    // The row and the one above with zero padding around them; a row per filter, each behind
    // its filter byte.
    const std::size_t padded = kPad + rowBytes + kPad;
    std::vector<std::uint8_t> rows(2 * padded, 0);
    std::uint8_t* current = rows.data() + kPad;
    std::uint8_t* above = rows.data() + padded + kPad;
    std::vector<std::uint8_t> filteredRows(std::size_t(kFilters - 1) * (rowBytes + 1));
    std::uint8_t* out4[4];
    for (int f = 0; f < kFilters - 1; ++f) {
        std::uint8_t* row = filteredRows.data() + std::size_t(f) * (rowBytes + 1);
        row[0] = static_cast<std::uint8_t>(f + 1);
        out4[f] = row + 1;
    }
    std::array<std::uint64_t, kFilters> sums{};

    for (int y = 0; y < height; ++y) {
        const QRgb all =
            ConvertRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, current);
        if (checkAlpha && qAlpha(all) != 255) return std::nullopt;
        FilterRow(current, above, rowBytes, out4, sums);
        int best = kNone;
        for (int f = kSub; f < kFilters; ++f)
            if (allowed[f] && sums[std::size_t(f)] < sums[std::size_t(best)]) best = f;
        const std::uint8_t* chosen;
        if (best == kNone) {
            current[-1] = kNone;  // the padding before the row holds the filter byte
            chosen = current - 1;
        } else {
            chosen = out4[best - 1] - 1;
        }
        if (!idat.deflateRow(chosen, static_cast<uInt>(rowBytes + 1), Z_NO_FLUSH))
            return std::nullopt;
        if (best == kNone) current[-1] = 0;
        std::swap(current, above);
    }
    if (!idat.deflateRow(nullptr, 0, Z_FINISH)) return std::nullopt;
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace loomgate
