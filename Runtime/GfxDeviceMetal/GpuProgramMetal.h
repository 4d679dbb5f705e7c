#pragma once
// Device programs of the Metal device. A program is made from the Metal text a shader
// carries for this renderer ("metal_vs" or "metal_fs", one separator character, then the
// source as the shader translator wrote it) or from generated fixed-function source. It
// compiles the source into a library, keeps the entry function, writes its uniform values
// into its stage's constant section and binds its textures. Translated programs get up to
// three fog variants on demand (linear, exponential, exponential squared), patched into
// the text along the translator's fixed conventions.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "base/Utilities/Expected.h"
#include "platform/metal/MetalApi.h"

#include <cstdint>
#include <string>

class GpuProgramMetal : public GpuProgram
{
public:
    // Variant 0 is the program as compiled, 1 to 3 the fog variants of fog modes 1 to 3.
    static constexpr int kVariantCount = 4;

    // `stage` 1 vertex, 2 fragment; `sourceText` the whole text (empty for fixed function).
    GpuProgramMetal(int stage, std::string sourceText);
    ~GpuProgramMetal() override;

    // Writes the values of the parameters' first constant buffer into the stage's section
    // and binds the textures, reading the value buffer as PrepareValues wrote it. A
    // fixed-function program reads the device's built-in vectors and matrices instead (its
    // buffer is not read).
    void Apply(const GpuProgramParameters& params, const uint8_t* buffer) override;

    // The function `name` of the library into the variant slot (the previous one released);
    // a failure naming the entry point when the library has none (nothing printed).
    Status LoadFunction(MetalLibrary* library, const char* name, int variant);
    // The function to draw with under a fog mode (0 or less: no fog). A fog variant is made
    // the first time it is asked for; one that cannot be made is not tried again and the
    // unfogged function serves.
    MetalFunction* GetFunctionForFog(int fogMode);
    MetalFunction* GetVariant(int variant) const;

    int GetStage() const { return m_Stage; }
    const std::string& GetSourceText() const { return m_SourceText; }
    [[nodiscard]] bool IsFixedFunction() const { return m_SourceText.empty(); }
    // Bit m: the fog variant of mode m could not be made.
    uint32_t GetFailedVariants() const { return m_FailedVariants; }
    const std::string& GetLabel() const { return m_Label; }
    void SetLabel(std::string label) { m_Label = std::move(label); }
    void MarkNotSupported() { m_NotSupported = true; }

private:
    MetalFunction* CreateFogVariant(int fogMode);

    std::string m_Label;
    MetalFunction* m_Variants[kVariantCount] = {};
    int32_t m_Stage;
    std::string m_SourceText;
    uint32_t m_FailedVariants = 0;
};

// The program of a "metal_vs" or "metal_fs" text; any text not starting with "metal_vs" is
// a fragment program. A text whose source does not compile or lacks "xlatMtlMain" gives a
// program that reports itself unsupported.
GpuProgramMetal* CreateGpuProgramMetal(const std::string& text);
// A fixed-function program from generated source or from a library compiled already; null
// when the function cannot be made.
GpuProgramMetal* CreateFixedFunctionProgramMetal(int stage, const std::string& source, const char* entry);
GpuProgramMetal* CreateFixedFunctionProgramMetal(int stage, MetalLibrary* library, const char* entry);
// Compiles source on the module's Metal device; the library is the caller's to release. A
// failure prints the error and then the source, line by line, and gives null.
MetalLibrary* CompileMetalLibrary(const std::string& source);

// The fog patches of a translated text (the whole text, prefix included). False, with the
// text left half patched, when the text does not follow the translator's conventions.
[[nodiscard]] bool PatchMetalVertexProgramForFog(std::string& text, int fogMode);
[[nodiscard]] bool PatchMetalFragmentProgramForFog(std::string& text);
