#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// The translator's entry point and the length of the text's prefix and separator.
constexpr const char* kMetalEntryPoint = "xlatMtlMain";
constexpr size_t kMetalSourceStart = 9;

std::string MetalProgramSource(const std::string& text)
{
    return text.size() > kMetalSourceStart ? text.substr(kMetalSourceStart) : std::string();
}

// Inserts `insert` in front of the first `marker` at or after `from`; false without one.
bool InsertBefore(std::string& text, const char* marker, const std::string& insert, size_t from = 0)
{
    const size_t at = text.find(marker, from);
    if (at == std::string::npos)
        return false;
    text.insert(at, insert);
    return true;
}

// Inserts a member in front of the "};" that closes the structure opened by `opener`.
bool AddStructMember(std::string& text, const char* opener, const char* member)
{
    const size_t open = text.find(opener);
    return open != std::string::npos && InsertBefore(text, "};", member, open);
}

std::string FogBufferParameter(int index)
{
    return "constant metalFogStruct& _mtl_fog [[buffer(" + std::to_string(index) + ")]], ";
}

constexpr const char* kUniformParameter = "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]";

// Whether a function loaded; when not, its reason goes to the console as the device's other
// messages do.
bool LoadedOrPrinted(const Status& loaded)
{
    if (loaded)
        return true;
    PrintConsole("Metal: %s\n", loaded.Error().c_str());
    return false;
}
} // namespace

GpuProgramMetal::GpuProgramMetal(int stage, std::string sourceText)
    : m_Stage(stage), m_SourceText(std::move(sourceText))
{
    m_ProgramType = stage;
}

GpuProgramMetal::~GpuProgramMetal()
{
    for (MetalFunction*& function : m_Variants)
    {
        MetalRelease(function);
        function = nullptr;
    }
}

Status GpuProgramMetal::LoadFunction(MetalLibrary* library, const char* name, int variant)
{
    if (variant < 0 || variant >= kVariantCount)
        return Failure(FormatString("No function variant %d", variant));
    MetalFunction* function = library != nullptr ? library->NewFunctionWithName(name) : nullptr;
    MetalRelease(m_Variants[variant]);
    m_Variants[variant] = function;
    if (function == nullptr)
        return Failure(FormatString("Failed to get shader entry point '%s'", name));
    return Done{};
}

MetalFunction* GpuProgramMetal::GetVariant(int variant) const
{
    return variant >= 0 && variant < kVariantCount ? m_Variants[variant] : nullptr;
}

MetalFunction* GpuProgramMetal::GetFunctionForFog(int fogMode)
{
    if (fogMode <= 0 || fogMode >= kVariantCount)
        return m_Variants[0];
    if (m_Variants[fogMode] != nullptr)
        return m_Variants[fogMode];
    if ((m_FailedVariants & (1u << fogMode)) != 0)
        return m_Variants[0];
    return CreateFogVariant(fogMode);
}

MetalFunction* GpuProgramMetal::CreateFogVariant(int fogMode)
{
    std::string text = m_SourceText;
    const bool patched =
        !IsFixedFunction() && (m_Stage == kShaderVertex ? PatchMetalVertexProgramForFog(text, fogMode)
                                                        : PatchMetalFragmentProgramForFog(text));
    if (patched)
    {
        MetalLibrary* library = CompileMetalLibrary(MetalProgramSource(text));
        const bool loaded =
            library != nullptr && LoadedOrPrinted(LoadFunction(library, kMetalEntryPoint, fogMode));
        MetalRelease(library);
        if (loaded)
            return m_Variants[fogMode];
    }
    m_FailedVariants |= 1u << fogMode;
    return m_Variants[0];
}

void GpuProgramMetal::Apply(const GpuProgramParameters& params, const uint8_t* buffer)
{
    GfxDeviceMetal* device = GetCurrentMetalDevice();
    if (device == nullptr)
        return;
    const bool builtins = IsFixedFunction();
    if (buffer == nullptr && !builtins)
        return;
    const BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    const uint8_t* read = buffer;
    // The value buffer holds the parameters' own list first, then each constant buffer's;
    // only the first constant buffer has a section on this device.
    auto walk = [&](const std::vector<GpuProgramParameters::ValueParameter>& list, bool write)
    {
        for (const GpuProgramParameters::ValueParameter& param : list)
        {
            const bool vector = param.m_RowCount == 1 && param.m_ArraySize == 1;
            if (builtins)
            {
                const int index = FastPropertyName::BuiltinIndex(param.m_Name);
                if (write && vector && FastPropertyName::IsBuiltinVector(param.m_Name) &&
                    index < kBuiltinVectorCount)
                    device->WriteStageConstant(m_Stage, param.m_Index, param.m_Type, param.m_ColCount,
                                               values.GetVector(index));
                else if (write && !vector && FastPropertyName::IsBuiltinMatrix(param.m_Name) &&
                         index < kBuiltinMatrixCount)
                    device->WriteStageConstant(m_Stage, param.m_Index, param.m_Type, 16,
                                               values.GetMatrix(index));
                continue;
            }
            if (vector)
            {
                float value[4];
                std::memcpy(value, read, sizeof(value));
                read += sizeof(value);
                if (write)
                    device->WriteStageConstant(m_Stage, param.m_Index, param.m_Type, param.m_ColCount, value);
                continue;
            }
            int32_t count = 0;
            std::memcpy(&count, read, sizeof(count));
            read += sizeof(count);
            count = std::clamp(count, 0, kMaxMatrixParamFloats);
            float matrix[16] = {};
            std::memcpy(matrix, read, sizeof(float) * static_cast<size_t>(count));
            read += sizeof(float) * static_cast<size_t>(count);
            if (write)
                device->WriteStageConstant(m_Stage, param.m_Index, param.m_Type, 16, matrix);
        }
    };
    walk(params.GetValueParams(), false);
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    for (size_t i = 0; i < buffers.size(); ++i)
        walk(buffers[i].m_ValueParams, i == 0);
    if (builtins)
        return;
    const bool fragment = m_Stage == kShaderFragment;
    for (const GpuProgramParameters::TextureParameter& param : params.GetTextureParams())
    {
        ShaderLab::TextureBinding binding;
        std::memcpy(&binding, read, sizeof(binding));
        read += sizeof(binding);
        const int dimension = binding.flags & 0xF;
        device->SetTexture(m_Stage, param.m_Index, param.m_SamplerIndex, binding.texture, dimension,
                           fragment ? binding.mipBias : 0.0f);
        if (fragment && param.m_Index >= 0 && param.m_Index < 8)
            device->SetTextureTransform(param.m_Index, dimension, (binding.flags >> 4) & 0xF,
                                        (binding.flags & 0x100) != 0, binding.matrix);
    }
}

MetalLibrary* CompileMetalLibrary(const std::string& source)
{
    MetalDevice* device = GetMetalModuleState().device;
    if (device == nullptr)
        return nullptr;
    std::string description;
    std::string reason;
    MetalLibrary* library = device->NewLibraryWithSource(source, &description, &reason);
    if (library == nullptr)
    {
        PrintConsole("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(), reason.c_str());
        PrintConsoleLines(source.c_str(), -1);
    }
    return library;
}

GpuProgramMetal* CreateGpuProgramMetal(const std::string& text)
{
    const int stage = text.compare(0, 8, "metal_vs") == 0 ? kShaderVertex : kShaderFragment;
    auto* program = new GpuProgramMetal(stage, text);
    MetalLibrary* library = CompileMetalLibrary(MetalProgramSource(text));
    if (!LoadedOrPrinted(program->LoadFunction(library, kMetalEntryPoint, 0)))
        program->MarkNotSupported();
    MetalRelease(library);
    return program;
}

GpuProgramMetal* CreateFixedFunctionProgramMetal(int stage, MetalLibrary* library, const char* entry)
{
    auto* program = new GpuProgramMetal(stage, std::string());
    if (!LoadedOrPrinted(program->LoadFunction(library, entry, 0)))
    {
        delete program;
        return nullptr;
    }
    return program;
}

GpuProgramMetal* CreateFixedFunctionProgramMetal(int stage, const std::string& source, const char* entry)
{
    MetalLibrary* library = CompileMetalLibrary(source);
    GpuProgramMetal* program = CreateFixedFunctionProgramMetal(stage, library, entry);
    MetalRelease(library);
    return program;
}

bool PatchMetalVertexProgramForFog(std::string& text, int fogMode)
{
    static const char* const kFogLines[4] = {
        nullptr,
        "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + _mtl_fog.fogParams.w);\n",
        "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
        "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n",
        "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n"};
    if (fogMode < 1 || fogMode > 3)
        return false;
    return InsertBefore(text, "vertex xlatMtlShaderOutput",
                        "struct metalFogStruct { float4 fogParams; };\n") &&
           InsertBefore(text, kUniformParameter, FogBufferParameter(6)) &&
           AddStructMember(text, "struct xlatMtlShaderOutput {", "  half fogVar;\n") &&
           text.find("float4 gl_Position [[position]]") != std::string::npos &&
           InsertBefore(text, "return _mtl_o;", kFogLines[fogMode]);
}

bool PatchMetalFragmentProgramForFog(std::string& text)
{
    return InsertBefore(text, "fragment xlatMtlShaderOutput",
                        "struct metalFogStruct { half4 fogColor; };\n") &&
           InsertBefore(text, kUniformParameter, FogBufferParameter(1)) &&
           AddStructMember(text, "struct xlatMtlShaderInput {", "  half fogVar;\n") &&
           text.find("half4 _glesFragData_0 [[color(0)]]") != std::string::npos &&
           InsertBefore(
               text, "return _mtl_o;",
               "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
               "_mtl_i.fogVar);\n");
}
