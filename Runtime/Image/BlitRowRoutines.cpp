#include "Runtime/Image/BlitRowRoutines.h"

#include <cstring>

namespace BlitRows
{
namespace
{
// Pixels of 1, 2, 3 or 4 bytes read and written as little-endian integers; rows need no alignment.
template <int Bytes> inline uint32_t ReadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
    {
        typename std::conditional<Bytes == 2, uint16_t, uint32_t>::type v;
        std::memcpy(&v, p, Bytes);
        return v;
    }
}

template <int Bytes> inline void WritePixel(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 1)
        p[0] = uint8_t(v);
    else if constexpr (Bytes == 3)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
    else
    {
        typename std::conditional<Bytes == 2, uint16_t, uint32_t>::type w = decltype(w)(v);
        std::memcpy(p, &w, Bytes);
    }
}

// ---- point copy (kind 1) ----

template <int Bytes> void PointCopyRow(const BlitPipeline&, const BlitRowArgs& args)
{
    const uint8_t* src = static_cast<const uint8_t*>(args.src);
    uint8_t* dst = static_cast<uint8_t*>(args.dst);
    uint32_t x = args.x;
    for (int32_t i = 0; i < args.count; ++i, x += args.xStep)
        std::memcpy(dst + i * Bytes, src + (x >> 16) * Bytes, Bytes);
}

// ---- generic conversions (kinds 2 and 3) ----

template <int SrcBytes, int DstBytes, bool SingleChannel, bool PointSample>
void GenericConvertRow(const BlitPipeline& pipeline, const BlitRowArgs& args)
{
    const uint8_t* src = static_cast<const uint8_t*>(args.src);
    uint8_t* dst = static_cast<uint8_t*>(args.dst);
    const ChannelMapping r = pipeline.red;
    const ChannelMapping g = pipeline.green;
    const ChannelMapping b = pipeline.blue;
    const ChannelMapping a = pipeline.alpha;
    const ChannelMapping l = pipeline.luminance;
    const uint32_t fill = pipeline.fill;
    const uint8_t(*table)[4] = PixelBlitter::GetLuminanceTable();
    uint32_t x = args.x;
    for (int32_t i = 0; i < args.count; ++i)
    {
        const int32_t column = PointSample ? int32_t(x >> 16) : i;
        const uint32_t v = ReadPixel<SrcBytes>(src + column * SrcBytes);
        uint32_t out;
        if constexpr (SingleChannel)
        {
            const uint32_t lum = PixelBlitter::Luminance(table, Map(v, r), Map(v, g), Map(v, b));
            out = Map(lum, l) | Map(v, a) | fill;
        }
        else
            out = Map(v, r) | Map(v, g) | Map(v, b) | Map(v, a) | fill;
        WritePixel<DstBytes>(dst + i * DstBytes, out);
        x += args.xStep;
    }
}

// ---- dedicated conversions between the fast-path layouts ----

struct FastLayoutMasks
{
    int bytes;
    uint32_t red, green, blue, alpha;
};

constexpr FastLayoutMasks kFastLayouts[kFastLayoutCount] = {
    {2, 0xf800, 0x07e0, 0x001f, 0},          // RGB565
    {3, 0xff0000, 0xff00, 0xff, 0},          // B, G, R bytes
    {2, 0x0f00, 0x00f0, 0x000f, 0xf000},     // ARGB4444
    {4, 0xff0000, 0xff00, 0xff, 0xff000000}, // BGRA32
};

template <int Src, int Dst> struct FastConversion
{
    static constexpr FastLayoutMasks s = kFastLayouts[Src];
    static constexpr FastLayoutMasks d = kFastLayouts[Dst];
    static constexpr ChannelMapping r = AlignChannel(s.red, d.red);
    static constexpr ChannelMapping g = AlignChannel(s.green, d.green);
    static constexpr ChannelMapping b = AlignChannel(s.blue, d.blue);
    // From ARGB4444 to BGRA32 the alpha nibble is widened by x 17 (0xF gives 0xFF), unlike the
    // colour nibbles.
    static constexpr bool kAlphaTimes17 = Src == kFastARGB4444 && Dst == kFastBGRA32;
    static constexpr ChannelMapping a =
        kAlphaTimes17 ? ChannelMapping{0, 0, 0} : AlignChannel(s.alpha, d.alpha);
    static constexpr uint32_t fill = s.alpha == 0 ? d.alpha : 0;

    static inline uint32_t Convert(uint32_t v)
    {
        uint32_t out = Map(v, r) | Map(v, g) | Map(v, b) | Map(v, a) | fill;
        if constexpr (kAlphaTimes17)
            out |= ((v >> 12) & 0xf) * 0x11000000u;
        return out;
    }
};

template <int Src, int Dst, bool PointSample>
void FastConvertRow(const BlitPipeline&, const BlitRowArgs& args)
{
    using Conversion = FastConversion<Src, Dst>;
    constexpr int SrcBytes = kFastLayouts[Src].bytes;
    constexpr int DstBytes = kFastLayouts[Dst].bytes;
    const uint8_t* src = static_cast<const uint8_t*>(args.src);
    uint8_t* dst = static_cast<uint8_t*>(args.dst);
    int32_t i = 0;
    if constexpr (!PointSample && SrcBytes == 2 && DstBytes == 2)
    {
        // 16-bit to 16-bit: two pixels per 32-bit load and store when both rows share their
        // 4-byte alignment; a leading or trailing odd pixel is converted alone.
        if (((reinterpret_cast<uintptr_t>(src) ^ reinterpret_cast<uintptr_t>(dst)) & 3) == 0)
        {
            if ((reinterpret_cast<uintptr_t>(src) & 3) != 0 && args.count > 0)
            {
                WritePixel<2>(dst, Conversion::Convert(ReadPixel<2>(src)));
                i = 1;
            }
            for (; i + 1 < args.count; i += 2)
            {
                const uint32_t pair = ReadPixel<4>(src + i * 2);
                WritePixel<4>(dst + i * 2,
                              Conversion::Convert(pair & 0xffff) | Conversion::Convert(pair >> 16) << 16);
            }
        }
    }
    uint32_t x = args.x + uint32_t(i) * args.xStep;
    for (; i < args.count; ++i)
    {
        const int32_t column = PointSample ? int32_t(x >> 16) : i;
        WritePixel<DstBytes>(dst + i * DstBytes,
                             Conversion::Convert(ReadPixel<SrcBytes>(src + column * SrcBytes)));
        x += args.xStep;
    }
}

// ---- bilinear scaling (kind 5) ----

template <int Bytes, bool SingleChannel>
void GenericBilinearRow(const BlitPipeline& pipeline, const BlitRowArgs& args)
{
    const uint8_t* src = static_cast<const uint8_t*>(args.src);
    const uint8_t* srcNext = static_cast<const uint8_t*>(args.srcNext);
    uint8_t* dst = static_cast<uint8_t*>(args.dst);
    ChannelMapping channels[4];
    int channelCount;
    if constexpr (SingleChannel)
    {
        channels[0] = pipeline.luminance;
        channels[1] = pipeline.alpha;
        channelCount = 2;
    }
    else
    {
        channels[0] = pipeline.red;
        channels[1] = pipeline.green;
        channels[2] = pipeline.blue;
        channels[3] = pipeline.alpha;
        channelCount = 4;
    }
    const uint32_t fy = args.yFraction;
    const int32_t last = args.srcWidth - 1;
    uint32_t x = args.x;
    for (int32_t n = 0; n < args.count; ++n, x += args.xStep)
    {
        const int32_t i = int32_t(x >> 16);
        const int32_t i1 = i < last ? i + 1 : i;
        const uint32_t fx = x & 0xffff;
        const uint32_t p00 = ReadPixel<Bytes>(src + i * Bytes);
        const uint32_t p01 = ReadPixel<Bytes>(src + i1 * Bytes);
        const uint32_t p10 = ReadPixel<Bytes>(srcNext + i * Bytes);
        const uint32_t p11 = ReadPixel<Bytes>(srcNext + i1 * Bytes);
        uint32_t out = 0;
        for (int c = 0; c < channelCount; ++c)
        {
            const ChannelMapping& m = channels[c];
            if (m.mask == 0)
                continue;
            // The channel is masked before it is widened, so the bits of a lower channel never
            // enter its interpolation.
            auto expand = [&m](uint32_t v) { return (((v & m.mask) >> m.right) << m.left) & 0xff; };
            const uint32_t top = (expand(p00) * (65536 - fx) + expand(p01) * fx) >> 16;
            const uint32_t bottom = (expand(p10) * (65536 - fx) + expand(p11) * fx) >> 16;
            const uint32_t value = ((65536 - fy) * top + fy * bottom) >> 16;
            out |= ((value >> m.left) << m.right) & m.mask;
        }
        WritePixel<Bytes>(dst + n * Bytes, out);
    }
}

// One channel field of a dedicated bilinear layout: (shift, bits).
struct Field
{
    int shift;
    int bits;
};

// Interpolates each field at its native width with WeightBits-bit weights; every horizontal
// and vertical step truncates.
template <int Bytes, int WeightBits, int FieldCount, const Field (&Fields)[FieldCount]>
void FastBilinearRow(const BlitPipeline&, const BlitRowArgs& args)
{
    const uint8_t* src = static_cast<const uint8_t*>(args.src);
    const uint8_t* srcNext = static_cast<const uint8_t*>(args.srcNext);
    uint8_t* dst = static_cast<uint8_t*>(args.dst);
    constexpr uint32_t kOne = 1u << WeightBits;
    const uint32_t wy = args.yFraction >> (16 - WeightBits);
    const int32_t last = args.srcWidth - 1;
    uint32_t x = args.x;
    for (int32_t n = 0; n < args.count; ++n, x += args.xStep)
    {
        const int32_t i = int32_t(x >> 16);
        const int32_t i1 = i < last ? i + 1 : i;
        const uint32_t w = (x & 0xffff) >> (16 - WeightBits);
        const uint32_t p00 = ReadPixel<Bytes>(src + i * Bytes);
        const uint32_t p01 = ReadPixel<Bytes>(src + i1 * Bytes);
        const uint32_t p10 = ReadPixel<Bytes>(srcNext + i * Bytes);
        const uint32_t p11 = ReadPixel<Bytes>(srcNext + i1 * Bytes);
        uint32_t out = 0;
        for (int f = 0; f < FieldCount; ++f)
        {
            const int shift = Fields[f].shift;
            const uint32_t mask = (1u << Fields[f].bits) - 1;
            const uint32_t top =
                (((p00 >> shift) & mask) * (kOne - w) + ((p01 >> shift) & mask) * w) >> WeightBits;
            const uint32_t bottom =
                (((p10 >> shift) & mask) * (kOne - w) + ((p11 >> shift) & mask) * w) >> WeightBits;
            out |= ((top * (kOne - wy) + bottom * wy) >> WeightBits) << shift;
        }
        WritePixel<Bytes>(dst + n * Bytes, out);
    }
}

constexpr Field kFieldsRGB565[3] = {{11, 5}, {5, 6}, {0, 5}};
constexpr Field kFieldsBGR24[3] = {{16, 8}, {8, 8}, {0, 8}};
constexpr Field kFieldsARGB4444[4] = {{12, 4}, {8, 4}, {4, 4}, {0, 4}};
constexpr Field kFieldsBGRA32[4] = {{24, 8}, {16, 8}, {8, 8}, {0, 8}};

// ---- tables ----

template <bool SingleChannel, bool PointSample> struct GenericConvertTable
{
    static constexpr BlitRowFunc kRows[4][4] = {
        {GenericConvertRow<1, 1, SingleChannel, PointSample>,
         GenericConvertRow<1, 2, SingleChannel, PointSample>,
         GenericConvertRow<1, 3, SingleChannel, PointSample>,
         GenericConvertRow<1, 4, SingleChannel, PointSample>},
        {GenericConvertRow<2, 1, SingleChannel, PointSample>,
         GenericConvertRow<2, 2, SingleChannel, PointSample>,
         GenericConvertRow<2, 3, SingleChannel, PointSample>,
         GenericConvertRow<2, 4, SingleChannel, PointSample>},
        {GenericConvertRow<3, 1, SingleChannel, PointSample>,
         GenericConvertRow<3, 2, SingleChannel, PointSample>,
         GenericConvertRow<3, 3, SingleChannel, PointSample>,
         GenericConvertRow<3, 4, SingleChannel, PointSample>},
        {GenericConvertRow<4, 1, SingleChannel, PointSample>,
         GenericConvertRow<4, 2, SingleChannel, PointSample>,
         GenericConvertRow<4, 3, SingleChannel, PointSample>,
         GenericConvertRow<4, 4, SingleChannel, PointSample>},
    };
};

template <bool PointSample> struct FastConvertTable
{
    // Same-layout entries are never used (a same-format blit is a copy or a point copy).
    static constexpr BlitRowFunc kRows[4][4] = {
        {nullptr, FastConvertRow<0, 1, PointSample>, FastConvertRow<0, 2, PointSample>,
         FastConvertRow<0, 3, PointSample>},
        {FastConvertRow<1, 0, PointSample>, nullptr, FastConvertRow<1, 2, PointSample>,
         FastConvertRow<1, 3, PointSample>},
        {FastConvertRow<2, 0, PointSample>, FastConvertRow<2, 1, PointSample>, nullptr,
         FastConvertRow<2, 3, PointSample>},
        {FastConvertRow<3, 0, PointSample>, FastConvertRow<3, 1, PointSample>,
         FastConvertRow<3, 2, PointSample>, nullptr},
    };
};

bool InBytesRange(int32_t bytes)
{
    return bytes >= 1 && bytes <= 4;
}
} // namespace

int32_t FindFastPathLayout(const PixelFormatDescriptor& descriptor)
{
    for (int32_t i = 0; i < kFastLayoutCount; ++i)
    {
        const FastLayoutMasks& l = kFastLayouts[i];
        const uint32_t flags = kPixelFormatInteger | kPixelFormatMultiChannel | uint32_t(l.bytes * 8);
        if (descriptor.flags == flags && descriptor.redMask == l.red && descriptor.greenMask == l.green &&
            descriptor.blueMask == l.blue && descriptor.alphaMask == l.alpha)
            return i;
    }
    return kNotFastPath;
}

BlitRowFunc GetPointCopyRow(int32_t bytesPerPixel)
{
    static constexpr BlitRowFunc kRows[4] = {PointCopyRow<1>, PointCopyRow<2>, PointCopyRow<3>,
                                             PointCopyRow<4>};
    return InBytesRange(bytesPerPixel) ? kRows[bytesPerPixel - 1] : nullptr;
}

BlitRowFunc GetGenericConvertRow(int32_t srcBytes, int32_t dstBytes, bool singleChannelDestination,
                                 bool pointSample)
{
    if (!InBytesRange(srcBytes) || !InBytesRange(dstBytes))
        return nullptr;
    const int32_t s = srcBytes - 1;
    const int32_t d = dstBytes - 1;
    if (singleChannelDestination)
        return pointSample ? GenericConvertTable<true, true>::kRows[s][d]
                           : GenericConvertTable<true, false>::kRows[s][d];
    return pointSample ? GenericConvertTable<false, true>::kRows[s][d]
                       : GenericConvertTable<false, false>::kRows[s][d];
}

BlitRowFunc GetFastPathConvertRow(int32_t srcLayout, int32_t dstLayout, bool pointSample)
{
    if (srcLayout < 0 || srcLayout >= kFastLayoutCount || dstLayout < 0 || dstLayout >= kFastLayoutCount)
        return nullptr;
    return pointSample ? FastConvertTable<true>::kRows[srcLayout][dstLayout]
                       : FastConvertTable<false>::kRows[srcLayout][dstLayout];
}

BlitRowFunc GetGenericBilinearRow(int32_t bytesPerPixel, bool singleChannel)
{
    static constexpr BlitRowFunc kMulti[4] = {GenericBilinearRow<1, false>, GenericBilinearRow<2, false>,
                                              GenericBilinearRow<3, false>, GenericBilinearRow<4, false>};
    static constexpr BlitRowFunc kSingle[4] = {GenericBilinearRow<1, true>, GenericBilinearRow<2, true>,
                                               GenericBilinearRow<3, true>, GenericBilinearRow<4, true>};
    if (!InBytesRange(bytesPerPixel))
        return nullptr;
    return singleChannel ? kSingle[bytesPerPixel - 1] : kMulti[bytesPerPixel - 1];
}

BlitRowFunc GetFastPathBilinearRow(int32_t layout)
{
    switch (layout)
    {
    case kFastRGB565:
        return FastBilinearRow<2, 5, 3, kFieldsRGB565>;
    case kFastBGR24:
        return FastBilinearRow<3, 8, 3, kFieldsBGR24>;
    case kFastARGB4444:
        return FastBilinearRow<2, 4, 4, kFieldsARGB4444>;
    case kFastBGRA32:
        return FastBilinearRow<4, 8, 4, kFieldsBGRA32>;
    default:
        return nullptr;
    }
}
} // namespace BlitRows
