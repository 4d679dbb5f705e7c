#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool StartsWithAny(const char* text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
    {
        if (StartsWith(text, prefix))
            return true;
    }
    return false;
}

bool IsRefusedDesktopProgram(const char* text)
{
    return StartsWithAny(text, {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"});
}

bool IsOtherPlatformProgram(const char* text)
{
    return StartsWithAny(text, {"vs_1_1",         "vs_2_0",         "vs_3_0",  "ps_2_0",      "ps_3_0",
                                "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",      "vs_5_0",
                                "ps_dx11",        "ps_4_0",         "ps_5_0",  "gs_4_0",      "gs_5_0",
                                "hs_5_0",         "ds_5_0",         "vs_360",  "ps_360",      "sce_vp_rsx",
                                "sce_fp_rsx",     "agal_vs",        "agal_ps", "sce_vp_psp2", "sce_fp_psp2",
                                "sce_vs",         "sce_ps",         "sce_hs",  "sce_ds",      "sce_gs"});
}

int CurrentRenderer()
{
    return IsGfxDevicePresent() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNone;
}

GpuProgram* MakeProgram(int kind, const std::string& text, GpuProgramCreationOutput& output)
{
    return HasGpuProgramFactory(kind) ? Zemra::GetGfxDeviceState()->programFactories[kind](text, output)
                                      : nullptr;
}

const char kATIfsMessage[] = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";

template <class T> void WriteValue(uint8_t*& write, const T& value)
{
    std::memcpy(write, &value, sizeof(T));
    write += sizeof(T);
}

void AddValuePatch(std::vector<ShaderPropertyPatches::ValuePatch>& list, int name, int source,
                   const void* value, const uint8_t* at, const uint8_t* start)
{
    using ShaderLab::PropertySheet;
    if (source == PropertySheet::kSourceGlobal || source == PropertySheet::kSourceBuiltin ||
        source == PropertySheet::kSourceDefault)
        list.push_back(
            {name, source == PropertySheet::kSourceDefault ? nullptr : value, static_cast<int>(at - start)});
}
} // namespace

void RegisterGpuProgramFactory(int kind, GpuProgramFactory factory)
{
    GfxDeviceState* state = Zemra::GetGfxDeviceState();
    if (state && kind >= 0 && kind < kGpuProgramKindCount)
        state->programFactories[kind] = factory;
}

bool HasGpuProgramFactory(int kind)
{
    const GfxDeviceState* state = Zemra::GetGfxDeviceState();
    return state && kind >= 0 && kind < kGpuProgramKindCount && state->programFactories[kind] != nullptr;
}

namespace
{
enum ProgramTextKind
{
    kTextRefused,      // desktop and other platforms' programs
    kTextATIfs,        // refused with a console line
    kTextGLES3,        // "!!GLES3": OpenGL ES 3.0
    kTextGLES,         // "!!GLES": OpenGL ES 2.0
    kTextMetal,        // "metal_vs", "metal_fs"
    kTextUnrecognised, // everything else
};

ProgramTextKind ClassifyProgramText(const char* text)
{
    if (IsRefusedDesktopProgram(text))
        return kTextRefused;
    if (StartsWith(text, "!!GLES3"))
        return kTextGLES3;
    if (StartsWith(text, "!!GLES"))
        return kTextGLES;
    if (StartsWith(text, "!!ATIfs1.0"))
        return kTextATIfs;
    if (IsOtherPlatformProgram(text))
        return kTextRefused;
    if (StartsWith(text, "metal_vs") || StartsWith(text, "metal_fs"))
        return kTextMetal;
    return kTextUnrecognised;
}

// Whether the renderer runs a program of that kind; the ATIfs line is printed here.
bool RunsOn(ProgramTextKind kind, int renderer)
{
    switch (kind)
    {
    case kTextGLES3:
        return renderer == kGfxRendererOpenGLES30;
    case kTextGLES:
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt;
    case kTextMetal:
        return renderer == kGfxRendererMetal;
    case kTextATIfs:
        PrintConsole("%s", kATIfsMessage);
        return false;
    case kTextRefused:
        return false;
    case kTextUnrecognised:
        return true;
    }
    return false;
}
} // namespace

bool IsGpuProgramTypeSupported(const char* text)
{
    const int renderer = CurrentRenderer();
    return renderer == kGfxRendererNone || RunsOn(ClassifyProgramText(text), renderer);
}

GpuProgram* CreateGpuProgramFromText(const std::string& text, GpuProgramCreationOutput& output)
{
    const ProgramTextKind kind = ClassifyProgramText(text.c_str());
    if (kind != kTextUnrecognised)
    {
        if (!RunsOn(kind, CurrentRenderer()))
            return nullptr;
        if (kind == kTextMetal)
            return MakeProgram(kGpuProgramMetal, text, output);
        return MakeProgram(kGpuProgramGLES, text.substr(kind == kTextGLES3 ? 7 : 6), output);
    }
    if (text == "!!error")
    {
        PrintConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (text.empty())
    {
        output.GetOrCreateErrors().AddError("Empty program string", -1, false);
        return nullptr;
    }
    output.GetOrCreateErrors().AddError("Unrecognized program string: " + text.substr(0, 10) + " ...", -1,
                                        false);
    return nullptr;
}

std::string StringToUpper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

GpuProgramCreationOutput::~GpuProgramCreationOutput()
{
    delete params;
    delete errors;
    delete channels;
}

GpuProgramParameters& GpuProgramCreationOutput::CreateParams()
{
    delete params;
    params = new GpuProgramParameters;
    return *params;
}

VertexChannelMap& GpuProgramCreationOutput::CreateChannelMap()
{
    delete channels;
    channels = new VertexChannelMap;
    return *channels;
}

ShaderErrorSet& GpuProgramCreationOutput::GetOrCreateErrors()
{
    if (!errors)
        errors = new ShaderErrorSet;
    return *errors;
}

std::vector<GpuProgramParameters::ValueParameter>& GpuProgramParameters::ListFor(int constantBuffer)
{
    return constantBuffer < 0 ? m_ValueParams : m_ConstantBuffers[constantBuffer].m_ValueParams;
}

void GpuProgramParameters::CountUsed(int id, int bytes, UsedPropertyList* used)
{
    if (!used || (id != -1 && FastPropertyName::IsBuiltin(id)))
        return;
    if (std::binary_search(used->ids.begin(), used->ids.end(), id))
        used->byteCount += bytes;
}

int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    ConstantBuffer buffer;
    buffer.m_Name = FastPropertyName::Init(name);
    buffer.m_Size = (size + 15) & ~15;
    buffer.m_BindIndex = bindIndex;
    m_ConstantBuffers.push_back(std::move(buffer));
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddVectorParam(int location, int type, int dimension, const char* name,
                                          int constantBuffer, UsedPropertyList* used)
{
    const int id = FastPropertyName::Init(name);
    const int bufferName = constantBuffer < 0 ? -1 : m_ConstantBuffers[constantBuffer].m_Name;
    if (FindBuiltinScaleParam(name, nullptr))
    {
        m_BuiltinScale = {location, static_cast<int16_t>(dimension), 0, bufferName};
        return;
    }
    ListFor(constantBuffer).push_back({id, location, 1, type, 1, static_cast<uint8_t>(dimension)});
    m_ValuesSize += 16;
    m_State = kDirty;
    CountUsed(id, 16, used);
}

void GpuProgramParameters::AddMatrixParam(int location, int type, const char* name, int rows, int columns,
                                          int constantBuffer, UsedPropertyList* used)
{
    int builtin;
    const int bufferName = constantBuffer < 0 ? -1 : m_ConstantBuffers[constantBuffer].m_Name;
    if (FindBuiltinDeviceMatrixParam(name, &builtin))
    {
        m_BuiltinMatrices[builtin] = {location, static_cast<int16_t>(rows), static_cast<int16_t>(columns),
                                      bufferName};
        return;
    }
    // The value buffer holds one count and at most 16 floats per matrix item.
    if (rows < 1 || columns < 1 || rows * columns > kMaxMatrixParamFloats)
    {
        ErrorString(std::string("Matrix parameter '") + name + "' of " + std::to_string(rows) + " x " +
                    std::to_string(columns) + " exceeds 16 values; ignored");
        return;
    }
    const int id = FastPropertyName::Init(name);
    ListFor(constantBuffer)
        .push_back({id, location, 1, type, static_cast<uint8_t>(rows), static_cast<uint8_t>(columns)});
    m_ValuesSize += 68;
    m_State = kDirty;
    CountUsed(id, 68, used);
}

void GpuProgramParameters::AddTextureParam(int unit, int samplerUnit, const char* name, int dimension,
                                           UsedPropertyList* used)
{
    const int id = FastPropertyName::Init(name);
    m_TextureParams.push_back({id, unit, samplerUnit, dimension});
    m_ValuesSize += 88;
    m_State = kDirty;
    CountUsed(id, 88, used);
}

void GpuProgramParameters::AddBufferParam(int bindIndex, const char* name, UsedPropertyList* used)
{
    const int id = FastPropertyName::Init(name);
    m_BufferParams.push_back({id, bindIndex});
    m_ValuesSize += 8;
    CountUsed(id, 8, used);
}

void GpuProgramParameters::MakeReady()
{
    if (m_State != kDirty)
        return;
    m_NamedParams.clear();
    auto index = [this](std::vector<ValueParameter>& list, uint64_t bufferIndex)
    {
        std::stable_sort(list.begin(), list.end(),
                         [](const ValueParameter& a, const ValueParameter& b)
                         { return a.m_Name < b.m_Name; });
        for (size_t i = 0; i < list.size(); ++i)
            m_NamedParams.push_back(static_cast<uint32_t>(list[i].m_Name) | (bufferIndex << 32) |
                                    (static_cast<uint64_t>(i) << 48));
    };
    index(m_ValueParams, 0xFFFF);
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
        index(m_ConstantBuffers[b].m_ValueParams, b);
    std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                     [](uint64_t a, uint64_t b) {
                         return static_cast<int32_t>(static_cast<uint32_t>(a)) <
                                static_cast<int32_t>(static_cast<uint32_t>(b));
                     });
    m_State = kReady;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int name,
                                                                                 int* outConstantBuffer) const
{
    for (uint64_t entry : m_NamedParams)
    {
        if (static_cast<int32_t>(static_cast<uint32_t>(entry)) != name)
            continue;
        const int buffer = static_cast<int>((entry >> 32) & 0xFFFF);
        const size_t position = static_cast<size_t>(entry >> 48);
        if (buffer == 0xFFFF)
        {
            if (outConstantBuffer)
                *outConstantBuffer = -1;
            return &m_ValueParams[position];
        }
        if (outConstantBuffer)
            *outConstantBuffer = buffer;
        return &m_ConstantBuffers[buffer].m_ValueParams[position];
    }
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int name,
                                                                                     int dimension) const
{
    for (const TextureParameter& param : m_TextureParams)
    {
        if (param.m_Name == name && param.m_Dim == dimension)
            return &param;
    }
    return nullptr;
}

uint8_t* GpuProgramParameters::PrepareValues(const ShaderLab::PropertySheet* props, uint8_t* write,
                                             uint8_t* start, ShaderPropertyPatches* patches,
                                             bool* outUnpatchable) const
{
    using ShaderLab::PropertySheet;
    const_cast<GpuProgramParameters*>(this)->MakeReadyIfDirty();

    auto writeList = [&](const std::vector<ValueParameter>& list)
    {
        for (const ValueParameter& param : list)
        {
            int source = 0;
            if (param.m_RowCount == 1 && param.m_ArraySize == 1)
            {
                float value[4] = {0, 0, 0, 0};
                const void* from;
                if (param.m_ColCount == 1)
                {
                    const float& f = PropertySheet::LookupFloat(props, param.m_Name, &source);
                    value[0] = f;
                    from = &f;
                    if (patches)
                        AddValuePatch(patches->floats, param.m_Name, source, from, write, start);
                }
                else
                {
                    const float* v = PropertySheet::LookupVector(props, param.m_Name, &source);
                    std::memcpy(value, v, sizeof(value));
                    from = v;
                    if (patches)
                        AddValuePatch(patches->vectors, param.m_Name, source, from, write, start);
                }
                WriteValue(write, value);
                continue;
            }
            const int requested = std::max(param.m_RowCount * param.m_ColCount, kMaxMatrixParamFloats);
            int count = 0;
            const float* values =
                PropertySheet::LookupMatrix(props, param.m_Name, requested, &count, &source);
            // Every matrix item has room for 16 floats (matrices above that are refused when added).
            count = std::min(count, kMaxMatrixParamFloats);
            WriteValue(write, static_cast<int32_t>(count));
            // A global array lives in the global sheet's growing value buffer, where a later array
            // may move it: such a patch finds it again by its name.
            if (patches)
                AddValuePatch(patches->matrices, param.m_Name, source,
                              source == PropertySheet::kSourceGlobal ? nullptr : values, write, start);
            std::memcpy(write, values, sizeof(float) * count);
            write += sizeof(float) * count;
        }
    };
    writeList(m_ValueParams);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        writeList(buffer.m_ValueParams);

    for (const TextureParameter& param : m_TextureParams)
    {
        ShaderLab::TextureBinding binding;
        binding.unit = param.m_Index;
        if (patches)
        {
            int texName = param.m_Name;
            int matrixName = -1;
            if (!AddTexturePatch(patches, texName, matrixName, param.m_Dim, &binding,
                                 static_cast<int>(write - start), props) &&
                outUnpatchable)
                *outUnpatchable = true;
        }
        else
        {
            int source = 0;
            ShaderLab::TexEnv* slot = PropertySheet::LookupTexEnv(props, param.m_Name, param.m_Dim, &source);
            slot->PrepareBinding(param.m_Index, -1, props, binding);
        }
        WriteValue(write, binding);
    }

    for (const BufferParameter& param : m_BufferParams)
    {
        int source = 0;
        const uint64_t& handle = PropertySheet::LookupBuffer(props, param.m_Name, &source);
        if (patches)
            AddValuePatch(patches->buffers, param.m_Name, source, &handle, write, start);
        WriteValue(write, handle);
    }
    return write;
}

void ShaderPropertyPatches::Clear()
{
    floats.clear();
    vectors.clear();
    matrices.clear();
    buffers.clear();
    textures.clear();
}

void ResolveFloatWithPatch(ShaderPropertyPatches* patches, const ShaderLab::FloatVal& ref, float* destination,
                           const uint8_t* bufferStart, const ShaderLab::PropertySheet* props)
{
    if (ref.m_PropertyID == -1)
    {
        *destination = ref.m_Value;
        return;
    }
    int source = 0;
    const float& value = ShaderLab::PropertySheet::LookupFloat(props, ref.m_PropertyID, &source);
    *destination = value;
    if (patches)
        AddValuePatch(patches->floats, ref.m_PropertyID, source, &value,
                      reinterpret_cast<const uint8_t*>(destination), bufferStart);
}

void ResolveColorWithPatch(ShaderPropertyPatches* patches, const ShaderLab::VectorVal& ref,
                           float destination[4], const uint8_t* bufferStart,
                           const ShaderLab::PropertySheet* props)
{
    if (ref.m_PropertyID == -1)
    {
        for (int i = 0; i < 4; ++i)
            ResolveFloatWithPatch(patches, ref.m_Components[i], &destination[i], bufferStart, props);
        return;
    }
    int source = 0;
    const float* value = ShaderLab::PropertySheet::LookupVector(props, ref.m_PropertyID, &source);
    std::memcpy(destination, value, sizeof(float) * 4);
    if (patches)
        AddValuePatch(patches->vectors, ref.m_PropertyID, source, value,
                      reinterpret_cast<const uint8_t*>(destination), bufferStart);
}

bool AddTexturePatch(ShaderPropertyPatches* patches, int& texName, int& matrixName, int dimension,
                     ShaderLab::TextureBinding* record, int recordOffset,
                     const ShaderLab::PropertySheet* props)
{
    using ShaderLab::PropertySheet;
    int source = 0;
    ShaderLab::TexEnv* slot = PropertySheet::LookupTexEnv(props, texName, dimension, &source);
    const int unit = record->unit;
    slot->PrepareBinding(unit, matrixName, props, *record);
    if (source == PropertySheet::kSourceDefault)
        return false;
    if (matrixName == -1)
        matrixName = slot->m_MatrixName;
    const bool textureMayChange =
        source == PropertySheet::kSourceGlobal || source == PropertySheet::kSourceBuiltin;
    uint8_t flags = textureMayChange ? 1 : 0;
    if (matrixName != -1)
    {
        int matrixSource = 0;
        int count = 0;
        PropertySheet::LookupMatrix(props, matrixName, 16, &count, &matrixSource);
        if (matrixSource == PropertySheet::kSourceGlobal || matrixSource == PropertySheet::kSourceBuiltin ||
            matrixSource == PropertySheet::kSourceDefault)
            flags |= 2;
    }
    if (flags == 0)
        return true;
    patches->textures.push_back({texName, matrixName, slot, dimension, recordOffset, flags});
    return true;
}

void ApplyTextureBinding(int unit, int samplerUnit, const ShaderLab::TextureBinding& binding)
{
    GfxDevice& device = GetRealGfxDeviceInternal();
    const int dimension = binding.flags & 0xF;
    device.SetTexture(kShaderFragment, unit, samplerUnit, binding.texture, dimension, binding.mipBias);
    if (unit < 8)
        device.SetTextureTransform(unit, dimension, (binding.flags >> 4) & 0xF, (binding.flags & 0x100) != 0,
                                   binding.matrix);
}
