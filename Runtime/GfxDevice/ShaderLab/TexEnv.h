#pragma once
// One texture slot of a property sheet: the texture it shows, its dimension, the
// material's scale and offset, an optional texture matrix, texture-coordinate
// generation and mip bias.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

namespace ShaderLab
{
struct ParserTexEnv;
class PropertySheet;
class TexEnv;

// What a slot reads of a texture object, and the texture's list of slots showing it.
// The texture layer's textures implement it; a texture updates or clears its slots when
// its placement changes or it dies.
class TexEnvTexture
{
public:
    virtual TextureID GetTextureID() const = 0;
    virtual int GetDimension() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual float GetUVScaleX() const = 0;
    virtual float GetUVScaleY() const = 0;
    virtual float GetMipBias() const = 0;
    // Registers a slot as a user; answers its place in the list.
    virtual int AddTexEnvUser(TexEnv* slot) = 0;
    virtual void RemoveTexEnvUser(TexEnv* slot, int index) = 0;

protected:
    ~TexEnvTexture() = default;
};

// What the device binds for one slot: 88 bytes.
struct TextureBinding
{
    TextureID texture;
    int32_t unit;
    float mipBias;
    // bits 0-3 dimension, 4-7 texgen mode, bit 8 identity matrix
    uint16_t flags;
    float matrix[16];
};

// Texture-coordinate generation modes.
enum TexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};

// The name of a dimension code in messages: "NONE", "1D", "2D", "3D", "cubemap", "any".
const char* GetTextureDimensionName(int dimension);

class TexEnv
{
public:
    int m_TexDim = kTexDimNone;
    int m_DeclaredTexDim = kTexDimAny;
    TextureID m_Texture = 0;
    TextureID m_BoundTexture = 0;
    TexEnvTexture* m_UserTexture = nullptr;
    int m_UserIndex = -1;
    PropertySheet* m_OwnerSheet = nullptr;
    float* m_STValue = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    float m_Matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int m_MatrixName = -1;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    bool m_IdentityMatrix = true;
    int m_TexGen = kTexGenDisabled;
    int m_DefaultTextureName = -1;

    TexEnv() = default;
    // A new slot from a property's declared defaults.
    explicit TexEnv(const ParserTexEnv& declared);
    // Copies every value; the copy has no owner and no "_ST" vector yet, and registers
    // itself with the source's texture.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv& other);
    ~TexEnv();

    // Unregisters from the texture this slot shows, if any.
    void DetachFromTexture();
    void AttachToTexture(TexEnvTexture* texture);

    void SetTexGenMode(int mode) { m_TexGen = mode; }
    void SetMaterialScale(float x, float y);
    void SetMaterialOffset(float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetPlacementComponent(int index, float value);
    void SetMatrix(const float matrix[16]);
    void AssignTexture(TextureID texture, int dimension, TexEnvTexture* object, float* stValue);
    void SetTextureAndScale(TextureID texture, float u, float v);
    void SetMipBias(float bias);
    void SetScale(float u, float v);
    // texelSize receives (texel width, texel height, width, height) when given, and so does
    // the device's built-in vector builtinIndex unless it is -1.
    void SetTextureFromObject(TexEnvTexture* texture, float* texelSize, int builtinIndex);

    void GetTextureBinding(int unit, TextureBinding& out);
    void GetTextureMatrix(int matrixName, const PropertySheet* sheet, float out[16], bool& identity) const;
    void PrepareBinding(int unit, int matrixName, const PropertySheet* sheet, TextureBinding& out);

private:
    void CopyValues(const TexEnv& other);
    void SetPlacementPair(float pair[2], float x, float y, float neutral, int elementX, int elementY);
    void WriteST() const;
};

// False only for 3D textures on a device without them.
[[nodiscard]] bool IsTextureStageDimensionSupported(int stage, int dimension);
} // namespace ShaderLab

namespace ShaderLab
{
// The texture layer stores the device texture bound for a dimension (0..5) when a slot
// has no texture and no default texture; 0 until it does.
void SetDefaultTextureIDForDimension(int dimension, TextureID texture);
TextureID GetDefaultTextureIDForDimension(int dimension);
} // namespace ShaderLab
