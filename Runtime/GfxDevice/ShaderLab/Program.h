#pragma once
// The compiled variants of one pass program and the choice among them by keyword set.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <sparsehash/dense_hash_map>

#include <string>
#include <vector>

class ShaderErrorSet;

namespace ShaderLab
{
class PropertySheet;

constexpr int kFogModeCount = 4;

// One variant: a device program with a parameter set per fog mode and its channel bindings.
class SubProgram
{
public:
    // Creates the device program from the text; reported parameters, channel bindings
    // and errors are taken over (errors into `errors`).
    SubProgram(const std::string& text, ShaderErrorSet& errors, UsedPropertyList* usedProperties);
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    // Destroys the device program on the real device, then the parameter sets.
    ~SubProgram();

    // Four distinct empty sets, or one set shared by the four fog modes.
    void CreateParameters(bool perFogMode);
    GpuProgramParameters& GetParams(int fogMode) { return *m_Params[fogMode]; }
    const GpuProgramParameters& GetParams(int fogMode) const { return *m_Params[fogMode]; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    const VertexChannelMap& GetChannels() const { return m_Channels; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    // Binds the texture coordinates or normals each texture parameter needs.
    void AddTextureChannels(VertexChannelMap& channels, const PropertySheet* sheet) const;

private:
    void DeleteParameters();

    GpuProgramParameters* m_Params[kFogModeCount] = {};
    VertexChannelMap m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

// Hash of a keyword mask for the variant cache.
struct KeywordMaskHash
{
    size_t operator()(uint64_t k) const
    {
        uint64_t h = k * 4097u + 0x7ED55D16u;
        h = (h ^ (h >> 19) ^ 0xC761C23Cu) * 33u + 0x165667B1u;
        return static_cast<size_t>(h);
    }
};

class Program : public ThreadSharedObject
{
public:
    Program(int variantCount, int programKind);
    ~Program() override;

    // Takes ownership; a variant the device cannot run is destroyed at once and marks the
    // program unsupported.
    void AddVariant(SubProgram* subProgram, ShaderKeywordSet keywords);
    [[nodiscard]] bool IsSupported() const;
    // Cached per mask; the all-ones mask is never cached.
    SubProgram* GetSubProgramForKeywords(ShaderKeywordSet keywords);
    SubProgram* FindBestVariant(ShaderKeywordSet keywords) const;
    void CheckUsesShadowKeywords();
    int GetChannelsUsed();
    void AddTextureChannels(VertexChannelMap& channels, const PropertySheet* sheet) const;

    int GetVariantCount() const { return static_cast<int>(m_SubPrograms.size()); }
    SubProgram* GetVariant(int index) const { return m_SubPrograms[index]; }
    ShaderKeywordSet GetVariantKeywords(int index) const { return m_VariantKeywords[index]; }
    int GetProgramKind() const { return m_ProgramKind; }
    int m_GpuProgramID = -1;
    [[nodiscard]] bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    [[nodiscard]] bool HasUnsupportedVariant() const { return m_HasUnsupportedVariant; }
    // How many times the scoring ran (each distinct mask once).
    int GetScoringRuns() const { return m_ScoringRuns; }

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_VariantKeywords;
    google::dense_hash_map<uint64_t, SubProgram*, KeywordMaskHash> m_VariantCache;
    int m_ProgramKind;
    bool m_VariantOffered = false;
    bool m_HasUnsupportedVariant = false;
    bool m_UsesShadowKeywords = false;
    mutable int m_ScoringRuns = 0;
};
} // namespace ShaderLab
