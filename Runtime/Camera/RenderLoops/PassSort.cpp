#include "Runtime/Camera/RenderLoops/PassRuns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zemra
{
namespace
{
// The keys PassPrecedes compares, the record index left out, in its order for both lists: the
// two distance keys stand in the transparent list's places or in the opaque list's (the other
// two are zero), and the shader's key is zero unless the rules sort by shader.
constexpr int kPassKeyFields = 14;
using PassKeyFields = std::array<uint32_t, kPassKeyFields>;

// Each key as an unsigned number that orders as PassPrecedes orders the key.
uint32_t PassKeySigned16(int16_t value)
{
    return static_cast<uint16_t>(value) ^ 0x8000u;
}
uint32_t PassKeySigned32(int32_t value)
{
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}
// Both zeros compare equal and map to one number; NaN, which compares unequal to everything
// and less than nothing, has no place in such an order and is left to the caller.
uint32_t PassKeyFloat(float value)
{
    if (value == 0.0f)
        value = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

struct PassKeyRules
{
    bool byShader;
    uint32_t staticBatchFlip; // all ones when static batches go first (larger index first)
    uint64_t firstPassBit;
};

template <bool Opaque>
PassKeyFields GatherPassKeyFields(const RenderRecord& r, uint64_t pass, const PassKeyRules& rules)
{
    const uint32_t distance = PassKeyFloat(r.sortDistance);
    PassKeyFields fields;
    fields[0] = PassKeySigned16(r.sortingLayer);
    fields[1] = PassKeySigned16(r.sortingOrder);
    fields[2] = PassKeySigned16(r.queue);
    fields[3] = Opaque ? 0u : distance; // far to near
    fields[4] = Opaque ? 0u : r.distanceSortingOrder;
    fields[5] = (pass & rules.firstPassBit) != 0 ? 0u : 1u;
    fields[6] = r.lightmapIndex;
    fields[7] = PassKeySigned32(r.staticBatchIndex) ^ rules.staticBatchFlip;
    // Compared only between records of one static batch index: the same for all of them but
    // index 0.
    fields[8] = r.staticBatchIndex == 0 ? r.materialIndex : 0u;
    fields[9] = rules.byShader ? PassKeySigned32(SortInstanceID(r.shader)) : 0u;
    fields[10] = PassKeySigned32(SortInstanceID(r.material));
    fields[11] = static_cast<uint32_t>(pass >> 32) & 0xFF;
    fields[12] = Opaque ? ~distance : 0u; // near to far
    fields[13] = Opaque ? 0xFFFFu - r.distanceSortingOrder : 0u;
    return fields;
}

// The least and largest value of each key over the passes.
struct PassKeyRanges
{
#if defined(__SSE2__)
    // Four lanes each, compared as signed numbers after the sign bit is flipped.
    __m128i lows[4];
    __m128i highs[4];

    PassKeyRanges()
    {
        for (int v = 0; v < 4; ++v)
        {
            lows[v] = _mm_set1_epi32(0x7FFFFFFF);
            highs[v] = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
        }
    }
    void Add(const PassKeyFields& fields)
    {
        const __m128i bias = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
        auto lane = [&](size_t f) { return static_cast<int32_t>(f < kPassKeyFields ? fields[f] : 0u); };
        [&]<size_t... V>(std::index_sequence<V...>)
        {
            ((AddLanes(V, _mm_xor_si128(
                              _mm_set_epi32(lane(4 * V + 3), lane(4 * V + 2), lane(4 * V + 1), lane(4 * V)),
                              bias))),
             ...);
        }
        (std::make_index_sequence<4>{});
    }
    void AddLanes(size_t v, __m128i values)
    {
        const __m128i below = _mm_cmplt_epi32(values, lows[v]);
        lows[v] = _mm_or_si128(_mm_and_si128(below, values), _mm_andnot_si128(below, lows[v]));
        const __m128i above = _mm_cmpgt_epi32(values, highs[v]);
        highs[v] = _mm_or_si128(_mm_and_si128(above, values), _mm_andnot_si128(above, highs[v]));
    }
    void Get(PassKeyFields& low, PassKeyFields& high) const
    {
        const __m128i bias = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
        alignas(16) uint32_t lanes[2][16];
        for (int v = 0; v < 4; ++v)
        {
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0] + 4 * v), _mm_xor_si128(lows[v], bias));
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1] + 4 * v), _mm_xor_si128(highs[v], bias));
        }
        std::copy(lanes[0], lanes[0] + kPassKeyFields, low.begin());
        std::copy(lanes[1], lanes[1] + kPassKeyFields, high.begin());
    }
#else
    PassKeyFields lows;
    PassKeyFields highs;

    PassKeyRanges()
    {
        lows.fill(~0u);
        highs.fill(0u);
    }
    void Add(const PassKeyFields& fields)
    {
        for (int f = 0; f < kPassKeyFields; ++f)
        {
            lows[f] = std::min(lows[f], fields[f]);
            highs[f] = std::max(highs[f], fields[f]);
        }
    }
    void Get(PassKeyFields& low, PassKeyFields& high) const
    {
        low = lows;
        high = highs;
    }
#endif
};

// Sorts distinct keys of at most `width` bits whose lowest `sortedBits` already rise through
// the list, a byte at a time from the lowest of the bits above them (each pass keeps the order
// of the one before among keys of equal bytes, so keys equal above those bits stay in the
// order of the bits below); bytes that all keys share are skipped.
void RadixSortPassKeys(std::vector<uint64_t>& keys, int width, int sortedBits)
{
    const size_t count = keys.size();
    const int digits = (width - sortedBits + 7) / 8;
    std::vector<uint32_t> counts(static_cast<size_t>(digits) * 256, 0);
    for (const uint64_t key : keys)
        for (int d = 0; d < digits; ++d)
            ++counts[static_cast<size_t>(d) * 256 + ((key >> (sortedBits + 8 * d)) & 0xFF)];
    std::vector<uint64_t> buffer(count);
    uint64_t* from = keys.data();
    uint64_t* to = buffer.data();
    for (int d = 0; d < digits; ++d)
    {
        uint32_t* bucket = counts.data() + static_cast<size_t>(d) * 256;
        const int shift = sortedBits + 8 * d;
        if (bucket[(from[0] >> shift) & 0xFF] == count)
            continue;
        uint32_t offset = 0;
        for (int b = 0; b < 256; ++b)
        {
            const uint32_t size = bucket[b];
            bucket[b] = offset;
            offset += size;
        }
        for (size_t i = 0; i < count; ++i)
            to[bucket[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys.data())
        std::copy(from, from + count, keys.data());
}

// The fields whose values differ over the passes, and where each goes in the key.
struct PassKeyLayout
{
    int fields[kPassKeyFields];
    int shifts[kPassKeyFields];
    int count = 0;
};

// Sorts by keys that pack each field of `layout` as its distance from the field's least value
// (the fields of one value add nothing), above the pass's position in `positionWidth` bits,
// `width` bits in all.
template <class Key>
void SortByPackedKeys(std::vector<uint64_t>& passes, const std::vector<PassKeyFields>& fields,
                      const PassKeyFields& lows, const PassKeyLayout& layout, int positionWidth, int width)
{
    const size_t count = passes.size();
    std::vector<Key> keys(count);
    for (size_t i = 0; i < count; ++i)
    {
        const PassKeyFields& f = fields[i];
        Key key = static_cast<Key>(i);
        for (int k = 0; k < layout.count; ++k)
        {
            const int field = layout.fields[k];
            key |= static_cast<Key>(f[field] - lows[field]) << layout.shifts[k];
        }
        keys[i] = key;
    }
    // The keys are distinct, so every sort gives one order; a few keys (a screen's handful of
    // draws) sort faster by comparison than through the radix sort's 256 buckets per byte. The
    // positions below the fields rise through the list as made: the radix sort leaves them.
    constexpr size_t kFewestForRadix = 32;
    if constexpr (std::is_same_v<Key, uint64_t>)
    {
        if (count >= kFewestForRadix)
            RadixSortPassKeys(keys, width, positionWidth);
        else
            std::sort(keys.begin(), keys.end());
    }
    else
        std::sort(keys.begin(), keys.end());
    const std::vector<uint64_t> unsorted = passes;
    const Key positionMask = (static_cast<Key>(1) << positionWidth) - 1;
    for (size_t i = 0; i < count; ++i)
        passes[i] = unsorted[static_cast<size_t>(keys[i] & positionMask)];
}

template <bool Opaque>
void SortPassRecordsIn(std::vector<uint64_t>& passes, const std::vector<RenderRecord>& records,
                       const PassOrderRules& rules, uint64_t firstPassBit)
{
    if (passes.size() < 2)
        return;
    // Packed keys give the comparator's order when it is a total one: no NaN distance, and
    // passes in record order with rising pass indices (so that no two passes tie and each
    // one's position orders as its record index).
    const PassKeyRules keyRules{rules.byShader, rules.staticBatchesFirst ? ~0u : 0u, firstPassBit};
    PassKeyRanges ranges;
    std::vector<PassKeyFields> fields(passes.size());
    bool total = true;
    uint64_t previous = 0;
    for (size_t i = 0; i < passes.size(); ++i)
    {
        const uint64_t pass = passes[i];
        const RenderRecord& record = records[static_cast<uint32_t>(pass)];
        // Record index in the high half, pass index in the low: rising in both.
        const uint64_t order = (pass << 32) | ((pass >> 32) & 0xFF);
        total &= !std::isnan(record.sortDistance) && (i == 0 || order > previous);
        previous = order;
        fields[i] = GatherPassKeyFields<Opaque>(record, pass, keyRules);
        ranges.Add(fields[i]);
    }
    PassKeyFields lows;
    PassKeyFields highs;
    ranges.Get(lows, highs);
    const int positionWidth = std::bit_width(passes.size());
    PassKeyLayout layout;
    int width = positionWidth;
    for (int f = kPassKeyFields - 1; f >= 0; --f)
    {
        const int fieldWidth = std::bit_width(highs[f] - lows[f]);
        // A field of one value adds nothing wherever it goes: it is left out.
        if (fieldWidth == 0)
            continue;
        layout.fields[layout.count] = f;
        layout.shifts[layout.count++] = width;
        width += fieldWidth;
    }
    if (!total || width > 128)
    {
        std::sort(passes.begin(), passes.end(),
                  [&](uint64_t a, uint64_t b)
                  {
                      const uint32_t ia = static_cast<uint32_t>(a);
                      const uint32_t ib = static_cast<uint32_t>(b);
                      return PassPrecedes(
                          records[ia], {(a & firstPassBit) != 0, static_cast<uint32_t>(a >> 32) & 0xFF, ia},
                          records[ib], {(b & firstPassBit) != 0, static_cast<uint32_t>(b >> 32) & 0xFF, ib},
                          Opaque, rules);
                  });
    }
    else if (width <= 64)
        SortByPackedKeys<uint64_t>(passes, fields, lows, layout, positionWidth, width);
    else
        SortByPackedKeys<unsigned __int128>(passes, fields, lows, layout, positionWidth, width);
}
} // namespace

void SortPassRecords(std::vector<uint64_t>& passes, const std::vector<RenderRecord>& records, bool opaque,
                     const PassOrderRules& rules, uint64_t firstPassBit)
{
    if (opaque)
        SortPassRecordsIn<true>(passes, records, rules, firstPassBit);
    else
        SortPassRecordsIn<false>(passes, records, rules, firstPassBit);
}
} // namespace Zemra
