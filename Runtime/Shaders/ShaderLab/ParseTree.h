#pragma once
// The parse tree of one shader text: what the grammar builds and the runtime-shader
// builder reads. It resolves everything the text fixes by itself (inherited render
// state, merged tags, combiner codes, property IDs, keyword masks) and nothing that
// needs other shaders or the device: UsePass, Fallback and Dependency stay names and
// programs stay text with their parameter tables.
//
// Ownership: a ParserShader owns its whole tree; every record copies the text it keeps.

#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ParserState.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ShaderErrorSet;

namespace ShaderLab
{
enum ParserPropertyKind
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4,
};

enum ParserPropertyFlags
{
    kParserPropertyHideInInspector = 1 << 0,
    kParserPropertyPerRendererData = 1 << 1,
};

struct ParserProperty
{
    std::string m_Name;
    std::string m_Description;
    std::vector<std::string> m_Attributes; // attributes other than the two flag names, in order
    int m_Kind;
    int m_Flags = 0;
    // Color and Vector: the four components; Float: [0]; Range: [0] default, [1] minimum,
    // [2] maximum.
    float m_DefaultValue[4] = {0, 0, 0, 0};
    ParserTexEnv m_TexEnv; // Texture only

    // HideInInspector and PerRendererData (any letter case) become flags; every other
    // attribute is kept.
    ParserProperty(const std::string& name, const std::string& description, int kind,
                   const std::vector<std::string>& attributes);
};
using ParserPropertyList = std::vector<ParserProperty>;

void AddColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, const float value[4]);
void AddVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                       const std::vector<std::string>& attributes, const float value[4]);
void AddFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, float value);
// value: default, minimum, maximum.
void AddRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, const float value[3]);
void AddTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, const ParserTexEnv& texEnv);

// Parameter value types: 0 float, 1 int, 2 bool, 3 half, 4 short.
struct ParserValueParam
{
    std::string m_Name;
    int m_ValueType;
    int m_Index;
    int m_Dim;
};

struct ParserMatrixParam
{
    std::string m_Name;
    int m_ValueType; // 0 float or 3 half
    int m_Index;
    int m_Dim; // rows
};

struct ParserTextureParam
{
    std::string m_Name;
    int m_Unit;
    int m_Dimension;
    int m_Sampler;
};

struct ParserBufferParam
{
    std::string m_Name;
    int m_Index;
};

struct ParserConstantBuffer
{
    std::string m_Name;
    std::vector<ParserMatrixParam> m_MatrixParams;
    std::vector<ParserValueParam> m_ValueParams;
    int m_Size; // bytes
};

struct ParserBufferBinding
{
    std::string m_Name;
    int m_Index;
};

struct ParserSubProgram
{
    std::string m_ProgramText;
    VertexChannelMap m_Channels;
    ShaderKeywordSet m_Keywords = 0;
    std::vector<ParserValueParam> m_ValueParams;
    std::vector<ParserMatrixParam> m_MatrixParams;
    std::vector<ParserTextureParam> m_TextureParams;
    std::vector<ParserBufferParam> m_BufferParams;
    std::vector<ParserConstantBuffer> m_ConstantBuffers;
    std::vector<ParserBufferBinding> m_ConstantBufferBindings;

    ParserSubProgram();

    // The mask of the keywords' indices; names past the 64th keyword add no bit.
    void SetKeywords(const std::vector<std::string>& names);
    void AddConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBinding(const std::string& name, int index);
    // Value and matrix parameters go into the last constant buffer declared so far, or
    // into the sub-program's own lists when none is declared yet.
    void AddValueParam(const std::string& name, int valueType, int index, int dim);
    void AddMatrixParam(const std::string& name, int valueType, int index, int rows);
    void AddTextureParam(const std::string& name, int unit, int dimension, int sampler);
    void AddBufferParam(const std::string& name, int index);
};

// One Program block: its sub-programs in text order (skipped ones are absent).
struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> m_SubPrograms;
};

// Program kinds: 1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp"; slot 0 is never filled.
constexpr int kParserProgramSlotCount = 6;

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

struct ParserBasePass
{
    int m_Kind;
    explicit ParserBasePass(int kind) : m_Kind(kind) {}
    virtual ~ParserBasePass() = default;
};

struct ParserPass : ParserBasePass
{
    std::string m_Name;
    ParserPassState m_State;
    TagMap m_Tags;
    int m_LOD;
    std::vector<TextureStage> m_TextureStages;
    std::unique_ptr<ParserProgram> m_Programs[kParserProgramSlotCount];

    // Name, render state, tags and LOD from the state block; no stages, no programs.
    explicit ParserPass(const ParserState& state);
};

struct ParserUsePass : ParserBasePass
{
    std::string m_Name; // shader name, '/', pass name, exactly as written
    explicit ParserUsePass(const std::string& name) : ParserBasePass(kParserPassUse), m_Name(name) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string m_Name;        // upper-cased
    std::string m_TextureName; // as written; empty = the default grab texture
    TagMap m_Tags;
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> m_Passes;
    TagMap m_Tags;
    int m_LOD = 0;
};

struct ParserShader
{
    ParserPropertyList m_Properties;
    std::vector<std::unique_ptr<ParserSubShader>> m_SubShaders; // Category nesting flattened
    std::string m_Name;
    std::string m_CustomEditorName;
    std::string m_FallbackName; // empty = none
    std::vector<std::pair<std::string, std::string>> m_DependencyNames;
    bool m_FallbackOff = false;
};

// Channel bindings.
void ClearChannelBindings(VertexChannelMap& map);
// Valid pairs: any source to target 0 or 13-28; 0 to 1; 1 to 3; 2 to 2; 3, 4 or 5 to
// 4-12. Sources outside 0-5 (an unknown channel name) are never valid. An invalid pair
// records "Invalid channel binding (%d to %d)" (line 0, an error).
[[nodiscard]] bool ValidateChannelBinding(int source, int target, ShaderErrorSet& errors);
// Binds unless the validate flag is set and the pair is invalid; a source outside
// 0-5 is refused with the same error even without validation.
[[nodiscard]] bool BindChannel(VertexChannelMap& map, int source, int target, bool validate,
                               ShaderErrorSet& errors);
// Copies every slot bound in source (slot 0 only marks its source channel).
void MergeChannelBindings(VertexChannelMap& destination, const VertexChannelMap& source);

// ASCII a-z to A-Z; other bytes unchanged.
std::string ToUpperASCII(const std::string& text);
} // namespace ShaderLab
