#pragma once
// Every value a shader reads by property name: a material's sheet, a shader's declared
// defaults, per-renderer overrides, and the one global sheet for values set for all
// shaders. Lookups read, in this order: the device's built-in values, the sheet, the
// global sheet, a default. Main thread only; the reference count is atomic.

#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct BuiltinShaderParamValues;

namespace ShaderLab
{
using Vector4 = std::array<float, 4>;

class PropertySheet : public ThreadSharedObject
{
public:
    // Where a looked-up value came from.
    enum ValueSource
    {
        kSourceSheet = 0,
        kSourceGlobal = 1,
        kSourceBuiltin = 2,
        kSourceNoName = 3, // the ID is -1
        kSourceDefault = 4,
    };

    struct TexEnvProperty
    {
        TexEnv* texEnv = nullptr;        // owned
        float* stValue = nullptr;        // the "_ST" vector: in m_Vectors or the device's built-ins
        float* texelSizeValue = nullptr; // the "_TexelSize" vector, likewise
    };
    struct FloatArray
    {
        int offset; // in floats, into m_ValueBuffer
        int count;
    };

    PropertySheet() = default;
    // Copies every map and the value buffer; each texture slot is copied into a new slot of
    // this sheet with its derived vectors.
    PropertySheet(const PropertySheet& source);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;

    void SetFloat(int name, float value) { m_Floats[name] = value; }
    float& GetFloatRef(int name) { return m_Floats[name]; }
    void SetVector(int name, const float value[4]);
    void SetVector4(int name, float x, float y, float z, float w);
    void SetVectorComponent(int name, int index, float value);
    void SetFloatArray(int name, int count, const float* values);
    void MarkAsColor(int name) { m_ColorProperties.insert(name); }
    [[nodiscard]] bool IsColor(int name) const { return m_ColorProperties.count(name) != 0; }
    void SetBuffer(int name, uint64_t handle) { m_Buffers[name] = handle; }

    TexEnv* SetTexture(int name, TexEnvTexture* texture);
    void SetTextureWithScaleOffset(int name, TextureID texture, int width, int height, float texelWidth,
                                   float texelHeight, float scaleX, float scaleY);
    void SetTextureWithPlacement(int name, TexEnvTexture* texture, float scaleX, float scaleY, float offsetX,
                                 float offsetY);
    void SetTextureOffset(int name, float x, float y);
    void SetTextureScale(int name, float x, float y);
    // 0 and 1 scale x and y, 2 and 3 offset x and y.
    void SetTexturePlacementComponent(int name, int index, float value);
    TexEnvProperty& GetOrCreateTexEnv(int name);
    void UpdateTexEnvDerivedVectors(int name, TexEnvProperty& entry);

    TexEnvProperty* FindTexEnv(int name);
    const TexEnvProperty* FindTexEnv(int name) const;
    TexEnv* FindTexEnvValue(int name) const;
    const float& GetFloatOrDefault(int name) const;
    const float* GetVectorOrDefault(int name) const;
    const uint64_t& GetBufferOrDefault(int name) const;
    const float* FindArrayProperty(int name, int* outCount) const;
    [[nodiscard]] bool HasProperty(int name) const;
    int GetMemoryUsage() const;

    // Lookups with globals; `sheet` may be null (only built-ins, globals and defaults).
    static const float& LookupFloat(const PropertySheet* sheet, int name, int* outSource);
    static const float* LookupVector(const PropertySheet* sheet, int name, int* outSource);
    static const float* LookupMatrix(const PropertySheet* sheet, int name, int requestedCount, int* outCount,
                                     int* outSource);
    static const uint64_t& LookupBuffer(const PropertySheet* sheet, int name, int* outSource);
    static TexEnv* LookupTexEnv(const PropertySheet* sheet, int name, int dimension, int* outSource);
    // Texture dimension and texgen mode of the slot found, (-1, -1) without one; ignores
    // whether a texture is assigned.
    static void LookupTexEnvWithGlobals(const PropertySheet* sheet, int name, int* outDimension,
                                        int* outTexGen);

    const std::map<int, float>& GetFloats() const { return m_Floats; }
    const std::map<int, Vector4>& GetVectors() const { return m_Vectors; }
    const std::map<int, FloatArray>& GetFloatArrays() const { return m_FloatArrays; }
    const std::vector<float>& GetValueBuffer() const { return m_ValueBuffer; }
    const std::map<int, TexEnvProperty>& GetTexEnvs() const { return m_TexEnvs; }

    // Slot changes (mip bias, texture scale) mark the sheet's derived data dirty.
    void MarkDerivedDataDirty() { m_DerivedDataDirty = true; }
    [[nodiscard]] bool IsDerivedDataDirty() const { return m_DerivedDataDirty; }
    void ClearDerivedDataDirty() { m_DerivedDataDirty = false; }

private:
    // The entry of `name` in this sheet's map, else the global sheet's, accepted by `usable`.
    template <class Map, class Usable>
    static const typename Map::mapped_type* FindOwnOrGlobal(const PropertySheet* sheet,
                                                            Map PropertySheet::*member, int name,
                                                            Usable usable, int* outSource);
    float* DerivedVector(int name, const char* suffix, const Vector4& initial);
    void RefreshST(const TexEnvProperty& entry) const;

    std::map<int, float> m_Floats;
    std::map<int, Vector4> m_Vectors;
    std::map<int, FloatArray> m_FloatArrays;
    std::vector<float> m_ValueBuffer;
    std::map<int, TexEnvProperty> m_TexEnvs;
    std::set<int> m_ColorProperties;
    std::map<int, uint64_t> m_Buffers;
    bool m_DerivedDataDirty = false;
};

// The global sheet (empty), the six default slots and the global maximum LOD; made and
// released by the shader system's start-up and shutdown.
void CreateShaderLabGlobals();
void ReleaseShaderLabGlobals();

PropertySheet* GetGlobalShaderProperties();
// The slot a lookup of that dimension (0..5) answers when nothing is found: the shader
// system's, or the graphics device area's own while the shader system is not running. Asking
// outside a run of the device area is a programming error: it logs and aborts.
TexEnv* GetDefaultTexEnv(int dimension);
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);

// The device's built-in values, or the graphics device area's block of start values while no
// device exists (outside a run of the device area: an error and an abort).
BuiltinShaderParamValues& GetBuiltinShaderValues();
} // namespace ShaderLab
