#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace ShaderLab
{
namespace
{
const float kDefaultFloat = 0.0f;
const float kDefaultVector[4] = {0, 0, 0, 0};
const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const uint64_t kDefaultBuffer = 0;
const Vector4 kInitialST = {1, 1, 0, 0};
const Vector4 kInitialTexelSize = {1, 1, 1, 1};

// The global sheet of the running shader system; null outside it.
PropertySheet* GlobalSheet()
{
    const GfxDeviceState* state = Zemra::GetGfxDeviceState();
    return state ? state->globalSheet : nullptr;
}

struct AnyValue
{
    template <class T> bool operator()(const T&) const { return true; }
};

bool IsUsable(const TexEnv* slot, int dimension)
{
    return slot && slot->m_Texture != 0 && (slot->m_TexDim == dimension || dimension == kTexDimAny);
}

void Set4(float* to, float x, float y, float z, float w)
{
    to[0] = x;
    to[1] = y;
    to[2] = z;
    to[3] = w;
}
} // namespace

BuiltinShaderParamValues& GetBuiltinShaderValues()
{
    if (IsGfxDevicePresent())
        return GetGfxDevice().GetBuiltinParamValues();
    return Zemra::RunningGfxDeviceState("GetBuiltinShaderValues").noDeviceValues;
}

PropertySheet::PropertySheet(const PropertySheet& source)
    : ThreadSharedObject(), m_Floats(source.m_Floats), m_Vectors(source.m_Vectors),
      m_FloatArrays(source.m_FloatArrays), m_ValueBuffer(source.m_ValueBuffer),
      m_ColorProperties(source.m_ColorProperties), m_Buffers(source.m_Buffers)
{
    for (const auto& [name, sourceEntry] : source.m_TexEnvs)
    {
        TexEnvProperty entry;
        entry.texEnv = new TexEnv(*sourceEntry.texEnv);
        entry.texEnv->m_OwnerSheet = this;
        UpdateTexEnvDerivedVectors(name, entry);
        if (sourceEntry.stValue && entry.stValue)
            std::memcpy(entry.stValue, sourceEntry.stValue, sizeof(float) * 4);
        if (sourceEntry.texelSizeValue && entry.texelSizeValue)
            std::memcpy(entry.texelSizeValue, sourceEntry.texelSizeValue, sizeof(float) * 4);
        entry.texEnv->m_STValue = entry.stValue;
        m_TexEnvs.emplace(name, entry);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& [name, entry] : m_TexEnvs)
        delete entry.texEnv;
}

void PropertySheet::SetVector(int name, const float value[4])
{
    std::memcpy(m_Vectors[name].data(), value, sizeof(float) * 4);
}

void PropertySheet::SetVector4(int name, float x, float y, float z, float w)
{
    m_Vectors[name] = {x, y, z, w};
}

void PropertySheet::SetVectorComponent(int name, int index, float value)
{
    m_Vectors[name][index] = value;
}

void PropertySheet::SetFloatArray(int name, int count, const float* values)
{
    auto found = m_FloatArrays.find(name);
    if (found == m_FloatArrays.end() || found->second.count < count)
    {
        // A grown array moves to the end; its old floats stay unreferenced until the sheet dies.
        FloatArray entry{static_cast<int>(m_ValueBuffer.size()), count};
        m_ValueBuffer.resize(m_ValueBuffer.size() + count);
        found = m_FloatArrays.insert_or_assign(name, entry).first;
    }
    std::memcpy(m_ValueBuffer.data() + found->second.offset, values, sizeof(float) * count);
    found->second.count = count;
}

float* PropertySheet::DerivedVector(int name, const char* suffix, const Vector4& initial)
{
    const std::string derived = std::string(FastPropertyName::GetName(name)) + suffix;
    int builtin;
    if (FindBuiltinVectorParam(derived.c_str(), &builtin))
        return GetBuiltinShaderValues().GetVector(builtin);
    const int id = FastPropertyName::Init(derived.c_str());
    return m_Vectors.try_emplace(id, initial).first->second.data();
}

void PropertySheet::UpdateTexEnvDerivedVectors(int name, TexEnvProperty& entry)
{
    if (!entry.stValue)
        entry.stValue = DerivedVector(name, "_ST", kInitialST);
    if (!entry.texelSizeValue)
        entry.texelSizeValue = DerivedVector(name, "_TexelSize", kInitialTexelSize);
}

PropertySheet::TexEnvProperty& PropertySheet::GetOrCreateTexEnv(int name)
{
    auto found = m_TexEnvs.find(name);
    if (found != m_TexEnvs.end())
        return found->second;
    TexEnvProperty entry;
    entry.texEnv = new TexEnv;
    entry.texEnv->m_OwnerSheet = this;
    UpdateTexEnvDerivedVectors(name, entry);
    return m_TexEnvs.emplace(name, entry).first->second;
}

void PropertySheet::RefreshST(const TexEnvProperty& entry) const
{
    const TexEnv& slot = *entry.texEnv;
    Set4(entry.stValue, slot.m_Scale[0] * slot.m_UVScale[0], slot.m_Scale[1] * slot.m_UVScale[1],
         slot.m_Offset[0], slot.m_Offset[1]);
}

TexEnv* PropertySheet::SetTexture(int name, TexEnvTexture* texture)
{
    TexEnvProperty& entry = GetOrCreateTexEnv(name);
    UpdateTexEnvDerivedVectors(name, entry);
    TexEnv& slot = *entry.texEnv;
    if (texture)
    {
        slot.AssignTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.stValue);
        Set4(entry.texelSizeValue, texture->GetTexelSizeX(), texture->GetTexelSizeY(),
             static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight()));
        if (slot.m_DeclaredTexDim != kTexDimAny && slot.m_DeclaredTexDim != texture->GetDimension())
            ErrorString(std::string("Error assigning ") + GetTextureDimensionName(texture->GetDimension()) +
                        " texture to " + GetTextureDimensionName(slot.m_DeclaredTexDim) +
                        " texture property '" + FastPropertyName::GetName(name) + "': Dimensions must match");
    }
    else
    {
        slot.AssignTexture(0, kTexDimNone, nullptr, entry.stValue);
        slot.DetachFromTexture();
        Set4(entry.texelSizeValue, 1, 1, 1, 1);
    }
    RefreshST(entry);
    return &slot;
}

void PropertySheet::SetTextureWithScaleOffset(int name, TextureID texture, int width, int height,
                                              float texelWidth, float texelHeight, float scaleX, float scaleY)
{
    TexEnvProperty& entry = GetOrCreateTexEnv(name);
    TexEnv& slot = *entry.texEnv;
    if (texture != 0)
    {
        slot.AssignTexture(texture, kTexDim2D, nullptr, entry.stValue);
        slot.DetachFromTexture();
        slot.m_Scale[0] = scaleX;
        slot.m_Scale[1] = scaleY;
        Set4(entry.texelSizeValue, texelWidth, texelHeight, static_cast<float>(width),
             static_cast<float>(height));
    }
    else
    {
        slot.AssignTexture(0, kTexDimNone, nullptr, entry.stValue);
        slot.DetachFromTexture();
        Set4(entry.texelSizeValue, 1, 1, 1, 1);
    }
    RefreshST(entry);
}

void PropertySheet::SetTextureWithPlacement(int name, TexEnvTexture* texture, float scaleX, float scaleY,
                                            float offsetX, float offsetY)
{
    TexEnvProperty& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetMaterialScale(scaleX, scaleY);
    entry.texEnv->SetMaterialOffset(offsetX, offsetY);
    SetTexture(name, texture);
}

void PropertySheet::SetTextureOffset(int name, float x, float y)
{
    TexEnvProperty& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetMaterialOffset(x, y);
    entry.stValue[2] = x;
    entry.stValue[3] = y;
}

void PropertySheet::SetTextureScale(int name, float x, float y)
{
    TexEnvProperty& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetMaterialScale(x, y);
    entry.stValue[0] = entry.texEnv->m_UVScale[0] * x;
    entry.stValue[1] = entry.texEnv->m_UVScale[1] * y;
}

void PropertySheet::SetTexturePlacementComponent(int name, int index, float value)
{
    TexEnvProperty& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetPlacementComponent(index, value);
    entry.stValue[index] = index < 2 ? value * entry.texEnv->m_UVScale[index] : value;
}

PropertySheet::TexEnvProperty* PropertySheet::FindTexEnv(int name)
{
    auto found = m_TexEnvs.find(name);
    return found == m_TexEnvs.end() ? nullptr : &found->second;
}

const PropertySheet::TexEnvProperty* PropertySheet::FindTexEnv(int name) const
{
    auto found = m_TexEnvs.find(name);
    return found == m_TexEnvs.end() ? nullptr : &found->second;
}

TexEnv* PropertySheet::FindTexEnvValue(int name) const
{
    const TexEnvProperty* entry = FindTexEnv(name);
    return entry ? entry->texEnv : nullptr;
}

const float& PropertySheet::GetFloatOrDefault(int name) const
{
    auto found = m_Floats.find(name);
    return found == m_Floats.end() ? kDefaultFloat : found->second;
}

const float* PropertySheet::GetVectorOrDefault(int name) const
{
    auto found = m_Vectors.find(name);
    return found == m_Vectors.end() ? kDefaultVector : found->second.data();
}

const uint64_t& PropertySheet::GetBufferOrDefault(int name) const
{
    auto found = m_Buffers.find(name);
    return found == m_Buffers.end() ? kDefaultBuffer : found->second;
}

const float* PropertySheet::FindArrayProperty(int name, int* outCount) const
{
    auto found = m_FloatArrays.find(name);
    if (found == m_FloatArrays.end())
        return nullptr;
    *outCount = found->second.count;
    return m_ValueBuffer.data() + found->second.offset;
}

bool PropertySheet::HasProperty(int name) const
{
    return m_Floats.count(name) || m_Vectors.count(name) || m_FloatArrays.count(name) ||
           m_TexEnvs.count(name) || m_Buffers.count(name);
}

int PropertySheet::GetMemoryUsage() const
{
    return 344 + 8 * static_cast<int>(m_Floats.size() + m_ColorProperties.size()) +
           20 * static_cast<int>(m_Vectors.size()) +
           12 * static_cast<int>(m_FloatArrays.size() + m_Buffers.size()) +
           28 * static_cast<int>(m_TexEnvs.size()) + static_cast<int>(m_ValueBuffer.size());
}

template <class Map, class Usable>
const typename Map::mapped_type* PropertySheet::FindOwnOrGlobal(const PropertySheet* sheet,
                                                                Map PropertySheet::*member, int name,
                                                                Usable usable, int* outSource)
{
    for (const PropertySheet* from : {sheet, static_cast<const PropertySheet*>(GlobalSheet())})
    {
        if (!from)
            continue;
        const Map& map = from->*member;
        auto found = map.find(name);
        if (found != map.end() && usable(found->second))
        {
            *outSource = from == sheet ? kSourceSheet : kSourceGlobal;
            return &found->second;
        }
    }
    return nullptr;
}

const float& PropertySheet::LookupFloat(const PropertySheet* sheet, int name, int* outSource)
{
    if (name == -1)
    {
        *outSource = kSourceNoName;
        return kDefaultFloat;
    }
    if (FastPropertyName::IsBuiltin(name))
    {
        *outSource = kSourceBuiltin;
        return GetBuiltinShaderValues().GetVector(FastPropertyName::BuiltinIndex(name))[0];
    }
    if (const float* found = FindOwnOrGlobal(sheet, &PropertySheet::m_Floats, name, AnyValue(), outSource))
        return *found;
    *outSource = kSourceDefault;
    return kDefaultFloat;
}

const float* PropertySheet::LookupVector(const PropertySheet* sheet, int name, int* outSource)
{
    if (name == -1)
    {
        *outSource = kSourceNoName;
        return kDefaultVector;
    }
    if (FastPropertyName::IsBuiltin(name))
    {
        *outSource = kSourceBuiltin;
        return GetBuiltinShaderValues().GetVector(FastPropertyName::BuiltinIndex(name));
    }
    if (const Vector4* found = FindOwnOrGlobal(sheet, &PropertySheet::m_Vectors, name, AnyValue(), outSource))
        return found->data();
    *outSource = kSourceDefault;
    return kDefaultVector;
}

const float* PropertySheet::LookupMatrix(const PropertySheet* sheet, int name, int requestedCount,
                                         int* outCount, int* outSource)
{
    const int capped = std::min(requestedCount, 16);
    if (name == -1)
    {
        *outSource = kSourceNoName;
        *outCount = capped;
        return kIdentityMatrix;
    }
    if (FastPropertyName::IsBuiltin(name))
    {
        *outSource = kSourceBuiltin;
        *outCount = capped;
        return GetBuiltinShaderValues().GetMatrix(FastPropertyName::BuiltinIndex(name));
    }
    const auto longEnough = [requestedCount](const FloatArray& array)
    { return requestedCount > 16 || array.count >= requestedCount; };
    if (const FloatArray* found =
            FindOwnOrGlobal(sheet, &PropertySheet::m_FloatArrays, name, longEnough, outSource))
    {
        const PropertySheet* owner = *outSource == kSourceSheet ? sheet : GlobalSheet();
        *outCount = std::min(found->count, requestedCount);
        return owner->m_ValueBuffer.data() + found->offset;
    }
    *outSource = kSourceDefault;
    *outCount = capped;
    return kIdentityMatrix;
}

const uint64_t& PropertySheet::LookupBuffer(const PropertySheet* sheet, int name, int* outSource)
{
    if (name == -1)
    {
        *outSource = kSourceNoName;
        return kDefaultBuffer;
    }
    // A stored handle of 0 counts as absent.
    const auto nonZero = [](uint64_t handle) { return handle != 0; };
    if (const uint64_t* found = FindOwnOrGlobal(sheet, &PropertySheet::m_Buffers, name, nonZero, outSource))
        return *found;
    *outSource = kSourceDefault;
    return kDefaultBuffer;
}

TexEnv* PropertySheet::LookupTexEnv(const PropertySheet* sheet, int name, int dimension, int* outSource)
{
    if (FastPropertyName::IsBuiltinTexEnv(name))
    {
        TexEnv* builtin = &GetBuiltinShaderValues().GetTexEnv(FastPropertyName::BuiltinIndex(name));
        if (IsUsable(builtin, dimension))
        {
            *outSource = kSourceBuiltin;
            return builtin;
        }
    }
    if (name != -1)
    {
        TexEnv* own = sheet ? sheet->FindTexEnvValue(name) : nullptr;
        if (IsUsable(own, dimension))
        {
            *outSource = kSourceSheet;
            return own;
        }
        if (own && own->m_DefaultTextureName != -1)
        {
            const int fallback = own->m_DefaultTextureName;
            if (FastPropertyName::IsBuiltinTexEnv(fallback))
            {
                TexEnv* builtin =
                    &GetBuiltinShaderValues().GetTexEnv(FastPropertyName::BuiltinIndex(fallback));
                if (IsUsable(builtin, dimension))
                {
                    *outSource = kSourceBuiltin;
                    return builtin;
                }
            }
            else if (!FastPropertyName::IsBuiltin(fallback) && GlobalSheet())
            {
                TexEnv* global = GlobalSheet()->FindTexEnvValue(fallback);
                if (IsUsable(global, dimension))
                {
                    *outSource = kSourceGlobal;
                    return global;
                }
            }
        }
        TexEnv* global = GlobalSheet() ? GlobalSheet()->FindTexEnvValue(name) : nullptr;
        if (IsUsable(global, dimension))
        {
            *outSource = kSourceGlobal;
            return global;
        }
    }
    *outSource = name == -1 ? kSourceNoName : kSourceDefault;
    return GetDefaultTexEnv(dimension);
}

void PropertySheet::LookupTexEnvWithGlobals(const PropertySheet* sheet, int name, int* outDimension,
                                            int* outTexGen)
{
    const TexEnv* slot = nullptr;
    if (FastPropertyName::IsBuiltinTexEnv(name))
        slot = &GetBuiltinShaderValues().GetTexEnv(FastPropertyName::BuiltinIndex(name));
    else if (name != -1)
    {
        slot = sheet ? sheet->FindTexEnvValue(name) : nullptr;
        if (!slot && GlobalSheet())
            slot = GlobalSheet()->FindTexEnvValue(name);
    }
    *outDimension = slot ? slot->m_TexDim : -1;
    *outTexGen = slot ? slot->m_TexGen : -1;
}

void CreateShaderLabGlobals()
{
    GfxDeviceState* state = Zemra::GetGfxDeviceState();
    if (!state)
    {
        ErrorString("CreateShaderLabGlobals: the graphics device area is not started");
        return;
    }
    state->globalMaximumLOD = INT_MAX;
    state->globalSheet = new PropertySheet;
    state->defaultTexEnvs = new TexEnv[6];
    for (int k = 0; k < 6; ++k)
    {
        state->defaultTexEnvs[k].m_TexDim = k;
        state->defaultTexEnvs[k].m_DeclaredTexDim = k;
    }
}

void ReleaseShaderLabGlobals()
{
    GfxDeviceState* state = Zemra::GetGfxDeviceState();
    if (!state)
        return;
    PropertySheet* global = state->globalSheet;
    state->globalSheet = nullptr;
    if (global)
        global->Release();
    if (state->defaultTexEnvs)
    {
        for (int k = 5; k >= 0; --k)
            state->defaultTexEnvs[k].DetachFromTexture();
        delete[] state->defaultTexEnvs;
        state->defaultTexEnvs = nullptr;
    }
}

PropertySheet* GetGlobalShaderProperties()
{
    return GlobalSheet();
}

TexEnv* GetDefaultTexEnv(int dimension)
{
    const int k = dimension >= 0 && dimension < 6 ? dimension : kTexDimAny;
    GfxDeviceState& state = Zemra::RunningGfxDeviceState("GetDefaultTexEnv");
    if (state.defaultTexEnvs)
        return &state.defaultTexEnvs[k];
    // Before the shader system starts (or after it stops) lookups still answer a slot of that
    // dimension.
    TexEnv& fallback = state.fallbackTexEnvs[k];
    fallback.m_TexDim = k;
    fallback.m_DeclaredTexDim = k;
    return &fallback;
}

int GetGlobalMaximumShaderLOD()
{
    const GfxDeviceState* state = Zemra::GetGfxDeviceState();
    return state ? state->globalMaximumLOD : INT_MAX;
}

void SetGlobalMaximumShaderLOD(int lod)
{
    if (GfxDeviceState* state = Zemra::GetGfxDeviceState())
        state->globalMaximumLOD = lod;
}
} // namespace ShaderLab
