#pragma once
// Device programs made from program text, the description of their parameters, and how
// the current values of all parameters are gathered into one value buffer the devices
// consume.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"

#include <cstdint>
#include <string>
#include <vector>

class ShaderErrorSet;

class GpuProgram
{
public:
    GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;

    // Binds the program's values and textures laid out as PrepareValues writes them.
    virtual void Apply(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    [[nodiscard]] virtual bool IsSupported() const { return !m_NotSupported; }

    int GetProgramType() const { return m_ProgramType; }

protected:
    int m_ProgramType = -1;
    bool m_NotSupported = false;
};

// A program holding GL program objects and its source text.
class GpuProgramGL : public GpuProgram
{
protected:
    std::string m_SourceText;
    uint64_t m_Programs[2] = {0, 0};
};

// Property IDs a pass reads, sorted, with a byte counter that grows by the value size of
// every parameter that reads one of them.
struct UsedPropertyList
{
    std::vector<int> ids;
    int byteCount = 0;
};

// Upper bound of the floats one matrix item of the value buffer holds.
constexpr int kMaxMatrixParamFloats = 16;

class GpuProgramParameters
{
public:
    enum ValueType
    {
        kShaderParamFloat = 0,
        kShaderParamInt = 1,
        kShaderParamBool = 2,
        kShaderParamHalf = 3,
        kShaderParamShort = 4,
    };

    struct ValueParameter
    {
        int m_Name;
        int m_Index; // uniform location, or byte offset inside its constant buffer
        int m_ArraySize;
        int m_Type;
        uint8_t m_RowCount;
        uint8_t m_ColCount;
    };
    struct TextureParameter
    {
        int m_Name;
        int m_Index;
        int m_SamplerIndex;
        int m_Dim;
    };
    struct BufferParameter
    {
        int m_Name;
        int m_Index;
    };
    struct ConstantBuffer
    {
        int m_Name = -1;
        std::vector<ValueParameter> m_ValueParams;
        int m_Size = 0; // rounded up to a multiple of 16
        int m_BindIndex = -1;
    };
    struct BuiltinParam
    {
        int location = -1;
        int16_t rows = 0;
        int16_t columns = 0;
        int constantBuffer = -1;
    };

    enum State
    {
        kEmpty = 0,
        kDirty = 1,
        kReady = 2,
    };

    GpuProgramParameters() = default;

    void AddVectorParam(int location, int type, int dimension, const char* name, int constantBuffer,
                        UsedPropertyList* used);
    // Refused, with an error, when rows x columns exceeds the 16 floats an item holds.
    void AddMatrixParam(int location, int type, const char* name, int rows, int columns, int constantBuffer,
                        UsedPropertyList* used);
    void AddTextureParam(int unit, int samplerUnit, const char* name, int dimension, UsedPropertyList* used);
    void AddBufferParam(int bindIndex, const char* name, UsedPropertyList* used);
    int AddConstantBuffer(const char* name, int size, int bindIndex);

    void MakeReady();
    void MakeReadyIfDirty()
    {
        if (m_State == kDirty)
            MakeReady();
    }

    const ValueParameter* FindValueParam(int name, int* outConstantBuffer) const;
    const TextureParameter* FindTextureParam(int name, int dimension) const;

    // Writes every value at `write` (buffer start `start`); answers the end of the values.
    uint8_t* PrepareValues(const ShaderLab::PropertySheet* props, uint8_t* write, uint8_t* start,
                           struct ShaderPropertyPatches* patches, bool* outUnpatchable) const;

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinParam& GetBuiltinDeviceMatrix(int index) const { return m_BuiltinMatrices[index]; }
    const BuiltinParam& GetBuiltinScale() const { return m_BuiltinScale; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetState() const { return m_State; }
    // Fog-preparation state kept for the device: 2 when prepared for the current fog mode.
    int m_FogPreparedState = 0;

private:
    std::vector<ValueParameter>& ListFor(int constantBuffer);
    void CountUsed(int id, int bytes, UsedPropertyList* used);

    std::vector<ValueParameter> m_ValueParams;
    // Property ID (low 32 bits), constant-buffer index (16 bits, 0xFFFF none), entry index (top 16 bits).
    std::vector<uint64_t> m_NamedParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinParam m_BuiltinMatrices[kBuiltinDeviceMatrixCount];
    BuiltinParam m_BuiltinScale;
    int m_ValuesSize = 0;
    int m_State = kEmpty;
};

// Records of where recorded values came from, so they can be refreshed.
struct ShaderPropertyPatches
{
    struct ValuePatch
    {
        int name;
        const void* source; // null when the value was a default
        int bufferOffset;
    };
    struct TexturePatch
    {
        int texName;
        int matrixName;
        ShaderLab::TexEnv* texEnv;
        int dimension;
        int bufferOffset;
        uint8_t flags; // 1 the texture may change, 2 the matrix may change
    };
    std::vector<ValuePatch> floats, vectors, matrices, buffers;
    std::vector<TexturePatch> textures;

    void Clear();
};

// Write a literal-or-property value and record a patch when it came from the global
// sheet, the built-ins or a default.
void ResolveFloatWithPatch(ShaderPropertyPatches* patches, const ShaderLab::FloatVal& ref, float* destination,
                           const uint8_t* bufferStart, const ShaderLab::PropertySheet* props);
void ResolveColorWithPatch(ShaderPropertyPatches* patches, const ShaderLab::VectorVal& ref,
                           float destination[4], const uint8_t* bufferStart,
                           const ShaderLab::PropertySheet* props);
// Fills the record (its unit set by the caller) and records a texture patch for a value
// that may change; recordOffset is the record's byte offset in the value buffer. False
// when the slot came from the defaults.
[[nodiscard]] bool AddTexturePatch(ShaderPropertyPatches* patches, int& texName, int& matrixName,
                                   int dimension, ShaderLab::TextureBinding* record, int recordOffset,
                                   const ShaderLab::PropertySheet* props);

// Binds a texture record on the real device: the texture on the fragment stage and, for
// units 0 to 7, its transform.
void ApplyTextureBinding(int unit, int samplerUnit, const ShaderLab::TextureBinding& binding);

struct GpuProgramCreationOutput
{
    bool perFogModeParamsEnabled = false;
    GpuProgramParameters* params = nullptr;
    ShaderErrorSet* errors = nullptr;
    VertexChannelMap* channels = nullptr;
    UsedPropertyList* usedProperties = nullptr;

    GpuProgramCreationOutput() = default;
    GpuProgramCreationOutput(const GpuProgramCreationOutput&) = delete;
    GpuProgramCreationOutput& operator=(const GpuProgramCreationOutput&) = delete;
    ~GpuProgramCreationOutput();

    GpuProgramParameters& CreateParams();
    VertexChannelMap& CreateChannelMap();
    ShaderErrorSet& GetOrCreateErrors();
};

// Program kinds a device area can make from program text.
enum GpuProgramKind
{
    kGpuProgramGLES = 0,  // text after "!!GLES" or "!!GLES3"
    kGpuProgramMetal = 1, // whole text starting "metal_vs" or "metal_fs"
    kGpuProgramKindCount = 2,
};
using GpuProgramFactory = GpuProgram* (*)(const std::string& text, GpuProgramCreationOutput& output);
// The device areas register their program factories when they start.
void RegisterGpuProgramFactory(int kind, GpuProgramFactory factory);
[[nodiscard]] bool HasGpuProgramFactory(int kind);

// Whether a program text can run on the current device.
[[nodiscard]] bool IsGpuProgramTypeSupported(const char* text);
// The device program for a text, or null (errors go to the output's error set).
GpuProgram* CreateGpuProgramFromText(const std::string& text, GpuProgramCreationOutput& output);

std::string StringToUpper(const std::string& text);
