#include "Runtime/GfxDevice/ShaderLab/Program.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"

#include <bit>
#include <climits>

namespace ShaderLab
{
SubProgram::SubProgram(const std::string& text, ShaderErrorSet& errors, UsedPropertyList* usedProperties)
{
    GpuProgramCreationOutput output;
    output.usedProperties = usedProperties;
    if (IsGfxDevicePresent())
        m_GpuProgram = GetGfxDevice().CreateGpuProgram(text, output);
    else
        m_GpuProgram = CreateGpuProgramFromText(text, output);
    CreateParameters(output.perFogModeParamsEnabled);
    if (output.params)
        *m_Params[0] = *output.params;
    if (output.channels)
        m_Channels = *output.channels;
    if (output.errors)
    {
        for (const ShaderError& error : *output.errors)
            errors.AddError(error.message, error.line, error.warning);
    }
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram)
    {
        if (IsGfxDevicePresent())
            GetRealGfxDevice().DestroyGpuProgram(m_GpuProgram);
        else
            delete m_GpuProgram;
    }
    DeleteParameters();
}

void SubProgram::DeleteParameters()
{
    for (int i = 0; i < kFogModeCount; ++i)
    {
        GpuProgramParameters* params = m_Params[i];
        if (!params)
            continue;
        // A set shared by several fog modes is deleted once.
        for (int j = i; j < kFogModeCount; ++j)
        {
            if (m_Params[j] == params)
                m_Params[j] = nullptr;
        }
        delete params;
    }
}

void SubProgram::CreateParameters(bool perFogMode)
{
    DeleteParameters();
    if (perFogMode)
    {
        for (GpuProgramParameters*& params : m_Params)
            params = new GpuProgramParameters;
        return;
    }
    GpuProgramParameters* shared = new GpuProgramParameters;
    for (GpuProgramParameters*& params : m_Params)
        params = shared;
}

void SubProgram::AddTextureChannels(VertexChannelMap& channels, const PropertySheet* sheet) const
{
    const auto& textures = m_Params[0]->GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        int dimension = 0, texGen = 0;
        PropertySheet::LookupTexEnvWithGlobals(sheet, textures[i].m_Name, &dimension, &texGen);
        switch (texGen)
        {
        case kTexGenSphereMap:
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
            channels.Bind(1, 3);
            break;
        case kTexGenObject:
            break;
        default:
            channels.Bind(3, 5 + static_cast<int>(i));
            break;
        }
    }
}

Program::Program(int variantCount, int programKind) : m_ProgramKind(programKind)
{
    m_SubPrograms.reserve(variantCount);
    m_VariantKeywords.reserve(variantCount);
    // All 64 bits set is the empty key: that mask is scored on every lookup.
    m_VariantCache.set_empty_key(~0ull);
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
    {
        if (IsGfxDevicePresent())
            GetGfxDevice().DestroySubProgram(subProgram);
        else
            delete subProgram;
    }
}

void Program::AddVariant(SubProgram* subProgram, ShaderKeywordSet keywords)
{
    if (!subProgram)
        return;
    m_VariantOffered = true;
    const GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    const bool noDevice = !IsGfxDevicePresent() || GetGfxDevice().GetRenderer() == kGfxRendererNone;
    if ((gpuProgram && gpuProgram->IsSupported()) || noDevice)
    {
        m_SubPrograms.push_back(subProgram);
        m_VariantKeywords.push_back(keywords);
        return;
    }
    m_HasUnsupportedVariant = true;
    delete subProgram;
}

bool Program::IsSupported() const
{
    return (m_VariantOffered || m_GpuProgramID != -1) && !m_HasUnsupportedVariant;
}

SubProgram* Program::FindBestVariant(ShaderKeywordSet keywords) const
{
    ++m_ScoringRuns;
    SubProgram* best = nullptr;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        const ShaderKeywordSet variant = m_VariantKeywords[i];
        const int score = std::popcount(keywords & variant) - 16 * std::popcount(~keywords & variant);
        if (score > bestScore)
        {
            bestScore = score;
            best = m_SubPrograms[i];
        }
    }
    return best;
}

SubProgram* Program::GetSubProgramForKeywords(ShaderKeywordSet keywords)
{
    if (m_SubPrograms.empty() && m_GpuProgramID == -1)
        return nullptr;
    if (keywords == ~0ull)
        return FindBestVariant(keywords);
    auto found = m_VariantCache.find(keywords);
    if (found != m_VariantCache.end())
        return found->second;
    SubProgram* best = FindBestVariant(keywords);
    m_VariantCache[keywords] = best;
    return best;
}

void Program::CheckUsesShadowKeywords()
{
    const ShaderKeywordSet shadowMask = (1ull << ShaderKeyword::Create("SHADOWS_DEPTH")) |
                                        (1ull << ShaderKeyword::Create("SHADOWS_SCREEN")) |
                                        (1ull << ShaderKeyword::Create("SHADOWS_CUBE"));
    for (ShaderKeywordSet variant : m_VariantKeywords)
    {
        if (variant & shadowMask)
            m_UsesShadowKeywords = true;
    }
}

int Program::GetChannelsUsed()
{
    CheckUsesShadowKeywords();
    int channels = 0;
    for (const SubProgram* subProgram : m_SubPrograms)
        channels |= subProgram->GetChannels().m_SourceMap;
    return channels;
}

void Program::AddTextureChannels(VertexChannelMap& channels, const PropertySheet* sheet) const
{
    for (const SubProgram* subProgram : m_SubPrograms)
        subProgram->AddTextureChannels(channels, sheet);
}
} // namespace ShaderLab
