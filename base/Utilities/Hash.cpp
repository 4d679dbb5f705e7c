#include "base/Utilities/Hash.h"

#include <cstring>

namespace
{
inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint64_t ReadLE64(const uint8_t* p)
{
    return uint64_t(ReadLE32(p)) | (uint64_t(ReadLE32(p + 4)) << 32);
}

constexpr uint32_t kM32 = 0x5bd1e995u;

inline void Mix(uint32_t& h, uint32_t k)
{
    k *= kM32;
    k ^= k >> 24;
    k *= kM32;
    h *= kM32;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2(const void* data, int32_t length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t h = seed;
    int32_t remaining = length;
    while (remaining >= 4)
    {
        Mix(h, ReadLE32(p));
        p += 4;
        remaining -= 4;
    }
    uint32_t t = 0;
    switch (remaining)
    {
    case 3:
        t ^= uint32_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        t ^= uint32_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        t ^= uint32_t(p[0]);
        break;
    default:
        break;
    }
    Mix(h, t);
    Mix(h, static_cast<uint32_t>(length));
    h ^= h >> 13;
    h *= kM32;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, int32_t length, uint64_t seed)
{
    constexpr uint64_t m = 0xc6a4a7935bd1e995ull;
    constexpr int r = 47;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<int64_t>(length)) * m);
    const int32_t blocks = length / 8;
    for (int32_t i = 0; i < blocks; ++i)
    {
        uint64_t k = ReadLE64(p);
        p += 8;
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    switch (length & 7)
    {
    case 7:
        h ^= uint64_t(p[6]) << 48;
        [[fallthrough]];
    case 6:
        h ^= uint64_t(p[5]) << 40;
        [[fallthrough]];
    case 5:
        h ^= uint64_t(p[4]) << 32;
        [[fallthrough]];
    case 4:
        h ^= uint64_t(p[3]) << 24;
        [[fallthrough]];
    case 3:
        h ^= uint64_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= uint64_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= uint64_t(p[0]);
        h *= m;
        break;
    default:
        break;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
