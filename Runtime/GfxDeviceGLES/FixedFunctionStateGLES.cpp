// The fixed-function state of the OpenGL ES devices: lighting, material, colour, lights,
// ambient, fog and texture combiners. These operations only store values (in the state
// cache and the built-in shader values); the before-draw step turns them into a generated
// program. The only GL calls are the texture binds and unit changes of the combiners.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"

#include <algorithm>
#include <vector>

namespace
{
// What CreateTextureCombiners hands out: the pass's stages are not copied.
struct TextureCombinersGLES
{
    int count;
    const ShaderLab::TextureStage* stages;
};

TextureCombinersGLES* AsRecord(TextureCombinersHandle* handle)
{
    return reinterpret_cast<TextureCombinersGLES*>(handle);
}

void CopyColor(const float* source, float* destination, bool opaque)
{
    std::copy(source, source + 3, destination);
    destination[3] = opaque ? 1.0f : source[3];
}
} // namespace

void GfxDeviceGLES::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_State.lightingEnabled = on;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = static_cast<uint8_t>(colorMaterial);
}

void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    CopyColor(diffuse, m_State.materialColors[0], false);
    CopyColor(ambient, m_State.materialColors[1], true);
    CopyColor(specular, m_State.materialColors[2], true);
    CopyColor(emissive, m_State.materialColors[3], true);
    // Shininess arrives as 0..1 and the shader raises to a power of 0..128.
    shininess = std::min(shininess, 1.0f);
    m_State.shininess = shininess < 0.0f ? 0.0f : shininess * 128.0f;
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    std::copy(color, color + 4, m_State.ffColor);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::SetLightCount(int count)
{
    m_State.lightCount = std::clamp(count, 0, std::min(m_Caps.maxLights, 4));
    for (int i = m_State.lightCount; i < 4; ++i)
        ClearLightVectors(m_BuiltinParamValues, i);
}

void GfxDeviceGLES::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    m_State.lightKinds[light] = data.type;
    SetupLightVectors(m_BuiltinParamValues, light, data);
}

void GfxDeviceGLES::SetAmbient(const float ambient[4])
{
    std::copy(ambient, ambient + 4, m_BuiltinParamValues.GetVector(kShaderVecLightModelAmbient));
}

void GfxDeviceGLES::DisableFog()
{
    if (m_FogParams.mode != 0)
    {
        m_FogParams.mode = 0;
        m_FogParams.density = 0.0f;
    }
}

TextureCombinersHandle* GfxDeviceGLES::CreateTextureCombiners(int count,
                                                              const ShaderLab::TextureStage* stages,
                                                              const ShaderLab::PropertySheet*, bool, bool)
{
    // Every unit takes a texture-coordinate attribute beside position, normal and colour.
    if (count < 0 || count + 3 >= m_Caps.maxVertexAttributes)
        return nullptr;
    return reinterpret_cast<TextureCombinersHandle*>(new TextureCombinersGLES{count, stages});
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombinersHandle*& combiners)
{
    delete AsRecord(combiners);
    combiners = nullptr;
}

void GfxDeviceGLES::SetTextureCombiners(TextureCombinersHandle* combiners,
                                        const ShaderLab::PropertySheet* props)
{
    const TextureCombinersGLES* record = AsRecord(combiners);
    if (!record)
        return;
    const int units = std::min(record->count, m_Caps.maxTexUnits);
    std::vector<ShaderLab::TextureBinding> bindings(static_cast<size_t>(std::max(units, 0)));
    for (int unit = 0; unit < units; ++unit)
    {
        const ShaderLab::TextureStage& stage = record->stages[unit];
        int source = 0;
        ShaderLab::TexEnv* slot =
            ShaderLab::PropertySheet::LookupTexEnv(props, stage.m_TextureID, kTexDimAny, &source);
        bindings[unit] = {};
        bindings[unit].unit = unit;
        slot->PrepareBinding(unit, stage.m_MatrixID, props, bindings[unit]);
    }
    std::vector<float> colors(static_cast<size_t>(record->count) * 4);
    for (int i = 0; i < record->count; ++i)
        ResolveColorWithPatch(nullptr, record->stages[i].m_ConstantColor, &colors[4 * i], nullptr, props);
    SetTextureCombinersThreadable(combiners, bindings.data(),
                                  reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceGLES::SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                                  const ShaderLab::TextureBinding* bindings,
                                                  const float (*texColors)[4])
{
    const TextureCombinersGLES* record = AsRecord(combiners);
    const int units =
        record ? std::clamp(std::min(record->count, m_Caps.maxTexUnits), 0, kMaxTextureUnitsGLES) : 0;
    m_State.unitsInUse = units;
    for (int unit = 0; unit < units; ++unit)
    {
        const ShaderLab::TextureBinding& binding = bindings[unit];
        const int dimension = binding.flags & 0xF;
        SetTexture(kShaderFragment, unit, unit, binding.texture, dimension, binding.mipBias);
        if (unit < 8)
            SetTextureTransform(unit, dimension, (binding.flags >> 4) & 0xF, (binding.flags & 0x100) != 0,
                                binding.matrix);
        TextureUnitCache& cache = m_State.textures[unit];
        std::copy(texColors[unit], texColors[unit] + 4, cache.combColor);
        cache.colorCombiner = record->stages[unit].m_ColorCombiner;
        cache.alphaCombiner = record->stages[unit].m_AlphaCombiner;
    }
    for (int unit = units; unit < kMaxTextureUnitsGLES; ++unit)
    {
        m_State.texGenPositionMask &= ~(1u << unit);
        m_State.texGenNormalMask &= ~(1u << unit);
    }
    m_State.activeProgram = nullptr;
    m_State.activeParams = nullptr;
    if (m_State.activeTextureUnit != 0)
    {
        m_GL.ActiveTexture(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
}
