#include "Runtime/Shaders/ShaderLab/ShaderBuilder.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ShaderLab
{
RuntimeShader* ParseShaderFromText(const char* text, size_t length, std::vector<int>& dependencies,
                                   bool baked, std::unique_ptr<ParserShader>* outTree, ShaderErrorSet& errors,
                                   int rendererKind)
{
    errors.Clear();
    std::unique_ptr<ParserShader> parsed = ParseShaderText(text, length, rendererKind, errors);
    if (!parsed)
    {
        if (outTree)
            outTree->reset();
        return nullptr;
    }
    RuntimeShader* shader = nullptr;
    if (!errors.HasErrors())
    {
        shader = BuildRuntimeShader(*parsed, dependencies, baked, errors);
        if (shader->m_SubShaders.empty())
        {
            if (!parsed->m_FallbackOff)
                errors.AddError("No subshaders can run on this graphics card", -1, true);
            delete shader;
            shader = nullptr;
        }
    }
    if (outTree)
        *outTree = std::move(parsed);
    return shader;
}

RuntimeShader* BuildRuntimeShader(const ParserShader& parsed, std::vector<int>& dependencies, bool baked,
                                  ShaderErrorSet& errors)
{
    if (!baked)
        dependencies.clear();
    auto* shader = new RuntimeShader();
    if (!parsed.m_FallbackName.empty())
    {
        if (parsed.m_FallbackName != parsed.m_Name)
            shader->m_FallbackName = parsed.m_FallbackName;
        else
            errors.AddError("can't fallback to the same shader name '" + parsed.m_Name + "'", 0, true);
    }
    shader->m_CustomEditorName = parsed.m_CustomEditorName;
    shader->m_DependencyNames = parsed.m_DependencyNames;

    auto* defaults = new PropertySheet();
    for (const ParserProperty& property : parsed.m_Properties)
    {
        const int id = FastPropertyName::Init(property.m_Name.c_str());
        switch (property.m_Kind)
        {
        case kParserPropertyColor:
            defaults->MarkAsColor(id);
            defaults->SetVector(id, property.m_DefaultValue);
            break;
        case kParserPropertyVector:
            defaults->SetVector(id, property.m_DefaultValue);
            break;
        case kParserPropertyFloat:
        case kParserPropertyRange:
            defaults->SetFloat(id, property.m_DefaultValue[0]);
            break;
        case kParserPropertyTexture:
        {
            PropertySheet::TexEnvProperty& entry = defaults->GetOrCreateTexEnv(id);
            *entry.texEnv = TexEnv(property.m_TexEnv);
            defaults->UpdateTexEnvDerivedVectors(id, entry);
            break;
        }
        default:
            break;
        }
    }
    shader->m_DefaultProperties = defaults;

    for (const auto& parsedSubShader : parsed.m_SubShaders)
    {
        if (RuntimeSubShader* subShader = BuildSubShader(*parsedSubShader, dependencies, baked, errors))
            shader->m_SubShaders.push_back(subShader);
    }
    shader->AppendFallbackSubShaders(dependencies, baked);
    shader->RemoveUnsupportedSubShaders(dependencies, baked);
    return shader;
}

RuntimeSubShader* BuildSubShader(const ParserSubShader& parsed, std::vector<int>& dependencies, bool baked,
                                 ShaderErrorSet& errors)
{
    auto* subShader = new RuntimeSubShader();
    subShader->m_Passes.reserve(parsed.m_Passes.size());
    for (const auto& basePass : parsed.m_Passes)
    {
        switch (basePass->m_Kind)
        {
        case kParserPassNormal:
            subShader->AppendPass(
                BuildPass(static_cast<const ParserPass&>(*basePass), errors, subShader->m_UsedPropertyIDs));
            break;
        case kParserPassGrab:
            subShader->AppendPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*basePass)));
            break;
        case kParserPassUse:
            if (ResolveUsePass(static_cast<const ParserUsePass&>(*basePass).m_Name, dependencies, baked,
                               errors, *subShader) == 0)
            {
                delete subShader;
                return nullptr;
            }
            break;
        default:
            break;
        }
    }
    subShader->m_Tags = parsed.m_Tags;
    subShader->m_LOD = parsed.m_LOD;
    return subShader;
}

RuntimePass* BuildPass(const ParserPass& parsed, ShaderErrorSet& errors, std::vector<int>& subShaderIDs)
{
    auto* pass = new RuntimePass(RuntimePass::kPassNormal);
    pass->m_State.FromParserState(parsed.m_State, &subShaderIDs, &pass->m_UsedProperties);
    pass->m_Channels = parsed.m_State.m_Channels;
    pass->m_Channels.UpdateDirectMapping();
    pass->m_Tags = parsed.m_Tags;
    pass->m_Name = parsed.m_Name;
    for (int kind = 0; kind < kParserProgramSlotCount; ++kind)
    {
        if (!parsed.m_Programs[kind])
            continue;
        Program* program = BuildProgram(*parsed.m_Programs[kind], kind, parsed.m_State.m_GpuProgramID, errors,
                                        pass->m_UsedProperties);
        pass->m_ProgramChannels |= static_cast<uint32_t>(pass->m_State.SetProgram(kind, program));
        program->Release();
    }
    pass->m_TextureStages.reserve(parsed.m_TextureStages.size());
    for (const TextureStage& from : parsed.m_TextureStages)
    {
        TextureStage stage;
        stage.m_TextureID = from.m_TextureID;
        RegisterPropertyUse(&subShaderIDs, &pass->m_UsedProperties, stage.m_TextureID, 88);
        stage.m_MatrixID = from.m_MatrixID;
        RegisterPropertyUse(&subShaderIDs, &pass->m_UsedProperties, stage.m_MatrixID, 64);
        stage.m_ColorCombiner = from.m_ColorCombiner;
        stage.m_AlphaCombiner = from.m_AlphaCombiner;
        if (from.m_HasConstantColor)
        {
            stage.m_ConstantColor = from.m_ConstantColor;
            if (stage.m_ConstantColor.m_PropertyID != -1)
                stage.m_ConstantColor = MakeVectorVal(0, 0, 0, 0, from.m_ConstantColor.m_PropertyID);
            stage.m_HasConstantColor = true;
            RegisterVectorUse(&subShaderIDs, &pass->m_UsedProperties, stage.m_ConstantColor);
        }
        pass->m_TextureStages.push_back(stage);
    }
    return pass;
}

RuntimePass* BuildGrabPass(const ParserGrabPass& parsed)
{
    auto* pass = new RuntimePass(RuntimePass::kPassGrab);
    pass->m_Name = parsed.m_Name;
    pass->m_Tags = parsed.m_Tags;
    if (!parsed.m_TextureName.empty())
        pass->m_GrabTextureName = FastPropertyName::Init(parsed.m_TextureName.c_str());
    return pass;
}

Program* BuildProgram(const ParserProgram& parsed, int programKind, int gpuProgramID, ShaderErrorSet& errors,
                      UsedPropertyList& passUse)
{
    const int shadowsNative = ShaderKeyword::Create("SHADOWS_NATIVE");
    const ShaderKeywordSet shadowsNativeBit = shadowsNative < 64 ? 1ull << shadowsNative : 0;
    const int renderer = IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : kGfxRendererNone;

    std::vector<ShaderKeywordSet> masks;
    std::map<size_t, std::vector<SubProgram*>> supported, unsupported;
    for (const auto& parsedSub : parsed.m_SubPrograms)
    {
        auto it = std::find(masks.begin(), masks.end(), parsedSub->m_Keywords);
        const size_t maskIndex = static_cast<size_t>(it - masks.begin());
        if (it == masks.end())
            masks.push_back(parsedSub->m_Keywords);
        const bool shadowsOK = renderer == kGfxRendererNone || GetShaderCaps().hasNativeShadowMap ||
                               (parsedSub->m_Keywords & shadowsNativeBit) == 0;
        if (!shadowsOK || !IsGpuProgramTypeSupported(parsedSub->m_ProgramText.c_str()))
            continue;
        SubProgram* sub = BuildSubProgram(*parsedSub, errors, passUse);
        GpuProgram* gpu = sub->GetGpuProgram();
        (gpu && gpu->IsSupported() ? supported : unsupported)[maskIndex].push_back(sub);
    }

    std::vector<std::pair<SubProgram*, ShaderKeywordSet>> variants;
    for (size_t i = 0; i < masks.size(); ++i)
    {
        std::vector<SubProgram*>& good = supported[i];
        std::vector<SubProgram*>& bad = unsupported[i];
        std::vector<SubProgram*>& chosen = good.empty() ? bad : good;
        std::vector<SubProgram*>& dropped = good.empty() ? good : bad;
        for (SubProgram* sub : chosen)
            variants.emplace_back(sub, masks[i]);
        for (SubProgram* sub : dropped)
            delete sub;
        dropped.clear();
    }
    auto* program = new Program(static_cast<int>(variants.size()), programKind);
    program->m_GpuProgramID = gpuProgramID;
    for (const auto& variant : variants)
        program->AddVariant(variant.first, variant.second);
    return program;
}

SubProgram* BuildSubProgram(const ParserSubProgram& parsed, ShaderErrorSet& errors, UsedPropertyList& passUse)
{
    auto* sub = new SubProgram(parsed.m_ProgramText, errors, &passUse);
    VertexChannelMap& channels = sub->GetChannels();
    if (channels.m_TargetMap == 0)
        MergeChannelBindings(channels, parsed.m_Channels);
    if (channels.m_TargetMap == 0)
        channels.Bind(0, 1);

    GpuProgramParameters& params = sub->GetParams(0);
    for (const ParserValueParam& value : parsed.m_ValueParams)
        params.AddVectorParam(value.m_Index, value.m_ValueType, value.m_Dim, value.m_Name.c_str(), -1,
                              &passUse);
    for (const ParserMatrixParam& matrix : parsed.m_MatrixParams)
        params.AddMatrixParam(matrix.m_Index, matrix.m_ValueType, matrix.m_Name.c_str(), matrix.m_Dim, 4, -1,
                              &passUse);
    for (const ParserConstantBuffer& buffer : parsed.m_ConstantBuffers)
    {
        int bindIndex = -1;
        for (const ParserBufferBinding& binding : parsed.m_ConstantBufferBindings)
        {
            if (binding.m_Name == buffer.m_Name)
                bindIndex = binding.m_Index;
        }
        const int size = (buffer.m_Size + 15) & ~15;
        const int index = params.AddConstantBuffer(buffer.m_Name.c_str(), size, bindIndex);
        if (IsGfxDevicePresent())
            GetGfxDevice().CreateConstantBuffer(FastPropertyName::Init(buffer.m_Name.c_str()), size);
        for (const ParserValueParam& value : buffer.m_ValueParams)
            params.AddVectorParam(value.m_Index, value.m_ValueType, value.m_Dim, value.m_Name.c_str(), index,
                                  &passUse);
        for (const ParserMatrixParam& matrix : buffer.m_MatrixParams)
            params.AddMatrixParam(matrix.m_Index, matrix.m_ValueType, matrix.m_Name.c_str(), matrix.m_Dim, 4,
                                  index, &passUse);
    }
    params.MakeReady();
    for (const ParserTextureParam& texture : parsed.m_TextureParams)
        params.AddTextureParam(texture.m_Unit, texture.m_Sampler, texture.m_Name.c_str(), texture.m_Dimension,
                               &passUse);
    for (const ParserBufferParam& buffer : parsed.m_BufferParams)
        params.AddBufferParam(buffer.m_Index, buffer.m_Name.c_str(), &passUse);
    return sub;
}

int ResolveUsePass(const std::string& path, std::vector<int>& dependencies, bool baked,
                   ShaderErrorSet& errors, RuntimeSubShader& subShader)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.AddError("UsePass: unable to separate shader/passname part in '" + path + "'", -1, false);
        return 0;
    }
    // The shader-name part is at most 255 bytes.
    const std::string shaderName = path.substr(0, std::min<size_t>(slash, 255));
    const std::string passName = path.substr(slash + 1);
    RuntimeShader* other = FindRuntimeShaderByName(shaderName, dependencies, baked);
    if (!other || other->m_SubShaders.empty())
        return 0;
    std::vector<RuntimePass*> found;
    other->m_SubShaders.front()->FindPassesByName(passName, found);
    for (RuntimePass* pass : found)
        subShader.AppendPass(pass);
    return static_cast<int>(found.size());
}
} // namespace ShaderLab
