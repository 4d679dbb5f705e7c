#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "base/Utilities/Log.h"

#include <cmath>
#include <cstring>
#include <string>

namespace ShaderLab
{
namespace
{
// Within 0.000001 of the neutral value counts as neutral.
bool IsNeutral(float value, float neutral)
{
    return std::fabs(value - neutral) <= 0.000001f;
}
} // namespace

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= 5 ? kNames[dimension] : "NONE";
}

void SetDefaultTextureIDForDimension(int dimension, TextureID texture)
{
    // Filled by the built-in textures, which may start without the device area.
    GfxDeviceState* state = texture != 0 ? Zemra::EnsureGfxDeviceState() : Zemra::GetGfxDeviceState();
    if (state && dimension >= 0 && dimension < 6)
        state->defaultTextureIDs[dimension] = texture;
}

TextureID GetDefaultTextureIDForDimension(int dimension)
{
    const GfxDeviceState* state = Zemra::GetGfxDeviceState();
    return state && dimension >= 0 && dimension < 6 ? state->defaultTextureIDs[dimension] : 0;
}

TexEnv::TexEnv(const ParserTexEnv& declared)
{
    m_DefaultTextureName = FastPropertyName::Init(declared.m_DefaultTextureName.c_str());
    if (!declared.m_MatrixName.empty())
    {
        m_MatrixName = FastPropertyName::Init(declared.m_MatrixName.c_str());
        m_IdentityMatrix = false;
    }
    m_TexGen = declared.m_TexGenMode;
    m_TexDim = declared.m_Dimension;
    m_DeclaredTexDim = declared.m_Dimension;
}

TexEnv::TexEnv(const TexEnv& other)
{
    CopyValues(other);
}

TexEnv& TexEnv::operator=(const TexEnv& other)
{
    if (this != &other)
    {
        DetachFromTexture();
        CopyValues(other);
    }
    return *this;
}

TexEnv::~TexEnv()
{
    DetachFromTexture();
}

void TexEnv::CopyValues(const TexEnv& other)
{
    m_TexDim = other.m_TexDim;
    m_DeclaredTexDim = other.m_DeclaredTexDim;
    m_Texture = other.m_Texture;
    m_BoundTexture = other.m_BoundTexture;
    std::memcpy(m_UVScale, other.m_UVScale, sizeof(m_UVScale));
    m_MipBias = other.m_MipBias;
    std::memcpy(m_Matrix, other.m_Matrix, sizeof(m_Matrix));
    m_MatrixName = other.m_MatrixName;
    std::memcpy(m_Scale, other.m_Scale, sizeof(m_Scale));
    std::memcpy(m_Offset, other.m_Offset, sizeof(m_Offset));
    m_IdentityMatrix = other.m_IdentityMatrix;
    m_TexGen = other.m_TexGen;
    m_DefaultTextureName = other.m_DefaultTextureName;
    m_OwnerSheet = nullptr;
    m_STValue = nullptr;
    m_UserTexture = nullptr;
    m_UserIndex = -1;
    if (other.m_UserTexture)
        AttachToTexture(other.m_UserTexture);
}

void TexEnv::DetachFromTexture()
{
    if (!m_UserTexture)
        return;
    m_UserTexture->RemoveTexEnvUser(this, m_UserIndex);
    m_UserTexture = nullptr;
    m_UserIndex = -1;
}

void TexEnv::AttachToTexture(TexEnvTexture* texture)
{
    if (texture == m_UserTexture)
        return;
    DetachFromTexture();
    if (!texture)
        return;
    m_UserTexture = texture;
    m_UserIndex = texture->AddTexEnvUser(this);
}

// Scale (neutral 1) and offset (neutral 0) each write two matrix elements.
void TexEnv::SetPlacementPair(float pair[2], float x, float y, float neutral, int elementX, int elementY)
{
    if (IsNeutral(x, neutral) && IsNeutral(y, neutral))
    {
        pair[0] = pair[1] = neutral;
        m_Matrix[elementX] = m_Matrix[elementY] = neutral;
        return;
    }
    pair[0] = x;
    pair[1] = y;
    m_Matrix[elementX] = x;
    m_Matrix[elementY] = y;
    m_IdentityMatrix = false;
}

void TexEnv::SetMaterialScale(float x, float y)
{
    SetPlacementPair(m_Scale, x, y, 1.0f, 0, 5);
}

void TexEnv::SetMaterialOffset(float x, float y)
{
    SetPlacementPair(m_Offset, x, y, 0.0f, 12, 13);
}

void TexEnv::SetPlacementComponent(int index, float value)
{
    if (index < 2)
        m_Scale[index] = value;
    else
        m_Offset[index - 2] = value;
    m_IdentityMatrix = false;
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const float matrix[16])
{
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_MatrixName = -1;
    m_IdentityMatrix = false;
}

void TexEnv::AssignTexture(TextureID texture, int dimension, TexEnvTexture* object, float* stValue)
{
    m_STValue = stValue;
    m_Texture = texture;
    if (texture != 0)
    {
        m_BoundTexture = texture;
    }
    else if (m_DefaultTextureName == -1)
    {
        m_BoundTexture = 0;
    }
    else if (FastPropertyName::IsBuiltinTexEnv(m_DefaultTextureName))
    {
        m_BoundTexture = GetBuiltinShaderValues()
                             .GetTexEnv(FastPropertyName::BuiltinIndex(m_DefaultTextureName))
                             .m_Texture;
    }
    else
    {
        const PropertySheet* global = GetGlobalShaderProperties();
        const TexEnv* slot = global ? global->FindTexEnvValue(m_DefaultTextureName) : nullptr;
        m_BoundTexture = slot ? slot->m_BoundTexture : 0;
    }
    m_TexDim = dimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (!object)
        return;
    m_UVScale[0] = object->GetUVScaleX();
    m_UVScale[1] = object->GetUVScaleY();
    m_MipBias = object->GetMipBias();
    AttachToTexture(object);
    if (m_DeclaredTexDim != kTexDimAny && m_DeclaredTexDim != object->GetDimension())
        ErrorString(std::string("Error assigning ") + GetTextureDimensionName(object->GetDimension()) +
                    " texture to " + GetTextureDimensionName(m_DeclaredTexDim) +
                    " texture property: Dimensions must match");
}

void TexEnv::SetTextureAndScale(TextureID texture, float u, float v)
{
    m_BoundTexture = texture;
    m_MipBias = 0.0f;
    DetachFromTexture();
    m_UVScale[0] = u;
    m_UVScale[1] = v;
    m_STValue = nullptr;
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    if (m_OwnerSheet)
        m_OwnerSheet->MarkDerivedDataDirty();
}

void TexEnv::WriteST() const
{
    if (!m_STValue)
        return;
    m_STValue[0] = m_Scale[0] * m_UVScale[0];
    m_STValue[1] = m_Scale[1] * m_UVScale[1];
    m_STValue[2] = m_Offset[0];
    m_STValue[3] = m_Offset[1];
}

void TexEnv::SetScale(float u, float v)
{
    m_UVScale[0] = u;
    m_UVScale[1] = v;
    WriteST();
    if (m_OwnerSheet)
        m_OwnerSheet->MarkDerivedDataDirty();
}

void TexEnv::SetTextureFromObject(TexEnvTexture* texture, float* texelSize, int builtinIndex)
{
    if (!texture)
    {
        AssignTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    AssignTexture(texture->GetTextureID(), texture->GetDimension(), texture, m_STValue);
    const float values[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                             static_cast<float>(texture->GetDataWidth()),
                             static_cast<float>(texture->GetDataHeight())};
    if (texelSize)
        std::memcpy(texelSize, values, sizeof(values));
    if (builtinIndex != -1)
        std::memcpy(GetBuiltinShaderValues().GetVector(builtinIndex), values, sizeof(values));
}

void TexEnv::GetTextureBinding(int unit, TextureBinding& out)
{
    if (m_BoundTexture == 0)
    {
        m_BoundTexture = GetDefaultTextureIDForDimension(m_DeclaredTexDim);
        if (m_TexDim == kTexDimNone || m_TexDim == kTexDimAny)
            m_TexDim = kTexDim2D;
    }
    out.texture = m_BoundTexture;
    out.unit = unit;
    out.flags = static_cast<uint16_t>((out.flags & ~0xFFu) | (m_TexDim & 0xF) | ((m_TexGen & 0xF) << 4));
    out.mipBias = m_MipBias;
}

void TexEnv::GetTextureMatrix(int matrixName, const PropertySheet* sheet, float out[16], bool& identity) const
{
    if (matrixName == -1)
    {
        if (m_MatrixName != -1)
        {
            int count = 0, source = 0;
            std::memcpy(out, PropertySheet::LookupMatrix(sheet, m_MatrixName, 16, &count, &source),
                        sizeof(float) * 16);
            identity = false;
        }
        else
        {
            std::memcpy(out, m_Matrix, sizeof(float) * 16);
            identity = m_IdentityMatrix;
        }
    }
    else
    {
        int count = 0, source = 0;
        std::memcpy(out, PropertySheet::LookupMatrix(sheet, matrixName, 16, &count, &source),
                    sizeof(float) * 16);
        identity = false;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        for (int i : {0, 4, 8, 12})
            out[i] *= m_UVScale[0];
        for (int i : {1, 5, 9, 13})
            out[i] *= m_UVScale[1];
        identity = false;
    }
}

void TexEnv::PrepareBinding(int unit, int matrixName, const PropertySheet* sheet, TextureBinding& out)
{
    std::memset(&out, 0, sizeof(out));
    GetTextureBinding(unit, out);
    bool identity = false;
    GetTextureMatrix(matrixName, sheet, out.matrix, identity);
    if (identity)
        out.flags |= 0x100;
}

bool IsTextureStageDimensionSupported(int, int dimension)
{
    return dimension != kTexDim3D || GetGraphicsCaps().has3DTexture;
}
} // namespace ShaderLab
