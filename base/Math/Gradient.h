#pragma once
// A colour over normalised time 0..1 from up to eight colour keys and, independently, up
// to eight alpha keys, and its optimised form for integer evaluation.
//
// Times are uint16: 0 is time 0, 65535 is time 1. Key i's r, g, b belong to colour key i
// and its a to alpha key i; the two sets share the colour array but not their times or
// counts. Keys in use are expected in ascending time order; nothing sorts them.
//
// The serialized form ("GradientNEW") lists "key0".."key7" ("ColorRGBA"), "ctime0"..
// "ctime7" and "atime0".."atime7" ("UInt16"), "m_NumColorKeys" and "m_NumAlphaKeys"
// ("UInt8"), then aligns to 4 bytes; after reading, FixupKeyCountsAfterRead runs.

#include "base/Math/Color.h"

#include <cstdint>

// Up to 16 pre-combined keys: packed colours, times on the 0-65535 scale and 24-bit
// fixed-point reciprocals of the time steps (entry i >= 1 = 2^24 / (times[i] - times[i-1])
// + 1, a step of 0 counting as 1; entry 0 is not written by Gradient::BuildOptimized).
struct OptimizedGradient
{
    static constexpr int kMaxKeys = 16;

    uint32_t m_Colors[kMaxKeys] = {};
    uint32_t m_Times[kMaxKeys] = {};
    uint32_t m_Reciprocals[kMaxKeys] = {};
    int32_t m_KeyCount = 0;
};

class Gradient
{
public:
    static constexpr int kMaxKeys = 8;

    // Two colour and two alpha keys, both opaque white, at times 0 and 65535.
    Gradient();
    void ResetToDefault();

    ColorRGBA32& GetKey(int index) { return m_Keys[index]; }
    const ColorRGBA32& GetKey(int index) const { return m_Keys[index]; }
    uint16_t& GetColorTime(int index) { return m_ColorTimes[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t& GetAlphaTime(int index) { return m_AlphaTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }
    // The counts are stored as given, as reading stores them; BuildOptimized treats counts
    // above 8 as 8 and FixupKeyCountsAfterRead clamps them.
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    void SetNumColorKeys(uint8_t count) { m_NumColorKeys = count; }
    void SetNumAlphaKeys(uint8_t count) { m_NumAlphaKeys = count; }

    // Repairs the counts of a gradient just read from data: counts above 8 become 8, so
    // nothing later reads or writes past the tables; a colour count below 2 becomes 2 with
    // key1 taking key0's r, g, b and the colour times 0 and 65535; an alpha count below 2
    // becomes 2 with key1 taking key0's alpha and the alpha times 0 and 65535.
    void FixupKeyCountsAfterRead();

    // Combines the colour and alpha key times (without duplicates, ascending) and the
    // colour at each of them. Counts above 8 are treated as 8.
    void BuildOptimized(OptimizedGradient& out) const;

    // The colour at time t (0..65535): r, g, b between the two colour keys around t and a
    // between the two alpha keys around it, each clamped to its keys' time span; fewer than
    // two keys of a kind give 255 for its channels. Counts above 8 are treated as 8.
    ColorRGBA32 Evaluate(uint16_t time) const;

    // "GradientNEW": every node with meta flags 1; reading repairs the counts.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], 1);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], 1);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], 1);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 1);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 1);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            FixupKeyCountsAfterRead();
    }

private:
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};
