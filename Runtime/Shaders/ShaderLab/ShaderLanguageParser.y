/* The shader language grammar: LALR(1) with default reductions and no error
 * productions. The first token without an action stops the parse with "syntax error".
 *
 * Render state is kept on the state-block stack (ShaderLanguage.h): every block that
 * opens pushes a copy of the enclosing one, commands change the top, and passes copy
 * the top when they close. Token strings come from the per-parse arena: every action
 * copies what it keeps and gives the token strings back. A string is only given back
 * by the action that ends its rule, never by a mid-rule action, so the destructors
 * that run on a syntax error never give one back twice.
 */

%code requires {
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include <cstdint>
#include <string>
#include <vector>

struct VertexChannelMap;
namespace ShaderLab
{
struct ParserSubShader;
struct ParserBasePass;
struct ParserGrabPass;
struct ParserProgram;
struct ParserSubProgram;
struct ParserTexEnv;

// Four plain floats of a vector literal.
struct ParserFloat4
{
    float v[4];
};
} // namespace ShaderLab
}

%code {
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ParseTree.h"
#include "Runtime/Shaders/ShaderLab/ScratchStringArena.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "base/Utilities/StringUtilities.h"

#include <climits>
#include <cstring>

using namespace ShaderLab;

static int shaderlab_lex()
{
    return NextToken();
}

static void shaderlab_error(const char* message)
{
    ReportParseError(message);
}

namespace
{
ParserContext& Context()
{
    return GetParserContext();
}

ShaderErrorSet& Errors()
{
    return *GetParserContext().errors;
}

// The state block that encloses the top one (Material, Fog and Stencil blocks write
// their fields back into it).
ParserState& EnclosingParserState()
{
    auto& stack = GetParserContext().stateStack;
    return *stack[stack.size() - 2];
}

FloatVal LiteralFloat(float value)
{
    return MakeFloatVal(value, -1);
}

FloatVal PropertyFloat(char* name)
{
    FloatVal value = MakeFloatVal(0, FastPropertyName::Init(name));
    ReleaseTokenString(name);
    return value;
}

int PropertyID(char* name)
{
    int id = FastPropertyName::Init(name);
    ReleaseTokenString(name);
    return id;
}

std::string TakeString(char* text)
{
    std::string copy = text;
    ReleaseTokenString(text);
    return copy;
}

// Numbers used as indexes, counts, sizes or LOD are truncated toward zero. Beyond the int range
// they saturate, and NaN counts as 0: converting them as they are is undefined.
int TruncateToInt(float value)
{
    if (value != value)
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

uint32_t MakeCombiner(int scale, int firstSource, int operation, int secondSource)
{
    return (static_cast<uint32_t>(scale) << 24) | (static_cast<uint32_t>(firstSource) << 16) |
           (static_cast<uint32_t>(operation) << 8) | static_cast<uint32_t>(secondSource);
}

// A tag list merged into a block: a key already present keeps its value.
void MergeTags(TagMap& destination, TagMap* list)
{
    for (const auto& entry : *list)
        destination.insert(entry);
    delete list;
}

void ClearProgramSlots()
{
    for (auto& slot : Context().programs)
        slot.reset();
}

int ProgramKindFromName(const char* name)
{
    static const char* const kKinds[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
    {
        if (std::strcmp(name, kKinds[i]) == 0)
            return i + 1;
    }
    return 0;
}

void AddProgram(char* kindName, ParserProgram* program)
{
    int kind = ProgramKindFromName(kindName);
    int line = GetCurrentScanLine();
    if (kind == 0)
    {
        Errors().AddError("Shader program had errors", line, false);
        delete program;
    }
    else
    {
        auto& slot = Context().programs[kind];
        if (slot)
            Errors().AddError(FormatString("Shader program of type '%s' already exists", kindName), line, false);
        slot.reset(program);
    }
    ReleaseTokenString(kindName);
}

void AddSubProgramValueParam(ParserSubProgram* subProgram, int valueType, float index, char* name, int dim)
{
    if (subProgram != nullptr)
        subProgram->AddValueParam(name, valueType, TruncateToInt(index), dim);
    ReleaseTokenString(name);
}

void AddSubProgramMatrixParam(ParserSubProgram* subProgram, int valueType, float index, char* name, int rows)
{
    if (subProgram != nullptr)
        subProgram->AddMatrixParam(name, valueType, TruncateToInt(index), rows);
    ReleaseTokenString(name);
}

void AddSubProgramTextureParam(ParserSubProgram* subProgram, char* name, int dimension, int unit, int sampler)
{
    if (subProgram != nullptr)
        subProgram->AddTextureParam(name, unit, dimension, sampler);
    ReleaseTokenString(name);
}

void AddPropertyVector(int kind, std::vector<std::string>* attributes, char* name, char* description,
                       const ParserFloat4& value)
{
    auto& list = Context().shader->m_Properties;
    if (kind == kParserPropertyColor)
        AddColorProperty(list, name, description, *attributes, value.v);
    else
        AddVectorProperty(list, name, description, *attributes, value.v);
    delete attributes;
    ReleaseTokenString(name);
    ReleaseTokenString(description);
}
} // namespace
}

%define api.prefix {shaderlab_}
%define api.token.prefix {TOK_}
%token-table
%expect 0

%union {
    int intValue;
    float floatValue;
    char* stringValue;
    uint32_t combiner;
    ShaderLab::FloatVal floatVal;
    ShaderLab::VectorVal vectorVal;
    ShaderLab::ParserFloat4 float4;
    ShaderLab::ParserSubShader* subShader;
    ShaderLab::ParserBasePass* pass;
    ShaderLab::ParserGrabPass* grabPass;
    ShaderLab::ParserProgram* program;
    ShaderLab::ParserSubProgram* subProgram;
    ShaderLab::ParserTexEnv* texEnv;
    ShaderLab::TextureStage* stage;
    std::vector<ShaderLab::TextureStage>* stages;
    ShaderLab::TagMap* tags;
    VertexChannelMap* channels;
    std::vector<std::string>* strings;
}

%token <stringValue> IDENT STRING BRACKETED_NAME
%token <floatValue> NUMBER
%token <intValue> CULL_MODE BLEND_FACTOR BLEND_OP COMPARE_FUNC TEXGEN_MODE COLOR_MASK_VALUE CHANNEL FOG_MODE
%token <intValue> COMBINER_SOURCE TEXTURE_DIMENSION COLOR_MATERIAL_MODE STENCIL_OP
%token ON OFF
%token Properties Range BindChannels Tags LOD Shader SubShader Category Fallback Dependency CustomEditor
%token SeparateSpecular Offset Name ZWrite AlphaToMask Cull Material Ambient Diffuse Specular Emission
%token Shininess Lighting GpuProgramID Bind ZTest AlphaTest Fog Stencil ColorMask ColorMaterial Blend BlendOp
%token Pass GrabPass UsePass Program SubProgram Color
%token SetTexture Float Vector Matrix MatrixHalf Keywords ConstBuffer BindCB SetBuffer VectorInt ScalarInt
%token VectorBool ScalarBool VectorHalf ScalarHalf VectorShort ScalarShort
%token ConstantColor Combine Quad Double Lerp Dot3 Dot3RGBA LightmapMode One TexGen
%token Mode Density
%token Ref ReadMask WriteMask Comp CompFront CompBack StencilPass Fail ZFail PassFront FailFront ZFailFront
%token PassBack FailBack ZFailBack

%type <subShader> subshader_body
%type <pass> pass
%type <grabPass> grab_body
%type <program> program_body
%type <subProgram> subprogram_body
%type <texEnv> texture_options
%type <stage> texture_stage stage_commands
%type <stages> texture_stages
%type <tags> tags
%type <channels> bindings
%type <strings> attributes strings
%type <floatVal> float_value switch_value compare_value cull_value blend_factor blend_op color_mask stencil_op
%type <vectorVal> color_value
%type <float4> vector_literal
%type <combiner> combiner
%type <intValue> source op scale on_off

%destructor { ReleaseTokenString($$); } <stringValue>
%destructor { delete $$; } <subShader> <pass> <grabPass> <program> <subProgram> <texEnv> <stage> <stages>
%destructor { delete $$; } <tags> <channels> <strings>

%start shader

%%

/* Shader level */

shader
    : Shader STRING
        {
            Context().shader->m_Name = $2;
            g_CurrentShaderName() = $2;
        }
      '{' properties shader_body '}'
        { ReleaseTokenString($2); }
    ;

shader_body
    : %empty
    | shader_body category
    | shader_body subshader
    | shader_body fallback
    | shader_body custom_editor
    ;

category
    : Category '{' { PushParserState(); } state_commands shader_body '}'
        { PopParserState(); }
    ;

subshader
    : SubShader '{' { PushParserState(); } subshader_body '}'
        {
            $4->m_Tags = TopParserState().m_Tags;
            $4->m_LOD = TopParserState().m_LOD;
            PopParserState();
            Context().shader->m_SubShaders.emplace_back($4);
        }
    ;

subshader_body
    : state_commands pass
        {
            $$ = new ParserSubShader;
            $$->m_Passes.emplace_back($2);
        }
    | subshader_body state_commands pass
        {
            $1->m_Passes.emplace_back($3);
            $$ = $1;
        }
    ;

fallback
    : Fallback STRING
        { Context().shader->m_FallbackName = TakeString($2); }
    | Fallback STRING ',' NUMBER
        { Context().shader->m_FallbackName = TakeString($2); }
    | Fallback OFF
        { Context().shader->m_FallbackOff = true; }
    | Dependency STRING '=' STRING
        {
            Context().shader->m_DependencyNames.emplace_back($2, $4);
            ReleaseTokenString($2);
            ReleaseTokenString($4);
        }
    ;

custom_editor
    : CustomEditor STRING
        { Context().shader->m_CustomEditorName = TakeString($2); }
    ;

/* Passes */

pass
    : Pass '{'
        {
            PushParserState();
            ClearProgramSlots();
        }
      state_commands texture_stages '}'
        {
            auto* pass = new ParserPass(TopParserState());
            pass->m_TextureStages = std::move(*$5);
            delete $5;
            for (int kind = 0; kind < kParserProgramSlotCount; ++kind)
                pass->m_Programs[kind] = std::move(Context().programs[kind]);
            PopParserState();
            $$ = pass;
        }
    | GrabPass '{' grab_body '}'
        { $$ = $3; }
    | UsePass STRING
        { $$ = new ParserUsePass(TakeString($2)); }
    ;

grab_body
    : %empty
        { $$ = new ParserGrabPass; }
    | grab_body Tags '{' tags '}'
        {
            MergeTags($1->m_Tags, $4);
            $$ = $1;
        }
    | grab_body Name STRING
        {
            $1->m_Name = ToUpperASCII(TakeString($3));
            $$ = $1;
        }
    | grab_body STRING
        {
            $1->m_TextureName = TakeString($2);
            $$ = $1;
        }
    ;

/* Properties */

properties
    : %empty
    | Properties '{' property_list '}'
    ;

property_list
    : %empty
    | property_list property
    ;

property
    : attributes IDENT '(' STRING ',' Color ')' '=' vector_literal
        { AddPropertyVector(kParserPropertyColor, $1, $2, $4, $9); }
    | attributes IDENT '(' STRING ',' Float ')' '=' vector_literal
        { AddPropertyVector(kParserPropertyVector, $1, $2, $4, $9); }
    | attributes IDENT '(' STRING ',' Vector ')' '=' vector_literal
        { AddPropertyVector(kParserPropertyVector, $1, $2, $4, $9); }
    | attributes IDENT '(' STRING ',' Float ')' '=' NUMBER
        {
            AddFloatProperty(Context().shader->m_Properties, $2, $4, *$1, $9);
            delete $1;
            ReleaseTokenString($2);
            ReleaseTokenString($4);
        }
    | attributes IDENT '(' STRING ',' Range '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            const float value[3] = {$14, $8, $10};
            AddRangeProperty(Context().shader->m_Properties, $2, $4, *$1, value);
            delete $1;
            ReleaseTokenString($2);
            ReleaseTokenString($4);
        }
    | attributes IDENT '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING
        {
            ParserTexEnv texEnv;
            texEnv.m_DefaultTextureName = $9;
            texEnv.m_Dimension = $6;
            AddTextureProperty(Context().shader->m_Properties, $2, $4, *$1, texEnv);
            delete $1;
            ReleaseTokenString($2);
            ReleaseTokenString($4);
            ReleaseTokenString($9);
        }
    | attributes IDENT '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_options '}'
        {
            // The dimension of the property type wins over one inside the options.
            $11->m_DefaultTextureName = $9;
            $11->m_Dimension = $6;
            AddTextureProperty(Context().shader->m_Properties, $2, $4, *$1, *$11);
            delete $11;
            delete $1;
            ReleaseTokenString($2);
            ReleaseTokenString($4);
            ReleaseTokenString($9);
        }
    ;

attributes
    : %empty
        { $$ = new std::vector<std::string>; }
    | attributes BRACKETED_NAME
        {
            $1->push_back(TakeString($2));
            $$ = $1;
        }
    ;

texture_options
    : %empty
        { $$ = new ParserTexEnv; }
    | texture_options TEXTURE_DIMENSION
        {
            $1->m_Dimension = $2;
            $$ = $1;
        }
    | texture_options TexGen TEXGEN_MODE
        {
            $1->m_TexGenMode = $3;
            $$ = $1;
        }
    | texture_options Matrix BRACKETED_NAME
        {
            $1->m_MatrixName = TakeString($3);
            $$ = $1;
        }
    | texture_options LightmapMode
        { $$ = $1; }
    ;

vector_literal
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')'
        { $$ = ParserFloat4{{$2, $4, $6, $8}}; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')'
        { $$ = ParserFloat4{{$2, $4, $6, 1.0f}}; }
    ;

/* State commands: in a Category, before each pass of a SubShader, and inside a Pass */

state_commands
    : %empty
    | state_commands command
    ;

command
    : LOD NUMBER
        { TopParserState().m_LOD = TruncateToInt($2); }
    | Name STRING
        { TopParserState().m_Name = ToUpperASCII(TakeString($2)); }
    | Tags '{' tags '}'
        { MergeTags(TopParserState().m_Tags, $3); }
    | BindChannels '{' bindings '}'
        {
            MergeChannelBindings(TopParserState().m_Channels, *$3);
            delete $3;
        }
    | Material '{' { PushParserState(); } material_commands '}'
        {
            ParserState& inner = TopParserState();
            ParserState& outer = EnclosingParserState();
            outer.m_MatAmbient = inner.m_MatAmbient;
            outer.m_MatDiffuse = inner.m_MatDiffuse;
            outer.m_MatSpecular = inner.m_MatSpecular;
            outer.m_MatEmission = inner.m_MatEmission;
            outer.m_Shininess = inner.m_Shininess;
            PopParserState();
        }
    | Fog '{' { PushParserState(); } fog_commands '}'
        {
            ParserState& inner = TopParserState();
            ParserState& outer = EnclosingParserState();
            outer.m_FogColor = inner.m_FogColor;
            outer.m_FogMode = inner.m_FogMode;
            outer.m_FogDensity = inner.m_FogDensity;
            outer.m_FogStart = inner.m_FogStart;
            outer.m_FogEnd = inner.m_FogEnd;
            PopParserState();
        }
    | Stencil '{' { PushParserState(); } stencil_commands '}'
        {
            ParserState& inner = TopParserState();
            ParserState& outer = EnclosingParserState();
            for (int face = 0; face < kStencilFaceSetCount; ++face)
                outer.m_StencilOp[face] = inner.m_StencilOp[face];
            outer.m_StencilReadMask = inner.m_StencilReadMask;
            outer.m_StencilWriteMask = inner.m_StencilWriteMask;
            outer.m_StencilRef = inner.m_StencilRef;
            PopParserState();
        }
    | Color color_value
        { TopParserState().m_Color = $2; }
    | Lighting on_off
        { TopParserState().m_Lighting = $2 != 0; }
    | SeparateSpecular on_off
        { TopParserState().m_SeparateSpecular = $2 != 0; }
    | AlphaToMask switch_value
        { TopParserState().m_AlphaToMask = $2; }
    | ZWrite switch_value
        { TopParserState().m_ZWrite = $2; }
    | ZTest compare_value
        { TopParserState().m_ZTest = $2; }
    | ZTest ON
        { TopParserState().m_ZTest = LiteralFloat(4); }
    | ZTest OFF
        { TopParserState().m_ZTest = LiteralFloat(0); }
    | AlphaTest compare_value float_value
        {
            TopParserState().m_AlphaTestFunc = $2;
            TopParserState().m_AlphaTestValue = $3;
        }
    | AlphaTest ON float_value
        {
            TopParserState().m_AlphaTestFunc = LiteralFloat(4);
            TopParserState().m_AlphaTestValue = $3;
        }
    | AlphaTest OFF
        { TopParserState().m_AlphaTestFunc = LiteralFloat(0); }
    | Cull cull_value
        { TopParserState().m_Cull = $2; }
    | Cull OFF
        { TopParserState().m_Cull = LiteralFloat(0); }
    | Blend blend_factor blend_factor ',' blend_factor blend_factor
        {
            ParserState& state = TopParserState();
            state.m_SrcBlend = $2;
            state.m_DstBlend = $3;
            state.m_SrcBlendAlpha = $5;
            state.m_DstBlendAlpha = $6;
        }
    | Blend blend_factor blend_factor
        {
            ParserState& state = TopParserState();
            state.m_SrcBlend = $2;
            state.m_DstBlend = $3;
            state.m_SrcBlendAlpha = $2;
            state.m_DstBlendAlpha = $3;
        }
    | Blend OFF
        {
            ParserState& state = TopParserState();
            state.m_SrcBlend = LiteralFloat(1);
            state.m_DstBlend = LiteralFloat(0);
            state.m_SrcBlendAlpha = LiteralFloat(1);
            state.m_DstBlendAlpha = LiteralFloat(0);
        }
    | BlendOp blend_op ',' blend_op
        {
            TopParserState().m_BlendOp = $2;
            TopParserState().m_BlendOpAlpha = $4;
        }
    | BlendOp blend_op
        {
            TopParserState().m_BlendOp = $2;
            TopParserState().m_BlendOpAlpha = $2;
        }
    | ColorMask color_mask
        { TopParserState().m_ColorMask = $2; }
    | ColorMaterial COLOR_MATERIAL_MODE
        { TopParserState().m_ColorMaterial = $2; }
    | Offset float_value ',' float_value
        {
            TopParserState().m_OffsetFactor = $2;
            TopParserState().m_OffsetUnits = $4;
        }
    | GpuProgramID NUMBER
        { TopParserState().m_GpuProgramID = TruncateToInt($2); }
    | Program STRING '{' program_body '}'
        { AddProgram($2, $4); }
    ;

tags
    : %empty
        { $$ = new TagMap; }
    | tags IDENT '=' IDENT
        {
            // Within one list a later pair with the same key replaces the earlier.
            (*$1)[GetShaderTagID($2)] = GetShaderTagID($4);
            ReleaseTokenString($2);
            ReleaseTokenString($4);
            $$ = $1;
        }
    | tags STRING '=' STRING
        {
            (*$1)[GetShaderTagID($2)] = GetShaderTagID($4);
            ReleaseTokenString($2);
            ReleaseTokenString($4);
            $$ = $1;
        }
    ;

bindings
    : Bind STRING ',' CHANNEL
        {
            $$ = new VertexChannelMap;
            (void)BindChannel(*$$, ParseVertexChannelName(TakeString($2)), $4, true, Errors());
        }
    | bindings Bind STRING ',' CHANNEL
        {
            (void)BindChannel(*$1, ParseVertexChannelName(TakeString($3)), $5, true, Errors());
            $$ = $1;
        }
    ;

material_commands
    : %empty
    | material_commands Ambient color_value
        { TopParserState().m_MatAmbient = $3; }
    | material_commands Diffuse color_value
        { TopParserState().m_MatDiffuse = $3; }
    | material_commands Specular color_value
        { TopParserState().m_MatSpecular = $3; }
    | material_commands Emission color_value
        { TopParserState().m_MatEmission = $3; }
    | material_commands Shininess float_value
        { TopParserState().m_Shininess = $3; }
    ;

fog_commands
    : %empty
    | fog_commands Color color_value
        { TopParserState().m_FogColor = $3; }
    | fog_commands Mode FOG_MODE
        { TopParserState().m_FogMode = $3; }
    | fog_commands Density float_value
        { TopParserState().m_FogDensity = $3; }
    | fog_commands Range float_value ',' float_value
        {
            TopParserState().m_FogStart = $3;
            TopParserState().m_FogEnd = $5;
        }
    ;

stencil_commands
    : %empty
    | stencil_commands Ref float_value
        { TopParserState().m_StencilRef = $3; }
    | stencil_commands ReadMask float_value
        { TopParserState().m_StencilReadMask = $3; }
    | stencil_commands WriteMask float_value
        { TopParserState().m_StencilWriteMask = $3; }
    | stencil_commands Comp compare_value
        { TopParserState().m_StencilOp[kStencilFaceBoth].m_Comp = $3; }
    | stencil_commands StencilPass stencil_op
        { TopParserState().m_StencilOp[kStencilFaceBoth].m_Pass = $3; }
    | stencil_commands Fail stencil_op
        { TopParserState().m_StencilOp[kStencilFaceBoth].m_Fail = $3; }
    | stencil_commands ZFail stencil_op
        { TopParserState().m_StencilOp[kStencilFaceBoth].m_ZFail = $3; }
    | stencil_commands CompFront compare_value
        { TopParserState().m_StencilOp[kStencilFaceFront].m_Comp = $3; }
    | stencil_commands PassFront stencil_op
        { TopParserState().m_StencilOp[kStencilFaceFront].m_Pass = $3; }
    | stencil_commands FailFront stencil_op
        { TopParserState().m_StencilOp[kStencilFaceFront].m_Fail = $3; }
    | stencil_commands ZFailFront stencil_op
        { TopParserState().m_StencilOp[kStencilFaceFront].m_ZFail = $3; }
    | stencil_commands CompBack compare_value
        { TopParserState().m_StencilOp[kStencilFaceBack].m_Comp = $3; }
    | stencil_commands PassBack stencil_op
        { TopParserState().m_StencilOp[kStencilFaceBack].m_Pass = $3; }
    | stencil_commands FailBack stencil_op
        { TopParserState().m_StencilOp[kStencilFaceBack].m_Fail = $3; }
    | stencil_commands ZFailBack stencil_op
        { TopParserState().m_StencilOp[kStencilFaceBack].m_ZFail = $3; }
    ;

/* Fixed-function texture stages */

texture_stages
    : %empty
        { $$ = new std::vector<TextureStage>; }
    | texture_stages texture_stage
        {
            $1->push_back(*$2);
            delete $2;
            $$ = $1;
        }
    ;

texture_stage
    : SetTexture BRACKETED_NAME
        {
            $$ = new TextureStage;
            $$->m_TextureID = PropertyID($2);
        }
    | SetTexture BRACKETED_NAME '{' stage_commands '}'
        {
            $4->m_TextureID = PropertyID($2);
            $$ = $4;
        }
    ;

stage_commands
    : %empty
        { $$ = new TextureStage; }
    | stage_commands ConstantColor color_value
        {
            $1->m_ConstantColor = $3;
            $1->m_HasConstantColor = true;
            $$ = $1;
        }
    | stage_commands Combine combiner
        {
            $1->m_ColorCombiner = $3;
            $1->m_AlphaCombiner = $3;
            $$ = $1;
        }
    | stage_commands Combine combiner ',' combiner
        {
            $1->m_ColorCombiner = $3;
            $1->m_AlphaCombiner = $5 | kAlphaCombinerSourceBits;
            $$ = $1;
        }
    | stage_commands Matrix BRACKETED_NAME
        {
            $1->m_MatrixID = PropertyID($3);
            $$ = $1;
        }
    ;

combiner
    : source scale
        { $$ = MakeCombiner($2, $1, 0, 0); }
    | source op source scale
        { $$ = MakeCombiner($4, $1, $2, $3); }
    | source '*' source scale
        { $$ = MakeCombiner($4, $1, 1, $3); }
    | source '*' source '+' source scale
        { $$ = MakeCombiner($6, $1, 0xA0 + $3, $5); }
    | source '*' source '+' '-' source scale
        { $$ = MakeCombiner($7, $1, 0xC0 + $3, $6); }
    | source '*' source '-' source scale
        { $$ = MakeCombiner($6, $1, 0xE0 + $3, $5); }
    ;

source
    : COMBINER_SOURCE
        { $$ = $1; }
    | One '-' COMBINER_SOURCE
        { $$ = $3 + 8; }
    ;

scale
    : %empty
        { $$ = 1; }
    | Double
        { $$ = 2; }
    | Quad
        { $$ = 4; }
    ;

op
    : '+'
        { $$ = 2; }
    | '+' '-'
        { $$ = 3; }
    | '-'
        { $$ = 4; }
    | Dot3
        { $$ = 6; }
    | Dot3RGBA
        { $$ = 7; }
    | Lerp '(' COMBINER_SOURCE ')'
        { $$ = 0x80 + $3; }
    ;

/* Program blocks */

program_body
    : %empty
        { $$ = new ParserProgram; }
    | program_body SubProgram STRING '{'
        { Context().skipSubProgram = IsSubProgramForOtherPlatform(Context().rendererKind, $3); }
      subprogram_body '}'
        {
            if ($6 != nullptr)
                $1->m_SubPrograms.emplace_back($6);
            Context().skipSubProgram = false;
            ReleaseTokenString($3);
            $$ = $1;
        }
    | program_body SubProgram '{' subprogram_body '}'
        {
            if ($4 != nullptr)
                $1->m_SubPrograms.emplace_back($4);
            $$ = $1;
        }
    ;

subprogram_body
    : %empty
        { $$ = Context().skipSubProgram ? nullptr : new ParserSubProgram; }
    | subprogram_body STRING
        {
            if ($1 != nullptr)
                $1->m_ProgramText = $2;
            ReleaseTokenString($2);
            $$ = $1;
        }
    | subprogram_body Bind STRING CHANNEL
        {
            if ($1 != nullptr)
                (void)BindChannel($1->m_Channels, ParseVertexChannelName($3), $4, false, Errors());
            ReleaseTokenString($3);
            $$ = $1;
        }
    | subprogram_body Float NUMBER BRACKETED_NAME
        { AddSubProgramValueParam($1, 0, $3, $4, 1); $$ = $1; }
    | subprogram_body Vector NUMBER BRACKETED_NAME
        { AddSubProgramValueParam($1, 0, $3, $4, 4); $$ = $1; }
    | subprogram_body Vector NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramValueParam($1, 0, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body ScalarInt NUMBER BRACKETED_NAME
        { AddSubProgramValueParam($1, 1, $3, $4, 1); $$ = $1; }
    | subprogram_body VectorInt NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramValueParam($1, 1, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body ScalarBool NUMBER BRACKETED_NAME
        { AddSubProgramValueParam($1, 2, $3, $4, 1); $$ = $1; }
    | subprogram_body VectorBool NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramValueParam($1, 2, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body ScalarHalf NUMBER BRACKETED_NAME
        { AddSubProgramValueParam($1, 3, $3, $4, 1); $$ = $1; }
    | subprogram_body VectorHalf NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramValueParam($1, 3, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body ScalarShort NUMBER BRACKETED_NAME
        { AddSubProgramValueParam($1, 4, $3, $4, 1); $$ = $1; }
    | subprogram_body VectorShort NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramValueParam($1, 4, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body Matrix NUMBER BRACKETED_NAME
        { AddSubProgramMatrixParam($1, 0, $3, $4, 4); $$ = $1; }
    | subprogram_body Matrix NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramMatrixParam($1, 0, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body MatrixHalf NUMBER BRACKETED_NAME
        { AddSubProgramMatrixParam($1, 3, $3, $4, 4); $$ = $1; }
    | subprogram_body MatrixHalf NUMBER BRACKETED_NAME NUMBER
        { AddSubProgramMatrixParam($1, 3, $3, $4, TruncateToInt($5)); $$ = $1; }
    | subprogram_body SetTexture NUMBER BRACKETED_NAME TEXTURE_DIMENSION
        {
            int unit = TruncateToInt($3);
            AddSubProgramTextureParam($1, $4, $5, unit, unit);
            $$ = $1;
        }
    | subprogram_body SetTexture NUMBER BRACKETED_NAME TEXTURE_DIMENSION NUMBER
        {
            AddSubProgramTextureParam($1, $4, $5, TruncateToInt($3), TruncateToInt($6));
            $$ = $1;
        }
    | subprogram_body SetTexture BRACKETED_NAME TEXTURE_DIMENSION
        {
            int unit = $1 != nullptr ? static_cast<int>($1->m_TextureParams.size()) : 0;
            AddSubProgramTextureParam($1, $3, $4, unit, unit);
            $$ = $1;
        }
    | subprogram_body Keywords '{' strings '}'
        {
            if ($1 != nullptr)
                $1->SetKeywords(*$4);
            delete $4;
            $$ = $1;
        }
    | subprogram_body ConstBuffer STRING NUMBER
        {
            if ($1 != nullptr)
                $1->AddConstantBuffer($3, TruncateToInt($4));
            ReleaseTokenString($3);
            $$ = $1;
        }
    | subprogram_body BindCB STRING NUMBER
        {
            if ($1 != nullptr)
                $1->AddConstantBufferBinding($3, TruncateToInt($4));
            ReleaseTokenString($3);
            $$ = $1;
        }
    | subprogram_body SetBuffer NUMBER BRACKETED_NAME
        {
            if ($1 != nullptr)
                $1->AddBufferParam($4, TruncateToInt($3));
            ReleaseTokenString($4);
            $$ = $1;
        }
    ;

strings
    : %empty
        { $$ = new std::vector<std::string>; }
    | strings STRING
        {
            $1->push_back(TakeString($2));
            $$ = $1;
        }
    ;

/* Values */

float_value
    : NUMBER            { $$ = LiteralFloat($1); }
    | BRACKETED_NAME    { $$ = PropertyFloat($1); }
    ;

switch_value
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | ON                { $$ = LiteralFloat(1); }
    | OFF               { $$ = LiteralFloat(0); }
    ;

on_off
    : ON                { $$ = 1; }
    | OFF               { $$ = 0; }
    ;

compare_value
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | COMPARE_FUNC      { $$ = LiteralFloat($1); }
    ;

cull_value
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | CULL_MODE         { $$ = LiteralFloat($1); }
    ;

blend_factor
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | BLEND_FACTOR      { $$ = LiteralFloat($1); }
    ;

blend_op
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | BLEND_OP          { $$ = LiteralFloat($1); }
    ;

color_mask
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | COLOR_MASK_VALUE  { $$ = LiteralFloat($1); }
    | OFF               { $$ = LiteralFloat(0); }
    ;

stencil_op
    : BRACKETED_NAME    { $$ = PropertyFloat($1); }
    | STENCIL_OP        { $$ = LiteralFloat($1); }
    ;

color_value
    : '(' float_value ',' float_value ',' float_value ',' float_value ')'
        { $$ = VectorVal{{$2, $4, $6, $8}, -1}; }
    | '(' float_value ',' float_value ',' float_value ')'
        { $$ = VectorVal{{$2, $4, $6, LiteralFloat(1)}, -1}; }
    | BRACKETED_NAME
        { $$ = MakeVectorVal(0, 0, 0, 0, PropertyID($1)); }
    ;

%%

namespace ShaderLab
{
int ParseTokens()
{
    return shaderlab_parse();
}

std::string DescribeToken(int token)
{
    if (token == 0)
        return "end of input";
    if (token > 0 && token < 256)
        return FormatString("'%c'", static_cast<char>(token));
    std::string name = yytname[YYTRANSLATE(token)];
    switch (token)
    {
    case TOK_IDENT:
    case TOK_STRING:
    case TOK_BRACKETED_NAME:
    {
        // Line breaks are escaped so that one token stays on one line.
        std::string text;
        for (const char* c = shaderlab_lval.stringValue; *c != '\0'; ++c)
        {
            if (*c == '\n')
                text += "\\n";
            else if (*c == '\r')
                text += "\\r";
            else
                text += *c;
        }
        return name + "(\"" + text + "\")";
    }
    case TOK_NUMBER:
        return name + FormatString("(%g)", shaderlab_lval.floatValue);
    case TOK_CULL_MODE:
    case TOK_BLEND_FACTOR:
    case TOK_BLEND_OP:
    case TOK_COMPARE_FUNC:
    case TOK_TEXGEN_MODE:
    case TOK_COLOR_MASK_VALUE:
    case TOK_CHANNEL:
    case TOK_FOG_MODE:
    case TOK_COMBINER_SOURCE:
    case TOK_TEXTURE_DIMENSION:
    case TOK_COLOR_MATERIAL_MODE:
    case TOK_STENCIL_OP:
        return name + FormatString("(%d)", shaderlab_lval.intValue);
    default:
        return name;
    }
}
} // namespace ShaderLab
