#include "Runtime/Shaders/ShaderLab/ParseTreeDump.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ShaderLab
{
namespace
{
using FieldList = std::vector<std::pair<std::string, std::string>>;

std::string Indent(int level)
{
    return std::string(static_cast<size_t>(level) * 2, ' ');
}

std::string Number(float value)
{
    return FormatString("%g", value);
}

std::string PropertyName(int id)
{
    return std::string("[") + FastPropertyName::GetName(id) + "]";
}

// Quoted, with line breaks, tabs, quotes and backslashes escaped so a dump line stays one line.
std::string Quote(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        switch (c)
        {
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        default:
            quoted += c;
            break;
        }
    }
    return quoted + "\"";
}

// Sorted by key name: tag IDs follow the process's first-use order, names do not.
std::string DumpTags(const TagMap& tags)
{
    std::vector<std::string> pairs;
    for (const auto& entry : tags)
        pairs.push_back(FormatString("%s=%s", GetShaderTagName(entry.first), GetShaderTagName(entry.second)));
    std::sort(pairs.begin(), pairs.end());
    std::string text = "Tags {";
    for (const std::string& pair : pairs)
        text += " " + pair;
    return text + " }";
}

std::string DumpChannels(const VertexChannelMap& map)
{
    std::string text;
    for (int target = 0; target < kVertexChannelTargetCount; ++target)
    {
        if (map.IsBound(target))
            text += FormatString("%d<-%d ", target, map.m_Channels[target]);
    }
    return text + FormatString("targets 0x%x sources 0x%x", map.m_TargetMap, map.m_SourceMap);
}

std::string DumpStencilOp(const ParserStencilOp& op)
{
    return "Pass " + DumpFloatVal(op.m_Pass) + " Fail " + DumpFloatVal(op.m_Fail) + " ZFail " +
           DumpFloatVal(op.m_ZFail) + " Comp " + DumpFloatVal(op.m_Comp);
}

FieldList PassStateFields(const ParserPassState& state)
{
    FieldList fields = {
        {"ZTest", DumpFloatVal(state.m_ZTest)},
        {"ZWrite", DumpFloatVal(state.m_ZWrite)},
        {"AlphaTestFunc", DumpFloatVal(state.m_AlphaTestFunc)},
        {"AlphaTestValue", DumpFloatVal(state.m_AlphaTestValue)},
        {"Shininess", DumpFloatVal(state.m_Shininess)},
        {"Cull", DumpFloatVal(state.m_Cull)},
        {"OffsetFactor", DumpFloatVal(state.m_OffsetFactor)},
        {"OffsetUnits", DumpFloatVal(state.m_OffsetUnits)},
        {"Lighting", state.m_Lighting ? "On" : "Off"},
        {"AlphaToMask", DumpFloatVal(state.m_AlphaToMask)},
        {"SrcBlend", DumpFloatVal(state.m_SrcBlend)},
        {"DstBlend", DumpFloatVal(state.m_DstBlend)},
        {"SrcBlendAlpha", DumpFloatVal(state.m_SrcBlendAlpha)},
        {"DstBlendAlpha", DumpFloatVal(state.m_DstBlendAlpha)},
        {"BlendOp", DumpFloatVal(state.m_BlendOp)},
        {"BlendOpAlpha", DumpFloatVal(state.m_BlendOpAlpha)},
        {"ColorMask", DumpFloatVal(state.m_ColorMask)},
        {"Color", DumpVectorVal(state.m_Color)},
        {"MatDiffuse", DumpVectorVal(state.m_MatDiffuse)},
        {"MatAmbient", DumpVectorVal(state.m_MatAmbient)},
        {"MatSpecular", DumpVectorVal(state.m_MatSpecular)},
        {"MatEmission", DumpVectorVal(state.m_MatEmission)},
        {"SeparateSpecular", state.m_SeparateSpecular ? "On" : "Off"},
        {"StencilBoth", DumpStencilOp(state.m_StencilOp[kStencilFaceBoth])},
        {"StencilFront", DumpStencilOp(state.m_StencilOp[kStencilFaceFront])},
        {"StencilBack", DumpStencilOp(state.m_StencilOp[kStencilFaceBack])},
        {"StencilReadMask", DumpFloatVal(state.m_StencilReadMask)},
        {"StencilWriteMask", DumpFloatVal(state.m_StencilWriteMask)},
        {"StencilRef", DumpFloatVal(state.m_StencilRef)},
        {"FogStart", DumpFloatVal(state.m_FogStart)},
        {"FogEnd", DumpFloatVal(state.m_FogEnd)},
        {"FogDensity", DumpFloatVal(state.m_FogDensity)},
        {"FogColor", DumpVectorVal(state.m_FogColor)},
        {"FogMode", FormatString("%d", state.m_FogMode)},
        {"GpuProgramID", FormatString("%d", state.m_GpuProgramID)},
        {"ColorMaterial", FormatString("%d", state.m_ColorMaterial)},
        {"Channels", DumpChannels(state.m_Channels)},
    };
    return fields;
}

const char* PropertyKindName(int kind)
{
    switch (kind)
    {
    case kParserPropertyColor:
        return "Color";
    case kParserPropertyVector:
        return "Vector";
    case kParserPropertyFloat:
        return "Float";
    case kParserPropertyRange:
        return "Range";
    case kParserPropertyTexture:
        return "Texture";
    default:
        return "?";
    }
}

void DumpProperty(std::string& out, const ParserProperty& property)
{
    out += Indent(1) + "Property " + property.m_Name + " " + PropertyKindName(property.m_Kind) + " " +
           Quote(property.m_Description);
    const float* v = property.m_DefaultValue;
    switch (property.m_Kind)
    {
    case kParserPropertyColor:
    case kParserPropertyVector:
        out += FormatString(" = (%g, %g, %g, %g)", v[0], v[1], v[2], v[3]);
        break;
    case kParserPropertyFloat:
        out += " = " + Number(v[0]);
        break;
    case kParserPropertyRange:
        out += FormatString(" = %g min %g max %g", v[0], v[1], v[2]);
        break;
    case kParserPropertyTexture:
        out += " = " + Quote(property.m_TexEnv.m_DefaultTextureName) +
               FormatString(" dimension %d texgen %d", property.m_TexEnv.m_Dimension,
                            property.m_TexEnv.m_TexGenMode);
        if (!property.m_TexEnv.m_MatrixName.empty())
            out += " matrix " + property.m_TexEnv.m_MatrixName;
        break;
    default:
        break;
    }
    if (property.m_Flags != 0)
        out += FormatString(" flags %d", property.m_Flags);
    if (!property.m_Attributes.empty())
    {
        out += " attributes";
        for (const std::string& attribute : property.m_Attributes)
            out += " " + attribute;
    }
    out += "\n";
}

const char* ValueTypeName(int type)
{
    static const char* const kNames[] = {"float", "int", "bool", "half", "short"};
    return type >= 0 && type < 5 ? kNames[type] : "?";
}

void DumpValueParams(std::string& out, const std::vector<ParserValueParam>& params, int level)
{
    for (const ParserValueParam& param : params)
    {
        out += Indent(level) + FormatString("Value %s %s index %d dim %d\n", param.m_Name.c_str(),
                                            ValueTypeName(param.m_ValueType), param.m_Index, param.m_Dim);
    }
}

void DumpMatrixParams(std::string& out, const std::vector<ParserMatrixParam>& params, int level)
{
    for (const ParserMatrixParam& param : params)
    {
        out += Indent(level) + FormatString("Matrix %s %s index %d rows %d\n", param.m_Name.c_str(),
                                            ValueTypeName(param.m_ValueType), param.m_Index, param.m_Dim);
    }
}

void DumpSubProgram(std::string& out, const ParserSubProgram& subProgram, int level)
{
    out += Indent(level) + "SubProgram\n";
    ++level;
    out += Indent(level) + "Text " + Quote(subProgram.m_ProgramText) + "\n";
    if (subProgram.m_Keywords != 0)
        out += Indent(level) +
               FormatString("Keywords 0x%llx\n", static_cast<unsigned long long>(subProgram.m_Keywords));
    if (subProgram.m_Channels.m_TargetMap != 0 || subProgram.m_Channels.m_SourceMap != 0)
        out += Indent(level) + "Channels " + DumpChannels(subProgram.m_Channels) + "\n";
    DumpValueParams(out, subProgram.m_ValueParams, level);
    DumpMatrixParams(out, subProgram.m_MatrixParams, level);
    for (const ParserTextureParam& param : subProgram.m_TextureParams)
    {
        out +=
            Indent(level) + FormatString("Texture %s unit %d dimension %d sampler %d\n", param.m_Name.c_str(),
                                         param.m_Unit, param.m_Dimension, param.m_Sampler);
    }
    for (const ParserBufferParam& param : subProgram.m_BufferParams)
        out += Indent(level) + FormatString("Buffer %s index %d\n", param.m_Name.c_str(), param.m_Index);
    for (const ParserConstantBuffer& buffer : subProgram.m_ConstantBuffers)
    {
        out += Indent(level) + FormatString("ConstBuffer %s size %d\n", buffer.m_Name.c_str(), buffer.m_Size);
        DumpValueParams(out, buffer.m_ValueParams, level + 1);
        DumpMatrixParams(out, buffer.m_MatrixParams, level + 1);
    }
    for (const ParserBufferBinding& binding : subProgram.m_ConstantBufferBindings)
        out += Indent(level) + FormatString("BindCB %s %d\n", binding.m_Name.c_str(), binding.m_Index);
}

void DumpTextureStage(std::string& out, const TextureStage& stage, int level)
{
    out += Indent(level) + "SetTexture " + PropertyName(stage.m_TextureID) +
           FormatString(" Combine 0x%08x 0x%08x", stage.m_ColorCombiner, stage.m_AlphaCombiner);
    if (stage.m_MatrixID != -1)
        out += " Matrix " + PropertyName(stage.m_MatrixID);
    if (stage.m_HasConstantColor)
        out += " ConstantColor " + DumpVectorVal(stage.m_ConstantColor);
    out += "\n";
}

void DumpPass(std::string& out, const ParserBasePass& base, bool fullState)
{
    const int level = 2;
    switch (base.m_Kind)
    {
    case kParserPassNormal:
    {
        const auto& pass = static_cast<const ParserPass&>(base);
        out += Indent(level) + "Pass " + Quote(pass.m_Name) + FormatString(" LOD %d ", pass.m_LOD) +
               DumpTags(pass.m_Tags) + "\n";
        out += DumpPassState(pass.m_State, fullState, level + 1);
        for (const TextureStage& stage : pass.m_TextureStages)
            DumpTextureStage(out, stage, level + 1);
        static const char* const kKinds[kParserProgramSlotCount] = {"?", "vp", "fp", "gp", "hp", "dp"};
        for (int kind = 0; kind < kParserProgramSlotCount; ++kind)
        {
            if (!pass.m_Programs[kind])
                continue;
            out += Indent(level + 1) + "Program " + kKinds[kind] + "\n";
            for (const auto& subProgram : pass.m_Programs[kind]->m_SubPrograms)
                DumpSubProgram(out, *subProgram, level + 2);
        }
        break;
    }
    case kParserPassUse:
        out += Indent(level) + "UsePass " + Quote(static_cast<const ParserUsePass&>(base).m_Name) + "\n";
        break;
    case kParserPassGrab:
    {
        const auto& grab = static_cast<const ParserGrabPass&>(base);
        out += Indent(level) + "GrabPass " + Quote(grab.m_Name) + " Texture " + Quote(grab.m_TextureName) +
               " " + DumpTags(grab.m_Tags) + "\n";
        break;
    }
    default:
        break;
    }
}
} // namespace

std::string DumpFloatVal(const FloatVal& value)
{
    if (value.m_PropertyID != -1)
        return PropertyName(value.m_PropertyID);
    return Number(value.m_Value);
}

std::string DumpVectorVal(const VectorVal& value)
{
    if (value.m_PropertyID != -1)
        return PropertyName(value.m_PropertyID);
    return "(" + DumpFloatVal(value.m_Components[0]) + ", " + DumpFloatVal(value.m_Components[1]) + ", " +
           DumpFloatVal(value.m_Components[2]) + ", " + DumpFloatVal(value.m_Components[3]) + ")";
}

std::string DumpPassState(const ParserPassState& state, bool fullState, int indent)
{
    FieldList fields = PassStateFields(state);
    FieldList defaults;
    if (!fullState)
    {
        ParserState root;
        InitDefaultParserState(root);
        defaults = PassStateFields(root);
    }
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (!fullState && fields[i].second == defaults[i].second)
            continue;
        out += Indent(indent) + fields[i].first + " " + fields[i].second + "\n";
    }
    return out;
}

std::string DumpParseTree(const ParserShader& shader, bool fullState)
{
    std::string out = "Shader " + Quote(shader.m_Name) + "\n";
    for (const ParserProperty& property : shader.m_Properties)
        DumpProperty(out, property);
    for (const auto& subShader : shader.m_SubShaders)
    {
        out += Indent(1) + FormatString("SubShader LOD %d ", subShader->m_LOD) + DumpTags(subShader->m_Tags) +
               "\n";
        for (const auto& pass : subShader->m_Passes)
            DumpPass(out, *pass, fullState);
    }
    if (!shader.m_FallbackName.empty())
        out += Indent(1) + "Fallback " + Quote(shader.m_FallbackName) + "\n";
    if (shader.m_FallbackOff)
        out += Indent(1) + "Fallback Off\n";
    for (const auto& dependency : shader.m_DependencyNames)
        out += Indent(1) + "Dependency " + Quote(dependency.first) + " = " + Quote(dependency.second) + "\n";
    if (!shader.m_CustomEditorName.empty())
        out += Indent(1) + "CustomEditor " + Quote(shader.m_CustomEditorName) + "\n";
    return out;
}
} // namespace ShaderLab
