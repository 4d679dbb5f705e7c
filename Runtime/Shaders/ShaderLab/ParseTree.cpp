#include "Runtime/Shaders/ShaderLab/ParseTree.h"

#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>

namespace ShaderLab
{
std::string ToUpperASCII(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

ParserProperty::ParserProperty(const std::string& name, const std::string& description, int kind,
                               const std::vector<std::string>& attributes)
    : m_Name(name), m_Description(description), m_Kind(kind)
{
    for (const std::string& attribute : attributes)
    {
        if (StrICmp(attribute.c_str(), "HideInInspector") == 0)
            m_Flags |= kParserPropertyHideInInspector;
        else if (StrICmp(attribute.c_str(), "PerRendererData") == 0)
            m_Flags |= kParserPropertyPerRendererData;
        else
            m_Attributes.push_back(attribute);
    }
}

void AddColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, const float value[4])
{
    ParserProperty& property = list.emplace_back(name, description, kParserPropertyColor, attributes);
    std::memcpy(property.m_DefaultValue, value, sizeof(property.m_DefaultValue));
}

void AddVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                       const std::vector<std::string>& attributes, const float value[4])
{
    ParserProperty& property = list.emplace_back(name, description, kParserPropertyVector, attributes);
    std::memcpy(property.m_DefaultValue, value, sizeof(property.m_DefaultValue));
}

void AddFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, float value)
{
    ParserProperty& property = list.emplace_back(name, description, kParserPropertyFloat, attributes);
    property.m_DefaultValue[0] = value;
}

void AddRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, const float value[3])
{
    ParserProperty& property = list.emplace_back(name, description, kParserPropertyRange, attributes);
    for (int i = 0; i < 3; ++i)
        property.m_DefaultValue[i] = value[i];
}

void AddTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, const ParserTexEnv& texEnv)
{
    ParserProperty& property = list.emplace_back(name, description, kParserPropertyTexture, attributes);
    property.m_TexEnv = texEnv;
}

ParserSubProgram::ParserSubProgram()
{
    m_ValueParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    m_Keywords = 0;
    for (const std::string& name : names)
    {
        int index = ShaderKeyword::Create(name);
        // Index 64 (the registry is full) names no keyword and must not wrap to bit 0.
        if (index < kMaxShaderKeywords)
            m_Keywords |= ShaderKeywordSet(1) << index;
    }
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int size)
{
    m_ConstantBuffers.push_back(ParserConstantBuffer{name, {}, {}, size});
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int index)
{
    m_ConstantBufferBindings.push_back(ParserBufferBinding{name, index});
}

void ParserSubProgram::AddValueParam(const std::string& name, int valueType, int index, int dim)
{
    auto& list = m_ConstantBuffers.empty() ? m_ValueParams : m_ConstantBuffers.back().m_ValueParams;
    list.push_back(ParserValueParam{name, valueType, index, dim});
}

void ParserSubProgram::AddMatrixParam(const std::string& name, int valueType, int index, int rows)
{
    auto& list = m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().m_MatrixParams;
    list.push_back(ParserMatrixParam{name, valueType, index, rows});
}

void ParserSubProgram::AddTextureParam(const std::string& name, int unit, int dimension, int sampler)
{
    m_TextureParams.push_back(ParserTextureParam{name, unit, dimension, sampler});
}

void ParserSubProgram::AddBufferParam(const std::string& name, int index)
{
    m_BufferParams.push_back(ParserBufferParam{name, index});
}

ParserPass::ParserPass(const ParserState& state)
    : ParserBasePass(kParserPassNormal), m_Name(state.m_Name), m_State(state), m_Tags(state.m_Tags),
      m_LOD(state.m_LOD)
{
}

void ClearChannelBindings(VertexChannelMap& map)
{
    for (uint8_t& slot : map.m_Channels)
        slot = kVertexChannelUnbound;
    map.m_TargetMap = 0;
    map.m_SourceMap = 0;
}

bool ValidateChannelBinding(int source, int target, ShaderErrorSet& errors)
{
    bool valid = false;
    if (source >= 0 && source < kVertexChannelSourceCount)
    {
        if (target == 0 || (target >= 13 && target <= 28))
            valid = true;
        else if (source == 0)
            valid = target == 1;
        else if (source == 1)
            valid = target == 3;
        else if (source == 2)
            valid = target == 2;
        else
            valid = target >= 4 && target <= 12;
    }
    if (!valid)
        errors.AddError(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
    return valid;
}

bool BindChannel(VertexChannelMap& map, int source, int target, bool validate, ShaderErrorSet& errors)
{
    // A source outside 0-5 comes from an unknown channel name; it would index past the
    // source mask, so it is refused even where bindings are otherwise trusted.
    bool sourceKnown = source >= 0 && source < kVertexChannelSourceCount;
    if ((validate || !sourceKnown) && !ValidateChannelBinding(source, target, errors))
        return false;
    if (target < 0 || target >= kVertexChannelTargetCount)
        return false;
    if (target != 0)
    {
        map.m_Channels[target] = static_cast<uint8_t>(source);
        map.m_TargetMap |= 1 << target;
    }
    map.m_SourceMap |= 1 << source;
    return true;
}

void MergeChannelBindings(VertexChannelMap& destination, const VertexChannelMap& source)
{
    for (int target = 0; target < kVertexChannelTargetCount; ++target)
    {
        if (!source.IsBound(target))
            continue;
        int channel = source.m_Channels[target];
        if (target != 0)
        {
            destination.m_Channels[target] = static_cast<uint8_t>(channel);
            destination.m_TargetMap |= 1 << target;
        }
        destination.m_SourceMap |= 1 << channel;
    }
}
} // namespace ShaderLab
