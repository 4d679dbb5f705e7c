#pragma once
// The render state of one normal pass: blending, depth, culling and offset, stencil,
// alpha test, fixed-function lighting, material and fog, plus its six program slots.
// Values may be literals or material properties, so device state objects are made per
// state key (a hash of the property values) and cached here.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"

#include <cstddef>
#include <vector>

struct UsedPropertyList;
struct VertexChannelMap;

namespace ShaderLab
{
class Program;
class PropertySheet;
class SubProgram;
class RuntimeShader;
struct ParserPassState;

// The capabilities, the pass context and the error shader's records live in the shader area's
// state (Runtime/Shaders/ShadersState.h): valid while the area runs; without it the error shader
// is none and setting it keeps nothing.

// What the device can run, as the shader system asks it. Defaults describe an OpenGL ES
// 2.0 device: no fixed-function passes.
struct ShaderCaps
{
    bool hasFixedFunction = false;
    bool hasBlendColorFactors = true; // source 3/6, destination 2/4
    bool hasSeparateAlphaBlend = true;
    bool hasBlendSub = true;       // operations 1, 2
    bool hasBlendMinMax = true;    // operations 3, 4
    bool hasBlendLogicOps = false; // operations 5..20
    bool hasNativeShadowMap = false;
    int maxTexUnits = 8;
    bool renderTexturesEnabled = true;
    int npotRenderTextureSupport = 1; // 0 none
    bool hasGrabScreen = true;
};
ShaderCaps& GetShaderCaps();

// What the render loop decides for every pass it applies.
struct PassRenderContext
{
    ShaderKeywordSet keywords = 0; // the global keyword set
    int sceneFogMode = 0;          // 0 off, 1 linear, 2 exp, 3 exp2
    bool stencilEnabled = true;    // cleared while deferred lighting draws
};
PassRenderContext& GetPassRenderContext();

// The error shader's runtime shader (drawn when a pass cannot bind its programs), and
// the instance IDs of the shaders that were drawn with it (duplicates kept).
void SetDefaultRuntimeShader(RuntimeShader* shader);
RuntimeShader* GetDefaultRuntimeShader();
std::vector<int>& GetShadersDrawnWithErrorShader();

// Float state values become integers only through these: NaN gives `low` (or 0 for the
// unclamped forms), and the value is clamped before it is converted.
int ClampStateValue(float value, int low, int high);
uint8_t StateMaskBits(float value); // the low 8 bits of the truncated value

struct StencilOpValues
{
    FloatVal comp, pass, fail, zFail;
};
[[nodiscard]] bool IsDefaultStencilOp(const StencilOpValues& op);

// MurmurHash2A (seed 0x9747B28C) of the float values of `ids` looked up in `sheet` (then
// the global sheet, then defaults); 0 for no IDs.
uint32_t HashFloatProperties(const std::vector<int>& ids, const PropertySheet* sheet);
constexpr uint32_t kStateHashSeed = 0x9747B28C;

// The value bytes `value` occupies in the pass's use record; ordinary IDs only.
void RegisterPropertyUse(std::vector<int>* subShaderIDs, UsedPropertyList* passUse, int id, int bytes);
void RegisterVectorUse(std::vector<int>* subShaderIDs, UsedPropertyList* passUse, const VectorVal& value);

class ShaderState
{
public:
    struct DeviceStateEntry
    {
        int key;
        DeviceBlendState* blend;
        DeviceDepthState* depth;
        DeviceRasterState* raster;
        DeviceStencilState* stencil;
    };
    // Per-pass bound: keys are hashes of free property values, so without a bound a
    // material animating a blend property would add an entry per frame. Entry 0 (made at
    // build time) is never replaced; past the bound the newest slot is reused.
    static constexpr size_t kMaxDeviceStateEntries = 64;

    ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;
    ~ShaderState();
    void ReleasePrograms();

    void FromParserState(const ParserPassState& state, std::vector<int>* subShaderIDs,
                         UsedPropertyList* passUse);
    // Takes a reference on `program`; answers its vertex channels, 0 for null or
    // unsupported (which marks the state unsupported).
    int SetProgram(int kind, Program* program);
    void CreateDeviceStates(int key, const PropertySheet* sheet);
    // The four descriptors of a key, resolved against `sheet`.
    void ResolveDescriptors(const PropertySheet* sheet, BlendDescriptor& blend, DepthDescriptor& depth,
                            RasterDescriptor& raster, StencilDescriptor& stencil) const;
    void CollectDeviceStatePropertyIDs(const PropertySheet* defaultSheet, std::vector<int>& shaderIDs);
    [[nodiscard]] bool IsSupported() const;
    // False when the error shader's programs were substituted.
    [[nodiscard]] bool SelectPrograms(int shaderInstanceID, SubProgram* out[kShaderTypeCount]);
    const VertexChannelMap* Apply(int key, const PropertySheet* sheet, int shaderInstanceID);
    [[nodiscard]] bool UsesShadowKeywords() const;
    void ReleaseDeviceStates() { m_DeviceStates.clear(); }

    Program* GetProgram(int kind) const { return m_Programs[kind]; }
    const std::vector<DeviceStateEntry>& GetDeviceStates() const { return m_DeviceStates; }
    const std::vector<int>& GetDeviceStatePropertyIDs() const { return m_DeviceStatePropertyIDs; }
    [[nodiscard]] bool HasUndeclaredStateProperty() const { return m_HasUndeclaredStateProperty; }

    std::vector<DeviceStateEntry> m_DeviceStates;
    FloatVal m_AlphaTestValue, m_Shininess;
    VectorVal m_Color, m_MatDiffuse, m_MatAmbient, m_MatSpecular, m_MatEmission;
    FloatVal m_StencilRef;
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    FloatVal m_FogStart, m_FogEnd, m_FogDensity;
    VectorVal m_FogColor;
    int m_FogMode = -1;
    int m_ColorMaterial = 0;
    Program* m_Programs[kShaderTypeCount] = {};
    bool m_ProgramUnsupported = false;
    std::vector<int> m_DeviceStatePropertyIDs;
    bool m_HasUndeclaredStateProperty = false;
    FloatVal m_SrcBlend, m_DstBlend, m_SrcBlendAlpha, m_DstBlendAlpha, m_BlendOp, m_BlendOpAlpha, m_ColorMask,
        m_AlphaTestFunc, m_AlphaToMask, m_ZWrite, m_ZTest, m_Cull, m_OffsetUnits, m_OffsetFactor,
        m_StencilReadMask, m_StencilWriteMask;
    StencilOpValues m_StencilOps[3]; // both faces, front, back
};

// A value as the pass uses it: the literal when its property ID is -1, else the sheet's
// value (built-in values, the sheet, the global sheet, the default). A vector with its own
// property ID is looked up whole; otherwise each component resolves on its own.
float ResolveFloatVal(const FloatVal& value, const PropertySheet* sheet);
void ResolveVectorVal(const VectorVal& value, const PropertySheet* sheet, float out[4]);

// The fixed-function pass state values. Resolved afresh at every call, so a material
// property change shows at the next pass without rebuilding it; while the device records
// a display list they pass the unresolved values on to its recording forms instead.
void ApplyAlphaTestState(const DeviceBlendState* blend, const FloatVal& alphaRef, const PropertySheet* sheet);
void ApplyMaterialState(const VectorVal& ambient, const VectorVal& diffuse, const VectorVal& specular,
                        const VectorVal& emission, const FloatVal& shininess, const PropertySheet* sheet);
void ApplyColorState(const VectorVal& color, const PropertySheet* sheet);
// The device's fog parameters take the density resolved in both forms.
void ApplyFogState(int fogMode, const FloatVal& start, const FloatVal& end, const FloatVal& density,
                   const VectorVal& color, const PropertySheet* sheet);
} // namespace ShaderLab
