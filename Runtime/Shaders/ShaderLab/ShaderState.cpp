#include "Runtime/Shaders/ShaderLab/ShaderState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ParserState.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Math/FloatToInt.h"
#include "base/Utilities/Hash.h"

#include <algorithm>
#include <cmath>

namespace ShaderLab
{
namespace
{
// A fragment program of this GPU program type cannot draw without a vertex program.
constexpr int kProgramTypeNeedingVertexProgram = 6;

bool IsOrdinaryID(int id)
{
    return id >= 0 && id <= kFastPropertyIndexMask;
}

void CopyValue(FloatVal& to, const FloatVal& from)
{
    to = from.m_PropertyID == -1 ? from : MakeFloatVal(0, from.m_PropertyID);
}

void CopyValue(VectorVal& to, const VectorVal& from)
{
    if (from.m_PropertyID != -1)
    {
        to = MakeVectorVal(0, 0, 0, 0, from.m_PropertyID);
        return;
    }
    for (int i = 0; i < 4; ++i)
        CopyValue(to.m_Components[i], from.m_Components[i]);
    to.m_PropertyID = -1;
}
} // namespace

ShaderCaps& GetShaderCaps()
{
    return Zemra::GetShadersState()->caps;
}

PassRenderContext& GetPassRenderContext()
{
    return Zemra::GetShadersState()->passContext;
}

void SetDefaultRuntimeShader(RuntimeShader* shader)
{
    if (Zemra::ShadersState* state = Zemra::GetShadersState())
        state->defaultRuntimeShader = shader;
}

RuntimeShader* GetDefaultRuntimeShader()
{
    const Zemra::ShadersState* state = Zemra::GetShadersState();
    return state != nullptr ? state->defaultRuntimeShader : nullptr;
}

std::vector<int>& GetShadersDrawnWithErrorShader()
{
    return Zemra::GetShadersState()->drawnWithErrorShader;
}

int ClampStateValue(float value, int low, int high)
{
    return std::isnan(value) ? low : TruncateFloatToInt(value, low, high);
}

uint8_t StateMaskBits(float value)
{
    return static_cast<uint8_t>(static_cast<unsigned>(TruncateFloatToInt(value)) & 0xFFu);
}

bool IsDefaultStencilOp(const StencilOpValues& op)
{
    const FloatVal* values[4] = {&op.comp, &op.pass, &op.fail, &op.zFail};
    for (const FloatVal* v : values)
    {
        if (v->m_PropertyID != -1)
            return false;
    }
    return op.comp.m_Value == 8 && op.pass.m_Value == 0 && op.fail.m_Value == 0 && op.zFail.m_Value == 0;
}

uint32_t HashFloatProperties(const std::vector<int>& ids, const PropertySheet* sheet)
{
    if (ids.empty())
        return 0;
    std::vector<float> values(ids.size());
    int source = 0;
    for (size_t i = 0; i < ids.size(); ++i)
        values[i] = PropertySheet::LookupFloat(sheet, ids[i], &source);
    return MurmurHash2(values.data(), static_cast<int32_t>(values.size() * sizeof(float)), kStateHashSeed);
}

void RegisterPropertyUse(std::vector<int>* subShaderIDs, UsedPropertyList* passUse, int id, int bytes)
{
    if (!IsOrdinaryID(id))
        return;
    if (passUse)
    {
        auto it = std::lower_bound(passUse->ids.begin(), passUse->ids.end(), id);
        if (it == passUse->ids.end() || *it != id)
        {
            passUse->ids.insert(it, id);
            passUse->byteCount += bytes;
        }
    }
    if (subShaderIDs && std::find(subShaderIDs->begin(), subShaderIDs->end(), id) == subShaderIDs->end())
        subShaderIDs->push_back(id);
}

void RegisterVectorUse(std::vector<int>* subShaderIDs, UsedPropertyList* passUse, const VectorVal& value)
{
    if (value.m_PropertyID != -1)
    {
        RegisterPropertyUse(subShaderIDs, passUse, value.m_PropertyID, 16);
        return;
    }
    for (const FloatVal& component : value.m_Components)
        RegisterPropertyUse(subShaderIDs, passUse, component.m_PropertyID, 4);
}

ShaderState::ShaderState()
{
    const FloatVal zero = MakeFloatVal(0);
    m_AlphaTestValue = m_Shininess = m_StencilRef = m_FogStart = m_FogEnd = m_FogDensity = zero;
    m_Color = m_MatDiffuse = m_MatAmbient = m_MatSpecular = m_MatEmission = m_FogColor =
        MakeVectorVal(0, 0, 0, 0);
    m_SrcBlend = MakeFloatVal(1);
    m_DstBlend = zero;
    m_SrcBlendAlpha = MakeFloatVal(1);
    m_DstBlendAlpha = zero;
    m_BlendOp = m_BlendOpAlpha = zero;
    m_ColorMask = MakeFloatVal(15);
    m_AlphaTestFunc = m_AlphaToMask = zero;
    m_ZWrite = MakeFloatVal(1);
    m_ZTest = MakeFloatVal(4);
    m_Cull = MakeFloatVal(2);
    m_OffsetUnits = m_OffsetFactor = zero;
    m_StencilReadMask = m_StencilWriteMask = MakeFloatVal(255);
    for (StencilOpValues& op : m_StencilOps)
        op = StencilOpValues{MakeFloatVal(8), zero, zero, zero};
}

ShaderState::~ShaderState()
{
    ReleasePrograms();
}

void ShaderState::ReleasePrograms()
{
    for (Program*& program : m_Programs)
    {
        if (program)
            program->Release();
        program = nullptr;
    }
}

void ShaderState::FromParserState(const ParserPassState& state, std::vector<int>* subShaderIDs,
                                  UsedPropertyList* passUse)
{
    CopyValue(m_AlphaTestValue, state.m_AlphaTestValue);
    CopyValue(m_Shininess, state.m_Shininess);
    CopyValue(m_Color, state.m_Color);
    CopyValue(m_MatDiffuse, state.m_MatDiffuse);
    CopyValue(m_MatAmbient, state.m_MatAmbient);
    CopyValue(m_MatSpecular, state.m_MatSpecular);
    CopyValue(m_MatEmission, state.m_MatEmission);
    CopyValue(m_StencilRef, state.m_StencilRef);
    CopyValue(m_FogStart, state.m_FogStart);
    CopyValue(m_FogEnd, state.m_FogEnd);
    CopyValue(m_FogDensity, state.m_FogDensity);
    CopyValue(m_FogColor, state.m_FogColor);
    CopyValue(m_SrcBlend, state.m_SrcBlend);
    CopyValue(m_DstBlend, state.m_DstBlend);
    CopyValue(m_SrcBlendAlpha, state.m_SrcBlendAlpha);
    CopyValue(m_DstBlendAlpha, state.m_DstBlendAlpha);
    CopyValue(m_BlendOp, state.m_BlendOp);
    CopyValue(m_BlendOpAlpha, state.m_BlendOpAlpha);
    CopyValue(m_ColorMask, state.m_ColorMask);
    CopyValue(m_AlphaTestFunc, state.m_AlphaTestFunc);
    CopyValue(m_AlphaToMask, state.m_AlphaToMask);
    CopyValue(m_ZWrite, state.m_ZWrite);
    CopyValue(m_ZTest, state.m_ZTest);
    CopyValue(m_Cull, state.m_Cull);
    CopyValue(m_OffsetUnits, state.m_OffsetUnits);
    CopyValue(m_OffsetFactor, state.m_OffsetFactor);
    CopyValue(m_StencilReadMask, state.m_StencilReadMask);
    CopyValue(m_StencilWriteMask, state.m_StencilWriteMask);
    m_Lighting = state.m_Lighting;
    m_SeparateSpecular = state.m_SeparateSpecular;
    m_FogMode = state.m_FogMode;
    m_ColorMaterial = state.m_ColorMaterial;
    for (int i = 0; i < kStencilFaceSetCount; ++i)
    {
        const ParserStencilOp& from = state.m_StencilOp[i];
        CopyValue(m_StencilOps[i].comp, from.m_Comp);
        CopyValue(m_StencilOps[i].pass, from.m_Pass);
        CopyValue(m_StencilOps[i].fail, from.m_Fail);
        CopyValue(m_StencilOps[i].zFail, from.m_ZFail);
    }

    for (const FloatVal* value :
         {&m_Shininess, &m_AlphaTestValue, &m_StencilRef, &m_FogStart, &m_FogEnd, &m_FogDensity})
        RegisterPropertyUse(subShaderIDs, passUse, value->m_PropertyID, 4);
    for (const VectorVal* value :
         {&m_Color, &m_MatDiffuse, &m_MatAmbient, &m_MatSpecular, &m_MatEmission, &m_FogColor})
        RegisterVectorUse(subShaderIDs, passUse, *value);

    CreateDeviceStates(0, GetGlobalShaderProperties());
}

int ShaderState::SetProgram(int kind, Program* program)
{
    if (!program)
        return 0;
    if (!program->IsSupported())
    {
        m_ProgramUnsupported = true;
        return 0;
    }
    program->AddRef();
    if (m_Programs[kind])
        m_Programs[kind]->Release();
    m_Programs[kind] = program;
    return program->GetChannelsUsed();
}

float ResolveFloatVal(const FloatVal& value, const PropertySheet* sheet)
{
    if (value.m_PropertyID == -1)
        return value.m_Value;
    int source = 0;
    return PropertySheet::LookupFloat(sheet, value.m_PropertyID, &source);
}

void ResolveVectorVal(const VectorVal& value, const PropertySheet* sheet, float out[4])
{
    if (value.m_PropertyID != -1)
    {
        int source = 0;
        const float* v = PropertySheet::LookupVector(sheet, value.m_PropertyID, &source);
        std::copy(v, v + 4, out);
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = ResolveFloatVal(value.m_Components[i], sheet);
}

void ApplyAlphaTestState(const DeviceBlendState* blend, const FloatVal& alphaRef, const PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
        device.RecordSetBlendState(blend, alphaRef, sheet);
    else
        device.SetBlendState(blend, ResolveFloatVal(alphaRef, sheet));
}

void ApplyMaterialState(const VectorVal& ambient, const VectorVal& diffuse, const VectorVal& specular,
                        const VectorVal& emission, const FloatVal& shininess, const PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emission, shininess, sheet);
        return;
    }
    float colors[4][4];
    ResolveVectorVal(ambient, sheet, colors[0]);
    ResolveVectorVal(diffuse, sheet, colors[1]);
    ResolveVectorVal(specular, sheet, colors[2]);
    ResolveVectorVal(emission, sheet, colors[3]);
    device.SetMaterial(colors[0], colors[1], colors[2], colors[3], ResolveFloatVal(shininess, sheet));
}

void ApplyColorState(const VectorVal& color, const PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(color, sheet);
        return;
    }
    float resolved[4];
    ResolveVectorVal(color, sheet, resolved);
    device.SetColor(resolved);
}

void ApplyFogState(int fogMode, const FloatVal& start, const FloatVal& end, const FloatVal& density,
                   const VectorVal& color, const PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordEnableFog(fogMode, color, ResolveFloatVal(density, sheet), start, end, sheet);
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    ResolveVectorVal(color, sheet, fog.color);
    fog.density = ResolveFloatVal(density, sheet);
    fog.start = ResolveFloatVal(start, sheet);
    fog.end = ResolveFloatVal(end, sheet);
    device.EnableFog(fog);
}

void ShaderState::ResolveDescriptors(const PropertySheet* sheet, BlendDescriptor& blend,
                                     DepthDescriptor& depth, RasterDescriptor& raster,
                                     StencilDescriptor& stencil) const
{
    blend.srcBlend = ClampStateValue(ResolveFloatVal(m_SrcBlend, sheet), 0, 10);
    blend.dstBlend = ClampStateValue(ResolveFloatVal(m_DstBlend, sheet), 0, 10);
    blend.srcBlendAlpha = ClampStateValue(ResolveFloatVal(m_SrcBlendAlpha, sheet), 0, 10);
    blend.dstBlendAlpha = ClampStateValue(ResolveFloatVal(m_DstBlendAlpha, sheet), 0, 10);
    blend.blendOp = ClampStateValue(ResolveFloatVal(m_BlendOp, sheet), 0, 20);
    blend.blendOpAlpha = ClampStateValue(ResolveFloatVal(m_BlendOpAlpha, sheet), 0, 20);
    blend.renderTargetWriteMask = ClampStateValue(ResolveFloatVal(m_ColorMask, sheet), 0, 15);
    blend.alphaTest = ClampStateValue(ResolveFloatVal(m_AlphaTestFunc, sheet), 0, 8);
    blend.alphaToMask = ResolveFloatVal(m_AlphaToMask, sheet) != 0;

    depth.depthWrite = ResolveFloatVal(m_ZWrite, sheet) != 0;
    depth.depthFunc = ClampStateValue(ResolveFloatVal(m_ZTest, sheet), 0, 8);

    raster.cullMode = ClampStateValue(ResolveFloatVal(m_Cull, sheet), 0, 2);
    raster.depthBias = TruncateFloatToInt(ResolveFloatVal(m_OffsetUnits, sheet));
    raster.slopeScaledDepthBias = ResolveFloatVal(m_OffsetFactor, sheet);

    stencil = StencilDescriptor();
    stencil.readMask = StateMaskBits(ResolveFloatVal(m_StencilReadMask, sheet));
    stencil.writeMask = StateMaskBits(ResolveFloatVal(m_StencilWriteMask, sheet));
    const StencilOpValues* front = &m_StencilOps[kStencilFaceFront];
    const StencilOpValues* back = &m_StencilOps[kStencilFaceBack];
    if (!IsDefaultStencilOp(m_StencilOps[kStencilFaceBoth]))
    {
        if (raster.cullMode != 1)
            front = &m_StencilOps[kStencilFaceBoth];
        if (raster.cullMode != 2)
            back = &m_StencilOps[kStencilFaceBoth];
    }
    auto applyFace = [&](const StencilOpValues& op, int& func, int& pass, int& fail, int& zFail)
    {
        if (IsDefaultStencilOp(op))
            return;
        func = ClampStateValue(ResolveFloatVal(op.comp, sheet), 0, 8);
        pass = ClampStateValue(ResolveFloatVal(op.pass, sheet), 0, 7);
        fail = ClampStateValue(ResolveFloatVal(op.fail, sheet), 0, 7);
        zFail = ClampStateValue(ResolveFloatVal(op.zFail, sheet), 0, 7);
        stencil.stencilEnable = true;
    };
    applyFace(*front, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront,
              stencil.stencilZFailOpFront);
    applyFace(*back, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
              stencil.stencilZFailOpBack);
}

void ShaderState::CreateDeviceStates(int key, const PropertySheet* sheet)
{
    for (const DeviceStateEntry& entry : m_DeviceStates)
    {
        if (entry.key == key)
            return;
    }
    if (!IsGfxDevicePresent())
        return;
    BlendDescriptor blend;
    DepthDescriptor depth;
    RasterDescriptor raster;
    StencilDescriptor stencil;
    ResolveDescriptors(sheet, blend, depth, raster, stencil);
    GfxDevice& device = GetGfxDevice();
    DeviceStateEntry entry{key, nullptr, nullptr, nullptr, nullptr};
    entry.blend = device.CreateBlendState(blend);
    entry.depth = device.CreateDepthState(depth);
    entry.raster = device.CreateRasterState(raster);
    entry.stencil = device.CreateStencilState(stencil);
    if (m_DeviceStates.size() >= kMaxDeviceStateEntries)
        m_DeviceStates.back() = entry;
    else
        m_DeviceStates.push_back(entry);
}

void ShaderState::CollectDeviceStatePropertyIDs(const PropertySheet* defaultSheet,
                                                std::vector<int>& shaderIDs)
{
    m_DeviceStatePropertyIDs.clear();
    m_HasUndeclaredStateProperty = false;
    std::vector<const FloatVal*> values = {
        &m_AlphaTestFunc, &m_SrcBlend,     &m_DstBlend,        &m_SrcBlendAlpha,
        &m_DstBlendAlpha, &m_ColorMask,    &m_AlphaToMask,     &m_BlendOp,
        &m_BlendOpAlpha,  &m_ZWrite,       &m_ZTest,           &m_Cull,
        &m_OffsetUnits,   &m_OffsetFactor, &m_StencilReadMask, &m_StencilWriteMask};
    for (const StencilOpValues& op : m_StencilOps)
    {
        values.push_back(&op.comp);
        values.push_back(&op.pass);
        values.push_back(&op.fail);
        values.push_back(&op.zFail);
    }
    for (const FloatVal* value : values)
    {
        const int id = value->m_PropertyID;
        if (!IsOrdinaryID(id))
            continue;
        if (std::find(m_DeviceStatePropertyIDs.begin(), m_DeviceStatePropertyIDs.end(), id) ==
            m_DeviceStatePropertyIDs.end())
            m_DeviceStatePropertyIDs.push_back(id);
        if (!defaultSheet || defaultSheet->GetFloats().count(id) == 0)
            m_HasUndeclaredStateProperty = true;
    }
    for (int id : m_DeviceStatePropertyIDs)
    {
        if (std::find(shaderIDs.begin(), shaderIDs.end(), id) == shaderIDs.end())
            shaderIDs.push_back(id);
    }
}

bool ShaderState::IsSupported() const
{
    if (m_ProgramUnsupported)
        return false;
    BlendDescriptor blend;
    if (!m_DeviceStates.empty())
    {
        DepthDescriptor depth;
        RasterDescriptor raster;
        StencilDescriptor stencil;
        ResolveDescriptors(GetGlobalShaderProperties(), blend, depth, raster, stencil);
    }
    const ShaderCaps& caps = GetShaderCaps();
    if ((blend.srcBlend == 3 || blend.srcBlend == 6 || blend.dstBlend == 2 || blend.dstBlend == 4) &&
        !caps.hasBlendColorFactors)
        return false;
    if ((blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
         blend.blendOpAlpha != blend.blendOp) &&
        !caps.hasSeparateAlphaBlend)
        return false;
    for (int op : {blend.blendOp, blend.blendOpAlpha})
    {
        if ((op == 1 || op == 2) && !caps.hasBlendSub)
            return false;
        if ((op == 3 || op == 4) && !caps.hasBlendMinMax)
            return false;
        if (op >= 5 && !caps.hasBlendLogicOps)
            return false;
    }
    return true;
}

bool ShaderState::SelectPrograms(int shaderInstanceID, SubProgram* out[kShaderTypeCount])
{
    const ShaderKeywordSet keywords = GetPassRenderContext().keywords;
    for (int i = 0; i < kShaderTypeCount; ++i)
        out[i] = m_Programs[i] ? m_Programs[i]->GetSubProgramForKeywords(keywords) : nullptr;
    SubProgram* fragment = out[kShaderFragment];
    if (out[kShaderVertex] || !fragment || !fragment->GetGpuProgram() ||
        fragment->GetGpuProgram()->GetProgramType() != kProgramTypeNeedingVertexProgram)
        return true;

    const RuntimeShader* errorShader = GetDefaultRuntimeShader();
    const RuntimePass* errorPass = errorShader ? errorShader->GetFirstActivePass() : nullptr;
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        Program* program = errorPass ? errorPass->m_State.m_Programs[i] : nullptr;
        out[i] = program && program->GetVariantCount() > 0 ? program->GetVariant(0) : nullptr;
    }
    GetShadersDrawnWithErrorShader().push_back(shaderInstanceID);
    return false;
}

const VertexChannelMap* ShaderState::Apply(int key, const PropertySheet* sheet, int shaderInstanceID)
{
    GfxDevice& device = GetGfxDevice();
    const int fogMode = m_FogMode == -1 ? GetPassRenderContext().sceneFogMode : m_FogMode;
    if (fogMode == 0)
        device.DisableFog();
    else
        ApplyFogState(fogMode, m_FogStart, m_FogEnd, m_FogDensity, m_FogColor, sheet);

    SubProgram* programs[kShaderTypeCount];
    (void)SelectPrograms(shaderInstanceID, programs);
    GraphicsHelper::SetShaders(device, programs, sheet);

    device.SetFFLighting(m_Lighting, m_SeparateSpecular, m_ColorMaterial);
    if (m_Lighting || m_Programs[kShaderVertex])
        ApplyMaterialState(m_MatAmbient, m_MatDiffuse, m_MatSpecular, m_MatEmission, m_Shininess, sheet);
    ApplyColorState(m_Color, sheet);

    if (m_HasUndeclaredStateProperty)
    {
        key = static_cast<int>(HashFloatProperties(m_DeviceStatePropertyIDs, sheet));
        CreateDeviceStates(key, sheet);
    }
    const DeviceStateEntry* entry = nullptr;
    for (const DeviceStateEntry& candidate : m_DeviceStates)
    {
        if (candidate.key == key)
        {
            entry = &candidate;
            break;
        }
    }
    if (!entry && !m_DeviceStates.empty())
        entry = &m_DeviceStates.front();
    if (entry)
    {
        ApplyAlphaTestState(entry->blend, m_AlphaTestValue, sheet);
        device.SetDepthState(entry->depth);
        device.SetRasterState(entry->raster);
        if (GetPassRenderContext().stencilEnabled)
            device.SetStencilState(entry->stencil, TruncateFloatToInt(ResolveFloatVal(m_StencilRef, sheet)));
    }
    return programs[kShaderVertex] ? &programs[kShaderVertex]->GetChannels() : nullptr;
}

bool ShaderState::UsesShadowKeywords() const
{
    for (Program* program : m_Programs)
    {
        if (program && program->UsesShadowKeywords())
            return true;
    }
    return false;
}
} // namespace ShaderLab
