#include "base/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// x0 + floor((x1 - x0) * f / 256) with f in 0..256 for keys in order; keys out of order can
// push f beyond that, so the product is kept in 64 bits and the channel masked to a byte.
uint32_t BlendChannel(uint32_t x0, uint32_t x1, uint32_t f)
{
    const int64_t delta = int64_t(x1) - int64_t(x0);
    return uint32_t(int64_t(x0) + ((delta * int64_t(f)) >> 8)) & 0xFFu;
}

uint32_t BlendFactor(uint32_t time, uint32_t t0, uint32_t t1)
{
    const uint32_t span = t1 != t0 ? t1 - t0 : 1u;
    return (((time - t0) << 16) / span) >> 8;
}

// The first segment k (0 .. count-2) whose end time is at or after `time`, or -1.
int FindKeySegment(const uint16_t* times, int count, uint32_t time)
{
    for (int k = 0; k + 1 < count; ++k)
    {
        if (time <= times[k + 1])
            return k;
    }
    return -1;
}

uint32_t ClampTime(uint32_t time, uint32_t lo, uint32_t hi)
{
    if (time < lo)
        time = lo;
    if (time > hi)
        time = hi;
    return time;
}
} // namespace

Gradient::Gradient()
{
    ResetToDefault();
}

void Gradient::ResetToDefault()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0u);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(kOpaqueWhite);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::FixupKeyCountsAfterRead()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;

    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void Gradient::BuildOptimized(OptimizedGradient& out) const
{
    const int colorKeys = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaKeys = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    int n = 0;
    for (int i = 0; i < colorKeys; ++i)
        out.m_Times[n++] = m_ColorTimes[i];
    for (int i = 0; i < alphaKeys; ++i)
        out.m_Times[n++] = m_AlphaTimes[i];

    // Remove duplicates by moving the last entry into the duplicate's place and looking at
    // the same position again.
    for (int i = 0; i < n - 1; ++i)
    {
        for (int j = i + 1; j < n;)
        {
            if (out.m_Times[j] == out.m_Times[i])
            {
                std::swap(out.m_Times[j], out.m_Times[n - 1]);
                --n;
            }
            else
            {
                ++j;
            }
        }
    }
    std::sort(out.m_Times, out.m_Times + n);

    for (int m = 0; m < n; ++m)
    {
        const uint32_t h = out.m_Times[m];

        uint32_t r = 255, g = 255, b = 255, a = 255;
        if (colorKeys >= 2)
        {
            const uint32_t c = ClampTime(h, m_ColorTimes[0], m_ColorTimes[colorKeys - 1]);
            const int k = FindKeySegment(m_ColorTimes, colorKeys, c);
            if (k >= 0)
            {
                const uint32_t f = BlendFactor(c, m_ColorTimes[k], m_ColorTimes[k + 1]);
                const ColorRGBA32& c0 = m_Keys[k];
                const ColorRGBA32& c1 = m_Keys[k + 1];
                r = BlendChannel(c0.r, c1.r, f);
                g = BlendChannel(c0.g, c1.g, f);
                b = BlendChannel(c0.b, c1.b, f);
                a = BlendChannel(c0.a, c1.a, f);
            }
        }

        if (alphaKeys >= 2)
        {
            const uint32_t t = ClampTime(h, m_AlphaTimes[0], m_AlphaTimes[alphaKeys - 1]);
            const int u = FindKeySegment(m_AlphaTimes, alphaKeys, t);
            if (u >= 0)
            {
                const uint32_t f = BlendFactor(t, m_AlphaTimes[u], m_AlphaTimes[u + 1]);
                a = BlendChannel(m_Keys[u].a, m_Keys[u + 1].a, f);
            }
        }

        out.m_Colors[m] = r | g << 8 | b << 16 | a << 24;
    }

    out.m_KeyCount = n;
    for (int i = 1; i < n; ++i)
    {
        const uint32_t step = out.m_Times[i] - out.m_Times[i - 1];
        out.m_Reciprocals[i] = (1u << 24) / (step != 0 ? step : 1u) + 1;
    }
}

namespace
{
// The blend of one channel group at `time`: keys k and k+1 around the clamped time and the
// factor between them (0..256 for keys in order).
bool BlendAt(const uint16_t* times, int count, uint32_t time, int& k, uint32_t& f)
{
    if (count < 2)
        return false;
    time = ClampTime(time, times[0], times[count - 1]);
    k = std::max(FindKeySegment(times, count, time), 0);
    f = BlendFactor(time, times[k], times[k + 1]);
    return true;
}
} // namespace

ColorRGBA32 Gradient::Evaluate(uint16_t time) const
{
    ColorRGBA32 result(255, 255, 255, 255);
    int k = 0;
    uint32_t f = 0;
    if (BlendAt(m_ColorTimes, std::min<int>(m_NumColorKeys, kMaxKeys), time, k, f))
    {
        result.r = uint8_t(BlendChannel(m_Keys[k].r, m_Keys[k + 1].r, f));
        result.g = uint8_t(BlendChannel(m_Keys[k].g, m_Keys[k + 1].g, f));
        result.b = uint8_t(BlendChannel(m_Keys[k].b, m_Keys[k + 1].b, f));
    }
    if (BlendAt(m_AlphaTimes, std::min<int>(m_NumAlphaKeys, kMaxKeys), time, k, f))
        result.a = uint8_t(BlendChannel(m_Keys[k].a, m_Keys[k + 1].a, f));
    return result;
}
