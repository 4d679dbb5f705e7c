#pragma once
// The GPU program of the OpenGL ES devices: one GLSL ES text whose vertex and fragment
// stages stand in "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks, linked once per fog mode
// (0 none, 1 linear, 2 exp, 3 exp2). Variant 0 is built at creation, the others on first
// use from fog-patched copies; a variant that failed is never retried. Linked programs
// may be kept in an on-disk binary cache.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDeviceGLES/GraphicsCapsGLES.h"
#include "base/Utilities/Expected.h"
#include "platform/gles/GLApi.h"

#include <string>
#include <vector>

class GfxDeviceGLES;

// Implementation code of this program kind (GpuProgram::GetProgramType).
constexpr int kGpuProgramTypeGLSLES = 6;

// The last value written to each uniform location of one linked program. Every byte of
// a new cache is 0xFF, so the first write of any value is issued.
class UniformCacheGLES
{
public:
    void Create(const GpuProgramParameters* params, int fogParamsLocation, int fogColorLocation);
    void Destroy() { m_Slots.clear(); }
    int Count() const { return static_cast<int>(m_Slots.size()); }

    // Issues glUniformNfv (glUniformNiv with isInt, values truncated) unless the location
    // already holds the value.
    void SetUniform(GLApi& gl, int components, bool isInt, int location, const float* values);

private:
    struct alignas(16) Slot
    {
        float value[4];
    };
    std::vector<Slot> m_Slots;
};

// Extracts the "#ifdef <name>" block of `text` (nested "#if" counted); the block's text
// is returned and removed from `text` together with its directives. Empty, text kept,
// when the block is missing or has no matching "#endif".
std::string ExtractShaderBlock(std::string& text, const char* name);
// Splits a program text into its vertex and fragment sources; white space before a leading
// "#version" directive is dropped, so both sources begin with it.
void SplitGlslProgramText(const std::string& text, std::string& vertex, std::string& fragment);
// Inserts the default float precision after the leading preprocessor lines.
std::string AddDefaultPrecision(const std::string& fragment, bool highPrecision);
// The engine property a built-in GLSL uniform stands for, or null.
const char* FindBuiltinUniformProperty(const char* glslName);

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    static constexpr int kFogModes = 4;

    GlslGpuProgramGLES(const std::string& text, GpuProgramCreationOutput& output);
    ~GlslGpuProgramGLES() override;

    void Apply(const GpuProgramParameters& params, const uint8_t* buffer) override
    {
        ApplyGpuProgram(params, buffer);
    }
    // Makes the variant of the device's fog mode current and writes every value; answers
    // the fog mode used (0 when variant 0 was never built).
    int ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer);
    // The fog mode that can be drawn with: `fogMode` once its variant is built, 0 when it
    // failed (now or before) or when no fog is asked.
    int GetFogVariant(int fogMode, GpuProgramParameters& params, VertexChannelMap& channels);

    GLuint GetGLProgram(int fogMode) const { return m_Programs[fogMode]; }
    UniformCacheGLES& GetUniformCache(int fogMode) { return m_UniformCaches[fogMode]; }
    [[nodiscard]] bool VariantFailed(int fogMode) const { return m_VariantFailed[fogMode] != 0; }
    // 0 when the variant came from the program binary cache (nothing was compiled).
    GLuint GetVertexShader(int fogMode) const { return m_VertexShaders[fogMode]; }

private:
    // Links the variant's program, from the binary cache when it holds it; on failure the
    // compiler's or linker's log is printed (with the source) and the result says which step failed.
    Status CompileProgram(int variant, const std::string& vertex, const std::string& fragment,
                          VertexChannelMap* channels);
    [[nodiscard]] bool BindAttributes(GLuint program, const std::string& vertex, VertexChannelMap* channels);
    void CopyAttributeBindings(int variant);
    void EnumerateUniforms(GLuint program, GpuProgramParameters& params, bool withTextures);
    void CreateConstantBuffers(const GpuProgramParameters& params);
    void DeleteVariant(int variant);

    GfxDeviceGLES& m_Device;
    std::string m_VertexText;
    std::string m_FragmentText;
    std::string m_ShaderName;
    GLuint m_Programs[kFogModes] = {};
    UniformCacheGLES m_UniformCaches[kFogModes];
    GLuint m_VertexShaders[kFogModes] = {};
    GLuint m_FragmentShaders[kFogModes] = {};
    int m_FogColorLocations[kFogModes] = {-1, -1, -1, -1};
    int m_FogParamsLocations[kFogModes] = {-1, -1, -1, -1};
    uint8_t m_VariantFailed[kFogModes] = {};
};

// Fills `params` from the active uniforms and uniform blocks of a linked program (texture
// parameters only `withTextures`).
void EnumerateGlslUniforms(GfxDeviceGLES& device, GLuint program, GpuProgramParameters& params,
                           bool withTextures);
// Makes the device's constant buffer of every uniform block of `params`.
void CreateGlslConstantBuffers(GfxDeviceGLES& device, const GpuProgramParameters& params);
// The "_glesFogParams" vector of a fog setting: density scaled for exp2 (squared and
// plain), and the linear-fog factor's scale and offset over depth (0 unless linear).
void ComputeFogParamsGLES(const GfxFogParams& fog, float out[4]);
// Binds the attribute locations of the standard vertex inputs `vertex` mentions.
void BindGlslAttributeLocations(GfxDeviceGLES& device, GLuint program, const std::string& vertex);

// Compiles `text` into `shader` (kind 0 vertex, 1 fragment); a failure holds the compiler's log.
// Nothing is printed.
Status CompileGlslShader(GLApi& gl, GLuint shader, int kind, const std::string& text);
// CompileGlslShader, printing the log with the source (PrintGlslLog) when it fails.
Status CompileGlslShaderOrPrint(GLApi& gl, GLuint shader, int kind, const std::string& text);
// Prints a shader (kind 0, 1) or program (kind 2) info log; with source text, the
// source too.
void PrintGlslLog(GLApi& gl, GLuint object, int kind, const char* text);

// The program-binary cache file of a program: a hash of both sources, the renderer and
// the version text of `caps`, in its cache folder. Empty while the cache is off.
std::string ProgramBinaryCachePath(const GraphicsCapsGLES& caps, const std::string& vertex,
                                   const std::string& fragment);
// Removes the temporary files that players which ended while writing a cache file left in the
// cache folder (each is named after its writer's process, and no running process has that
// number); a file that a running player is writing stays.
void RemoveAbandonedProgramBinaryFiles(const std::string& folder);
