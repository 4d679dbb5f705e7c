#pragma once
// Literal-or-property values, fixed-function texture stages and texture properties'
// defaults, as the parser builds them and the runtime pass state and texture slots keep them.
//
// FloatVal and VectorVal are plain aggregates (no constructors) so the grammar can
// carry them as semantic values; build them with MakeFloatVal / MakeVectorVal.

#include <cstdint>
#include <string>

namespace ShaderLab
{
// A float that either is the literal m_Value (m_PropertyID -1) or comes from the
// property m_PropertyID. Enumeration codes (compare function, blend factor ...) are
// stored as the float of their code.
struct FloatVal
{
    float m_Value;
    int m_PropertyID;
};

// Four components (x, y, z, w), or, when m_PropertyID is not -1, the whole vector from
// that vector property.
struct VectorVal
{
    FloatVal m_Components[4];
    int m_PropertyID;
};

inline FloatVal MakeFloatVal(float value, int propertyID = -1)
{
    return FloatVal{value, propertyID};
}

inline VectorVal MakeVectorVal(float x, float y, float z, float w, int propertyID = -1)
{
    return VectorVal{{MakeFloatVal(x), MakeFloatVal(y), MakeFloatVal(z), MakeFloatVal(w)}, propertyID};
}

inline bool operator==(const FloatVal& a, const FloatVal& b)
{
    return a.m_Value == b.m_Value && a.m_PropertyID == b.m_PropertyID;
}
inline bool operator==(const VectorVal& a, const VectorVal& b)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!(a.m_Components[i] == b.m_Components[i]))
            return false;
    }
    return a.m_PropertyID == b.m_PropertyID;
}

// Texture combiner code: bits 24-31 scale (1, 2 Double, 4 Quad), 16-23 first source,
// 8-15 operation, 0-7 second source (or the third operand of the multiply-add forms).
// Sources 0-7: Previous, Texture, Constant, Primary and their Alpha forms; +8 for
// "One - source". Operations: 0 first source alone, 1 a*b, 2 a+b, 3 a+-b, 4 a-b,
// 6 Dot3, 7 Dot3RGBA, 0x80+s lerp(s), 0xA0+b a*b+c, 0xC0+b a*b+-c, 0xE0+b a*b-c.
constexpr uint32_t kDefaultColorCombiner = 0x01010000; // Texture alone, scale 1
constexpr uint32_t kDefaultAlphaCombiner = 0x01050004; // Texture Alpha alone, scale 1
// ORed into an alpha combiner written separately: both sources become their Alpha forms.
constexpr uint32_t kAlphaCombinerSourceBits = 0x00040004;

// One SetTexture of a fixed-function pass.
struct TextureStage
{
    int m_TextureID = -1; // property ID of the texture
    int m_MatrixID = -1;  // property ID of the texture matrix; -1 none
    uint32_t m_ColorCombiner = kDefaultColorCombiner;
    uint32_t m_AlphaCombiner = kDefaultAlphaCombiner;
    VectorVal m_ConstantColor = MakeVectorVal(0, 0, 0, 0);
    bool m_HasConstantColor = false;
};

// Default texture of a texture property.
struct ParserTexEnv
{
    std::string m_MatrixName; // empty = none
    std::string m_DefaultTextureName;
    int m_Dimension = 5;  // texture dimension code; 5 = any
    int m_TexGenMode = 0; // 0 none, 1 SphereMap, 2 ObjectLinear, 3 EyeLinear, 4 CubeReflect, 5 CubeNormal
};
} // namespace ShaderLab
