#include "Runtime/Shaders/SavedPropertySheet.h"

#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Math/ColorSpace.h"

#include <cmath>

namespace
{
SavedTextureResolver TextureResolver()
{
    const Zemra::ShadersState* area = Zemra::GetShadersState();
    return area != nullptr ? area->textureResolver : nullptr;
}
} // namespace

void SetSavedTextureResolver(SavedTextureResolver resolver)
{
    if (Zemra::ShadersState* area = Zemra::GetShadersState())
        area->textureResolver = resolver;
}

bool HasSavedTextureResolver()
{
    return TextureResolver() != nullptr;
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value <= 1.0f)
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.41666f);
}

bool ZemraPropertySheet::AddNewShaderProperties(const ShaderLab::PropertySheet& defaults)
{
    bool added = false;
    for (const auto& entry : defaults.GetFloats())
        added |= m_Floats.emplace(entry.first, entry.second).second;
    for (const auto& entry : defaults.GetVectors())
    {
        bool derived = false;
        for (const auto& tex : defaults.GetTexEnvs())
        {
            if (tex.second.stValue == entry.second.data() || tex.second.texelSizeValue == entry.second.data())
                derived = true;
        }
        if (!derived)
        {
            const auto& v = entry.second;
            added |= m_Colors.emplace(entry.first, SavedColor{v[0], v[1], v[2], v[3]}).second;
        }
    }
    for (const auto& entry : defaults.GetTexEnvs())
    {
        if (m_TexEnvs.count(entry.first) || !entry.second.texEnv)
            continue;
        ZemraTexEnv saved;
        saved.m_Scale[0] = entry.second.texEnv->m_Scale[0];
        saved.m_Scale[1] = entry.second.texEnv->m_Scale[1];
        saved.m_Offset[0] = entry.second.texEnv->m_Offset[0];
        saved.m_Offset[1] = entry.second.texEnv->m_Offset[1];
        m_TexEnvs.emplace(entry.first, saved);
        added = true;
    }
    return added;
}

void ZemraPropertySheet::ApplyToPropertySheet(ShaderLab::PropertySheet& sheet) const
{
    for (const auto& entry : sheet.GetFloats())
    {
        auto saved = m_Floats.find(entry.first);
        if (saved != m_Floats.end())
            sheet.GetFloatRef(entry.first) = saved->second;
    }
    const bool linear = GetActiveColorSpace() == 1;
    std::vector<int> vectorIDs;
    for (const auto& entry : sheet.GetVectors())
        vectorIDs.push_back(entry.first);
    for (int id : vectorIDs)
    {
        auto saved = m_Colors.find(id);
        if (saved == m_Colors.end())
            continue;
        float value[4] = {saved->second.r, saved->second.g, saved->second.b, saved->second.a};
        if (linear && sheet.IsColor(id))
        {
            for (int i = 0; i < 3; ++i)
                value[i] = GammaToLinearSpace(value[i]);
        }
        sheet.SetVector(id, value);
    }
    std::vector<int> textureIDs;
    for (const auto& entry : sheet.GetTexEnvs())
        textureIDs.push_back(entry.first);
    for (int id : textureIDs)
    {
        auto saved = m_TexEnvs.find(id);
        if (saved == m_TexEnvs.end())
            continue;
        const SavedTextureResolver resolver = TextureResolver();
        ShaderLab::TexEnvTexture* texture =
            resolver && saved->second.m_Texture != 0 ? resolver(saved->second.m_Texture) : nullptr;
        sheet.SetTextureWithPlacement(id, texture, saved->second.m_Scale[0], saved->second.m_Scale[1],
                                      saved->second.m_Offset[0], saved->second.m_Offset[1]);
    }
}

void ZemraPropertySheet::AddMissingProperties(const ZemraPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}
